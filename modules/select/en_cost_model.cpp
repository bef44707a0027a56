/*
 * Describes English targets by small class codes and charges a recorded unit for the codes in
 * which it departs from its two targets. The extractor half rewrites a whole group's foot values,
 * which must happen before features are built from them, and derives melody, context and position
 * classes from a phoneme and its neighbours. The cost half compares those classes with bytes of
 * the unit's record, found through one layout's offsets, so the same rules serve both layouts.
 * filterCost counts broken strict checks, while weightedCost scales graded differences by the
 * weights. The rules test literal code values, so a code changed in the extractor must change
 * there too.
 */
#include "modules/select/en_cost_model.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tessivane {

namespace {

using subcost::isVowel;
using subcost::labelIs;

// After recoding, 5 and 8 mark the accented syllable itself, weak and strong. The rules treat them
// as equal, so a target of 5 matches a unit of 8.
bool isNuclear(int v) {
    return v == 5 || v == 8;
}
// The order matters: 2 then 4 is a junction, 4 then 2 is not.
bool hasJunction(int left, int right) {
    return (left == 1 || left == 2) && (right == 4 || right == 5 || right == 7);
}
// A melody difference counts only if the target or the unit has position class 5. Melody 1 against
// 3 is ignored when both positions are 4, and counts as soon as one of them is 5.
bool melodyDiffers(const EnUnitFeature &f, const uint8_t *record, const EnLayoutOffsets &o, int k) {
    const int u = unit_record::byteAt(record, o.positionClass + k);
    return (f.positionClass == 5 || u == 5) &&
           f.melodyClass != unit_record::byteAt(record, o.melodyClass + k);
}

// The context-class comparison of one side (byte values).
int32_t sideContextCost(uint8_t a, uint8_t b, bool left) {
    // Each listed class found on one side but not on the other adds 1, so 6 against 3 costs 2 and
    // 6 against 0 costs 1. A difference between two plain codes outside the list, such as 4
    // against 0, is free.
    const int32_t m = a != b ? 1 : 0;
    auto either = [&](uint8_t v) { return a == v || b == v; };
    int32_t cost = 0;
    for (uint8_t v : {6, 2, 3, 14, 12, 13})
        if (either(v))
            cost += m;
    // Class 1 matters for the left phoneme alone: 1 against 0 costs 1 there and nothing on the
    // right.
    if (left && either(1))
        cost += m;
    if (a == EN_CONTEXT_6_12)
        cost += (b != 6) + (b != 12);
    if (b == EN_CONTEXT_6_12)
        cost += (a != 6) + (a != 12);
    if (a == EN_CONTEXT_6_13)
        cost += (b != 13) + (b != 6);
    if (b == EN_CONTEXT_6_13)
        cost += (a != 13) + (a != 6);
    return cost;
}

} // namespace

std::unique_ptr<UnitFeature> EnFeatureExtractor::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<EnUnitFeature>(pho);
}

std::unique_ptr<UnitFeature> EnFeatureExtractorSnf::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<EnUnitFeatureSnf>(pho);
}

void EnFeatureExtractor::prepareGroup(GroupTargets &t) {
    // Accents are taken from this copy while the new codes go to t.footValue, so a freshly written
    // 3 cannot be read back as an accent value.
    const std::vector<int16_t> collected = t.footValue;
    const int size = static_cast<int>(t.footValue.size());
    // The places around an accent can lie just outside the group's syllables. Writes there are
    // dropped, and reads there give 0, which means no accent.
    auto write = [&](int s, int16_t v) {
        if (s >= 0 && s < size)
            t.footValue[static_cast<size_t>(s)] = v;
    };
    auto read = [&](int s) {
        return s >= 0 && s < size ? collected[static_cast<size_t>(s)] : int16_t{0};
    };
    // word and previous are the last word and syllable seen, b is the collected value of the
    // syllable about to be handled, and firstSyllable is the lowest one an accent may mark in
    // front of itself.
    int word = -1, previous = -1, firstSyllable = 0, lastAccent = -1, lastStrong = -1;
    int16_t b = 0;
    bool started = false;
    // The nuclear accent codes around the word's last strong accent, else its last accent.
    auto recode = [&]() {
        // A strong accent wins even over a later weak one. Collected values 0, 3, 0, 1 in one word
        // with a positive melody code first become 1, 2, 3, 2 and then, here, 7, 8, 9, 2.
        const int n = lastStrong >= 0 ? lastStrong : lastAccent;
        if (n < 0)
            return;
        const bool strong = lastStrong >= 0;
        if (n > firstSyllable)
            write(n - 1, strong ? 7 : 4);
        write(n, strong ? 8 : 5);
        write(n + 1, strong ? 9 : 6);
        // With both forgotten, another call does nothing until a new accent is met.
        lastAccent = lastStrong = -1;
    };
    for (int i = 0; i < t.count; ++i) {
        if (!t.phoneme[static_cast<size_t>(i)])
            continue;
        const int s = t.syllable[static_cast<size_t>(i)];
        const int w = t.word[static_cast<size_t>(i)];
        if (!started) {
            b = read(s);
            started = true;
        }
        // A word is finished when the first phoneme of another one appears; previous is then still
        // the finished word's last syllable.
        if (w != word) {
            if (word >= 0 && t.melValue[static_cast<size_t>(word)] > 0) {
                recode();
                // The code after an accent (3, 6 or 9) may have spilled onto the next word's first
                // syllable and is cleared. That syllable's own accent survives, because b already
                // holds its collected value and the block below writes 2 over the 0.
                if (previous >= 0)
                    write(previous + 1, 0);
                firstSyllable = previous >= 0 ? previous + 1 : 0;
            }
            word = w;
        }
        // The accent work is done once per syllable, at its first phoneme. The following
        // syllable's value is fetched in advance, which relies on syllable numbers rising by one.
        if (s != previous) {
            const int16_t next = read(s + 1);
            if (b > 0) {
                lastAccent = s;
                // Collected values 1 and 2 are weak accents, larger ones strong.
                if (b > 2)
                    lastStrong = s;
                // This tests the rewritten value, so the mark of an earlier accent is kept: 1, 0,
                // 1 becomes 2, 3, 2 before any recoding, not 2, 1, 2.
                if (s > firstSyllable && t.footValue[static_cast<size_t>(s - 1)] == 0)
                    write(s - 1, 1);
                write(s, 2);
                write(s + 1, 3);
            }
            b = next;
            previous = s;
        }
    }
    // No word change follows the last word, so it is recoded here.
    if (word >= 0 && t.melValue[static_cast<size_t>(word)] > 0)
        recode();
}

int8_t EnFeatureExtractor::computeMelodyClass(int16_t melCode, int16_t, bool isLastSyllableOfWord,
                                              bool isInLastWord) const {
    if (!isLastSyllableOfWord)
        return 0;
    // Codes 1, 5 and 6 give 2 in the last word and 4 elsewhere. Other codes give 1 in the last
    // word, even 0 or 7; elsewhere 2 to 4 give 3 and the rest give 0.
    const bool rising = melCode == 1 || melCode == 5 || melCode == 6;
    if (isInLastWord)
        return rising ? 2 : 1;
    if (rising)
        return 4;
    return melCode >= 2 && melCode <= 4 ? 3 : 0;
}

int8_t EnFeatureExtractor::computeContextClass(const GroupTargets &t, int i) const {
    // The first test that returns decides, so the order of the tests ranks the classes. Position i
    // must hold a phoneme, since its fields are read directly; its neighbours may be absent.
    const size_t u = static_cast<size_t>(i);
    const PhoItem *pho = t.phoneme[u];
    const PhoItem *previous = i > 0 ? t.phoneme[u - 1] : nullptr;
    const PhoItem *next = i + 1 < t.count ? t.phoneme[u + 1] : nullptr;
    const int c = t.partCode[u];
    const int cPrevious = t.partCodeAt(i - 1);
    const int cNext = t.partCodeAt(i + 1);
    const int brk = t.breakValue[static_cast<size_t>(t.syllable[u])];
    const bool wordInitial = t.syllableInWord[u] == 0;
    // An "l" that opens a coda gets 2 unless the same word goes on with a nucleus or "y". In that
    // case the later tests still apply to it.
    if (c == PART_CODA_FIRST && labelIs(pho, "l")) {
        const bool goesOn =
            next && t.syllableInWord[u + 1] != 0 && (cNext == PART_NUCLEUS || labelIs(next, "y"));
        if (!goesOn)
            return 2;
    }
    if ((wordInitial || brk == 3) && c == PART_ONSET_FIRST && pho->subclass == 0)
        return 1;
    if (labelIs(pho, "d^") && labelIs(previous, "n"))
        return 14;
    if ((pho->subclass == 0 || pho->subclass == 1) && next && next->subclass == 5)
        return 3;
    if (previous && (pho->subclass == 5 || pho->subclass == 6 || pho->subclass == 8) &&
        (t.syllableInWord[u - 1] == 0 || brk == 3) && cPrevious == PART_ONSET_FIRST &&
        previous->subclass == 0)
        return 4;
    // Only the position directly before is inspected; an onset there keeps a nucleus from getting
    // class 6.
    const bool onsetBefore =
        previous && (cPrevious == PART_ONSET_FIRST || cPrevious == PART_ONSET_LATER);
    int r = wordInitial && (brk == 2 || brk == 3) && !onsetBefore && c == PART_NUCLEUS &&
                    pho->phonemeClass == 2
                ? 6
                : 0;
    // Class 6 can hold together with 12 or 13 and one byte must carry both, hence the combined
    // codes: 6 with 12 becomes 198.
    if (labelIs(pho, "a") && next && next->subclass == 5)
        r = r == 6 ? EN_CONTEXT_6_12 : 12;
    if (pho->phonemeClass == 2 &&
        ((next && cNext == PART_CODA_FIRST && labelIs(next, "r")) || c == PART_NUCLEUS_SECOND))
        r = r == 6 ? EN_CONTEXT_6_13 : 13;
    // Codes above 127 turn negative in int8_t, 198 into -58 and 214 into -42, so a comparison with
    // the byte constants must cast back to uint8_t first, as contextClassCost does.
    return static_cast<int8_t>(static_cast<uint8_t>(r));
}

int8_t EnFeatureExtractor::computePositionClass(const GroupTargets &t, int p,
                                                bool isLastSyllableOfGroup) const {
    const int8_t code = FeatureExtractor::computePositionClass(t, p, isLastSyllableOfGroup);
    // Code 2 changes to 7 where the part code drops below that of the phoneme before. hasJunction
    // accepts 7 as the right half of a junction, whereas 2 counts only as a left half.
    if (p >= 2 && code == 2 && t.partCode[static_cast<size_t>(p)] < t.partCodeAt(p - 1))
        return 7;
    return code;
}

namespace en_rules {

int32_t junctionCost(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                     const EnLayoutOffsets &o, bool leftIsStop) {
    const bool target = hasJunction(l.positionClass, r.positionClass);
    const bool unit = hasJunction(unit_record::byteAt(record, o.positionClass),
                                  unit_record::byteAt(record, o.positionClass + 1));
    // A cost arises only when exactly one of target and unit has the junction. With "t" on the
    // left, a junction in the target alone and right context class 6, it is 4 + 2 = 6.
    const int32_t base = leftIsStop ? 4 : 2;
    if (target && !unit)
        return base + (static_cast<uint8_t>(r.contextClass) == 6 ? 2 : 0);
    if (unit && !target)
        return base + (record[o.contextClass + 1] == 6 ? 2 : 0);
    return 0;
}

int32_t footCost(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                 const EnLayoutOffsets &o) {
    auto cost = [&](const EnUnitFeature &f, int k) {
        // Only the step between nuclear and not nuclear counts: 5 against 8 is free, while 2
        // against 5 costs 3 on a vowel and 1 on another phoneme.
        if (isNuclear(f.footValue) == isNuclear(unit_record::byteAt(record, o.footValue + k)))
            return 0;
        return isVowel(f) ? 3 : 1;
    };
    return cost(l, 0) + cost(r, 1);
}

int32_t melodyCost(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                   const EnLayoutOffsets &o) {
    auto cost = [&](const EnUnitFeature &f, int k) {
        if (!melodyDiffers(f, record, o, k))
            return 0;
        return subcost::isNucleus(f.phoItem) ? 3 : 1;
    };
    return cost(l, 0) + cost(r, 1);
}

int32_t breakCost(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                  const EnLayoutOffsets &o) {
    auto cost = [&](const EnUnitFeature &f, int k) {
        if (!isVowel(f))
            return 0;
        // The cost grows with the distance: break 3 against a recorded 1 costs 6.
        return 3 * std::abs(f.breakValue - unit_record::byteAt(record, o.breakValue + k));
    };
    return cost(l, 0) + cost(r, 1);
}

int32_t contextClassCost(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                         const EnLayoutOffsets &o) {
    return sideContextCost(static_cast<uint8_t>(l.contextClass), record[o.contextClass], true) +
           sideContextCost(static_cast<uint8_t>(r.contextClass), record[o.contextClass + 1], false);
}

int32_t forbidFoot(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                   const EnLayoutOffsets &o) {
    auto fails = [&](const EnUnitFeature &f, int k) {
        // Only vowels can fail. The result stays 1 when both sides fail, so filterCost counts
        // broken rules, not sides.
        return isVowel(f) &&
               isNuclear(f.footValue) != isNuclear(unit_record::byteAt(record, o.footValue + k));
    };
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

int32_t forbidMelody(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                     const EnLayoutOffsets &o) {
    auto fails = [&](const EnUnitFeature &f, int k) {
        return subcost::isNucleus(f.phoItem) && melodyDiffers(f, record, o, k);
    };
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

} // namespace en_rules

EnCostRules::EnCostRules(const CostWeights *weights, const PhonemeList *phonemes,
                         const EnLayoutOffsets &offsets)
    : LayoutCostFunction(weights, phonemes, offsets) {
    // Without a phoneme list the indices stay -1, which turns off the tests for "n", "ng" and "h"
    // and the higher junction cost after "t" or "d".
    if (phonemes) {
        phonemeN = phonemes->getPhonemeIndex("n");
        phonemeNg = phonemes->getPhonemeIndex("ng");
        phonemeH = phonemes->getPhonemeIndex("h");
        phonemeT = phonemes->getPhonemeIndex("t");
        phonemeD = phonemes->getPhonemeIndex("d");
    }
}

int32_t EnCostRules::neighbourMismatch(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const int recordedLeft = unit_record::byteAt(record, o.contextPhoneme);
    const int recordedRight = unit_record::byteAt(record, o.contextPhoneme + 1);
    // When exactly one of the wanted and recorded next phonemes is "n" (or "ng"), the unit
    // mismatches at once, even if its left neighbour fits.
    if (d.right->phonemeClass == 2 && d.next) {
        // A voice without the phoneme never fires the test (-1 matches no index).
        for (int32_t phoneme : {phonemeN, phonemeNg})
            if (phoneme >= 0 && (d.next->index == phoneme) != (recordedRight == phoneme))
                return 1;
    }
    // For "h" before a phoneme of class 2, the recorded right neighbour must be that very phoneme;
    // a fitting left one does not make up for it.
    if (phonemeH >= 0 && d.right->index == phonemeH && d.next && d.next->phonemeClass == 2 &&
        d.next->index != recordedRight)
        return 1;
    // Otherwise one fitting neighbour is enough. At a group edge the absent neighbour cannot
    // match, so the other one decides.
    if (d.next && d.next->index == recordedRight)
        return 0;
    if (d.prev && d.prev->index == recordedLeft)
        return 0;
    return 1;
}

int32_t EnCostRules::contextCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const EnUnitFeature &l = leftOf(d), &r = rightOf(d);
    // No configured weight enters this sum. neighbourMismatch returns 0 or 1, so it contributes
    // either nothing or 5.
    return subcost::pairDiffers(l.contextClass, r.contextClass, record, o.contextClass) +
           subcost::pairDiffers(l.positionClass, r.positionClass, record, o.positionClass) +
           subcost::pairDiffers(l.breakValue, r.breakValue, record, o.breakValue) +
           subcost::pairDiffers(l.melodyClass, r.melodyClass, record, o.melodyClass) +
           subcost::pairDiffers(l.footValue, r.footValue, record, o.footValue) +
           5 * neighbourMismatch(d, entry);
}

int32_t EnCostRules::weightedCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const EnUnitFeature &l = leftOf(d), &r = rightOf(d);
    // The index tests keep a phoneme that the voice lacks, stored as -1, from matching.
    const bool leftIsStop = (phonemeT >= 0 && d.left->index == phonemeT) ||
                            (phonemeD >= 0 && d.left->index == phonemeD);
    // Wrapping arithmetic: sums that leave the 32-bit range are left unspecified.
    auto term = [](int32_t cost, int32_t weight) {
        // Unsigned products avoid signed overflow, which is undefined, and still give the right
        // result for a negative weight: 3 times -2 comes back as -6 after the final cast.
        return static_cast<uint32_t>(cost) * static_cast<uint32_t>(weight);
    };
    return static_cast<int32_t>(
        term(en_rules::junctionCost(l, r, record, o, leftIsStop), weights->coefPS) +
        term(en_rules::footCost(l, r, record, o), weights->coefPA) +
        term(en_rules::melodyCost(l, r, record, o), weights->coefTM) +
        term(en_rules::breakCost(l, r, record, o), weights->coefAL) +
        term(en_rules::contextClassCost(l, r, record, o), weights->coefAD));
}

void EnCostRules::setJoinData(const DiphoneContext &d, UnitCandidate &candidate) const {
    sharedJoinData(leftOf(d).emphasis, o.leftJoin, candidate);
}

int32_t EnCostFunction::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const EnUnitFeature &l = leftOf(d), &r = rightOf(d);
    return en_rules::forbidFoot(l, r, record, o) + en_rules::forbidMelody(l, r, record, o);
}

int32_t EnCostFunctionSnf::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const EnUnitFeature &l = leftOf(d), &r = rightOf(d);
    // The SNF layout adds one more strict check, which reads the record at the left join offset.
    return en_rules::forbidFoot(l, r, record, o) + en_rules::forbidMelody(l, r, record, o) +
           subcost::forbidMetaValue(l, r, record, o.leftJoin);
}

} // namespace tessivane
