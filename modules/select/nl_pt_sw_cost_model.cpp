/*
 * Classifies Dutch, Portuguese and Swahili phonemes by their surroundings and rates recorded units
 * against those classes. The extractors look at a phoneme and its neighbours through Around and
 * return a small class number; the cost function compares that number, and the position, break and
 * melody values, with bytes of the unit's record. One cost function serves four languages, its
 * language field choosing the sub-costs and checks. The class numbers are compared directly with
 * recorded bytes, so changing one in an extractor also changes what the costs and filters match.
 */
#include "modules/select/nl_pt_sw_cost_model.h"

#include <cstring>
#include <new>

namespace tessivane {

namespace {

using subcost::bothSides;
using subcost::labelIs;

using Feature = LanguageUnitFeature;

// Accepts null, since neighbours at the group's edges are null; callers may test a neighbour's
// class without a separate check.
bool isConsonant(const PhoItem *item) {
    return item && item->phonemeClass == 1;
}
bool isVowel(const PhoItem *item) {
    return item && item->phonemeClass == 2;
}
uint8_t recordByte(const uint8_t *record, int offset, int k) {
    return record[offset + k];
}
// These are the two values dutchVowel() returns when the break bits are set. 246 has 6 in its low
// four bits, so it also passes the tests for class 6; 15 does not.
bool isMarked(uint8_t v) {
    return v == 15 || v == 246;
}

// The neighbouring PHO items and the per-phoneme arrays of position i.
struct Around {
    // Holds a reference, so it must not outlive the targets. Members are initialised in
    // declaration order and the later ones index with u, so u has to stay ahead of them. The
    // position i must lie inside the group; beyond its edges wPrevious and wNext read 0, the same
    // as a first syllable, which is why rules also test the neighbour or i.
    const GroupTargets &t;
    size_t u;
    const PhoItem *pho, *previous, *next;
    int c, cPrevious, cNext, w, wPrevious, wNext;
    Around(const GroupTargets &t, int i)
        : t(t), u(static_cast<size_t>(i)), pho(t.phoneme[u]),
          previous(i > 0 ? t.phoneme[u - 1] : nullptr),
          next(i + 1 < t.count ? t.phoneme[u + 1] : nullptr), c(t.partCode[u]),
          cPrevious(t.partCodeAt(i - 1)), cNext(t.partCodeAt(i + 1)), w(t.syllableInWord[u]),
          wPrevious(i > 0 ? t.syllableInWord[u - 1] : 0),
          wNext(i + 1 < t.count ? t.syllableInWord[u + 1] : 0) {}
    int16_t syllableBreak() const { return t.breakValue[static_cast<size_t>(t.syllable[u])]; }
};

int dutchConsonant(const Around &a, int i) {
    const PhoItem *pho = a.pho, *prev = a.previous, *next = a.next;
    const int syllables = a.t.syllableCount[static_cast<size_t>(a.t.word[a.u])];
    // Class 11 can't collide with class 2 below: this rule needs a following consonant with part
    // code 6, the next one needs no following phoneme, one of class 0, or a part code below 5.
    if (a.w == syllables - 1 && (pho->subclass == 4 || pho->subclass == 6) && isConsonant(next) &&
        (next->subclass == 5 || next->flags == 0) && a.c == 5 && a.cNext == 6 && prev &&
        !labelIs(prev, "@") && !labelIs(next, "t"))
        return 11;
    if (pho->subclass == 6 && a.c == 5 &&
        (!next || next->phonemeClass == 0 || (a.w >= a.wNext && a.cNext < 5)) && isVowel(prev) &&
        i > 0 && a.wPrevious == a.w && !labelIs(prev, "@"))
        return 2;
    // Leaves before the test for 14, so a "t" or "d" with part code 1 or 2 in a word's first
    // syllable stays 0 even after "n".
    if (a.w == 0 && (a.c == 1 || a.c == 2))
        return 0;
    // The following phoneme must lie in a later syllable of the word or have a part code at least
    // as high. Codes 6 then 1 across two first syllables fail both tests and give 0.
    if (next && next->phonemeClass != 0 && (a.w < a.wNext || a.c <= a.cNext) &&
        labelIs(prev, "n") && (labelIs(pho, "t") || labelIs(pho, "d")))
        return 14;
    return 0;
}

int dutchVowel(const Around &a, int i) {
    const PhoItem *prev = a.previous, *next = a.next;
    // Any of bits 4 to 7 of the syllable's break value sets the mark: 32 gives 15, while 8 gives
    // 0.
    const int r = a.c == 3 && (static_cast<uint16_t>(a.syllableBreak()) & 0xF0) ? 15 : 0;
    // When both conditions hold the result is 246, which keeps 6 in the low four bits and still
    // counts as marked.
    if (prev && a.w == 0 && a.c == 3 && i > 0 && a.cPrevious != 1 && a.cPrevious != 2 &&
        (prev->phonemeClass == 1 || prev->subclass == 8))
        return r == 15 ? 246 : 6;
    if (r == 15)
        return 15;
    if (a.w > 0 && next && a.w < a.wNext && prev && prev->index != next->index &&
        isConsonant(prev) && prev->subclass != 7 && isConsonant(next) && next->subclass != 7 &&
        labelIs(a.pho, "@")) {
        // Starts at i - 2 because the phoneme just before is known to be a consonant. The nearest
        // earlier vowel decides, so in a run of such "@" vowels at most the first gets 10. The
        // walk may reach the start of the group; finding no vowel gives 0.
        for (int k = i - 2; k >= 0; --k) {
            const PhoItem *earlier = a.t.phoneme[static_cast<size_t>(k)];
            if (isVowel(earlier))
                return labelIs(earlier, "@") ? 0 : 10;
        }
    }
    return 0;
}

} // namespace

int8_t NlPtSwFeatureExtractor::computeMelodyClass(int16_t melCode, int16_t, bool,
                                                  bool isInLastWord) const {
    switch (melCode) {
    case 3:
        return 3;
    case 4:
        return 4;
    case 5:
        return 1;
    default:
        return isInLastWord ? 1 : 0;
    }
}

// Pastes the prefix into class and feature names: Nl defines the creators of NlFeatureExtractor
// and NlFeatureExtractorSnf, returning NlUnitFeature and NlUnitFeatureSnf. A further prefix needs
// both feature types to exist.
#define TESSIVANE_NL_PT_SW_CREATE(Prefix)                                                          \
    std::unique_ptr<UnitFeature> Prefix##FeatureExtractor::createUnitFeature(const PhoItem *pho)   \
        const {                                                                                    \
        return newUnitFeature<Prefix##UnitFeature>(pho);                                           \
    }                                                                                              \
    std::unique_ptr<UnitFeature> Prefix##FeatureExtractorSnf::createUnitFeature(                   \
        const PhoItem *pho) const {                                                                \
        return newUnitFeature<Prefix##UnitFeatureSnf>(pho);                                        \
    }
TESSIVANE_NL_PT_SW_CREATE(Nl)
TESSIVANE_NL_PT_SW_CREATE(Pt)
TESSIVANE_NL_PT_SW_CREATE(Sw)
#undef TESSIVANE_NL_PT_SW_CREATE

int8_t NlFeatureExtractor::computeContextClass(const GroupTargets &t, int i) const {
    const Around a(t, i);
    int value = 0;
    if (a.pho->phonemeClass == 1)
        value = dutchConsonant(a, i);
    else if (a.pho->phonemeClass == 2)
        value = dutchVowel(a, i);
    // 246 does not fit a signed byte and becomes -10; the Dutch costs cast back to uint8_t before
    // comparing.
    return static_cast<int8_t>(static_cast<uint8_t>(value));
}

int8_t PtFeatureExtractor::computeContextClass(const GroupTargets &t, int i) const {
    const Around a(t, i);
    const PhoItem *pho = a.pho;
    // Tested before the "l" rule, so an "l" that satisfies both gets 1 rather than 7.
    if (pho->phonemeClass == 1 && (pho->subclass == 0 || pho->subclass == 1) &&
        isVowel(a.previous) && isVowel(a.next) && a.syllableBreak() == 0)
        return 1;
    if (pho->phonemeClass == 1 && (a.c == 5 || a.c == 6) && labelIs(pho, "l"))
        return 7;
    if (labelIs(pho, "en") && a.next && a.wNext == 0 && a.cNext < 5)
        return 7;
    return 0;
}

bool isWordFinalPlainConsonant(const GroupTargets &t, int i) {
    const Around a(t, i);
    const PhoItem *pho = a.pho, *prev = a.previous;
    // The word's end is read from a drop in the syllable index, such as 2 to 0, or from the end of
    // the group.
    return isConsonant(pho) && pho->subclass == 1 &&
           (!prev || (prev->subclass != 5 && prev->index != pho->index)) &&
           (!a.next || a.wNext < a.w);
}

int8_t SwFeatureExtractor::computeContextClass(const GroupTargets &t, int i) const {
    const Around a(t, i);
    const PhoItem *pho = a.pho, *prev = a.previous, *next = a.next;
    if (pho->phonemeClass != 1)
        return 0;
    if (isWordFinalPlainConsonant(t, i))
        return 5;
    const bool pairedSubclass = pho->subclass == 1 || pho->subclass == 3;
    // This test and the next see the same pair from its two ends: a subclass 5 consonant, then one
    // of subclass 1 or 3 with a higher part code in the same syllable. Both members therefore get
    // 14.
    if (i > 0 && isConsonant(prev) && prev->subclass == 5 && a.wPrevious == a.w &&
        a.cPrevious < a.c && pairedSubclass)
        return 14;
    if (isConsonant(next) && (next->subclass == 1 || next->subclass == 3) && a.wNext == a.w &&
        a.c < a.cNext && pho->subclass == 5)
        return 14;
    return 0;
}

namespace nl_rules {

int32_t contextClassCost(const Feature &l, const Feature &r, const uint8_t *record,
                         const NlPtSwLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        const uint8_t t = static_cast<uint8_t>(f.contextClass);
        const uint8_t u = recordByte(record, o.contextClass, k);
        int32_t cost = 0;
        // The tests accumulate and are not symmetric. Target 0 against recorded 6 costs 3 + 1 = 4,
        // target 6 against recorded 0 costs 1, and target 0 against recorded 246 costs 3 + 3 + 1 =
        // 7.
        if ((u & 15) == 6 && (t & 15) != 6)
            cost += 3;
        if ((t & 15) == 6 && (u & 15) != 6)
            cost += 1;
        if ((isMarked(t) || isMarked(u)) && t != u)
            cost += 3;
        if (t != u && (t == 0 || t == 2 || t == 10 || t == 11 || t == 14))
            cost += 1;
        return cost;
    });
}

int32_t positionCost(const Feature &l, const Feature &r, const uint8_t *record,
                     const NlPtSwLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        if (!isVowel(f.phoItem))
            return 0;
        const int t = f.positionClass;
        // Reads the recorded byte as signed, so 255 compares as -1.
        const int u = static_cast<int8_t>(recordByte(record, o.positionClass, k));
        if (t == u)
            return 0;
        // Target 5 against recorded 2 costs 4 + 2 = 6, 5 against 1 costs 5, and 1 against 3 costs
        // 1.
        return (t == 5 || u == 5 ? 4 : 0) + (t == 2 || u == 2 ? 2 : 1);
    });
}

int32_t forbidContext(const Feature &l, const Feature &r, const uint8_t *record,
                      const NlPtSwLayoutOffsets &o) {
    auto fails = [&](const Feature &f, int k) {
        const uint8_t t = static_cast<uint8_t>(f.contextClass);
        const uint8_t u = recordByte(record, o.contextClass, k);
        // Stricter in one direction: a recorded 6 where the target has none is refused, but a
        // target 6 against a recorded 0 passes and is charged in contextClassCost() instead.
        return ((u & 15) == 6 && (t & 15) != 6) || ((isMarked(t) || isMarked(u)) && t != u);
    };
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

} // namespace nl_rules

void NlPtSwCostFunction::setJoinData(const DiphoneContext &d, UnitCandidate &candidate) const {
    sharedJoinData(leftOf(d).emphasis, o.leftJoin, candidate);
}

int32_t NlPtSwCostFunction::neighbourMismatch(const DiphoneContext &d, const uint8_t *entry) const {
    return subcost::neighbourMismatch(d, unit_record::recordOf(entry), o.contextPhoneme);
}

int32_t NlPtSwCostFunction::contextCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    int32_t terms = 0;
    // Swahili and Fula skip these terms, which leaves them the neighbour mismatch alone.
    if (language == NlPtSwLanguage::Dutch || language == NlPtSwLanguage::Portuguese) {
        terms = subcost::pairDiffers(l.contextClass, r.contextClass, record, o.contextClass) +
                subcost::pairDiffers(l.breakValue, r.breakValue, record, o.breakValue) +
                subcost::pairDiffers(l.melodyClass, r.melodyClass, record, o.melodyClass);
        if (language == NlPtSwLanguage::Portuguese)
            terms +=
                subcost::pairDiffers(l.positionClass, r.positionClass, record, o.positionClass);
    }
    return terms + neighbourMismatch(d, entry);
}

int32_t NlPtSwCostFunction::weightedCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    // Wrapping arithmetic: sums that leave the 32-bit range are left unspecified.
    auto term = [](int32_t cost, int32_t weight) {
        return static_cast<uint32_t>(cost) * static_cast<uint32_t>(weight);
    };
    const bool dutch = language == NlPtSwLanguage::Dutch;
    const int32_t position = dutch ? nl_rules::positionCost(l, r, record, o)
                                   : subcost::positionCost(l, r, record, o.positionClass);
    uint32_t sum = term(position, weights->coefPS) +
                   term(subcost::melodyCost(l, r, record, o.melodyClass), weights->coefTM);
    // Fula weighs position and melody only.
    if (language != NlPtSwLanguage::Fula) {
        const int32_t context = dutch ? nl_rules::contextClassCost(l, r, record, o)
                                      : subcost::contextClassCost(l, r, record, o.contextClass);
        sum += term(context, weights->coefAD) +
               term(subcost::breakCost(l, r, record, o.breakValue), weights->coefAL);
    }
    return static_cast<int32_t>(sum);
}

int32_t NlPtSwCostFunction::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    int32_t total = subcost::forbidPosition(l, r, record, o.positionClass) +
                    subcost::forbidBreak(l, r, record, o.breakValue);
    // There is no default branch, so a language added to the enum would get just the position and
    // break checks until it has a case here. Fula is checked on context although weightedCost()
    // does not charge for it.
    switch (language) {
    case NlPtSwLanguage::Dutch:
        total += nl_rules::forbidContext(l, r, record, o) +
                 subcost::forbidMelody(l, r, record, o.melodyClass);
        break;
    case NlPtSwLanguage::Portuguese:
        total += subcost::forbidMelody(l, r, record, o.melodyClass);
        break;
    case NlPtSwLanguage::Swahili:
    case NlPtSwLanguage::Fula:
        total += subcost::forbidContext(l, r, record, o.contextClass);
        break;
    }
    if (snf)
        total += subcost::forbidMetaValue(l, r, record, o.leftJoin);
    return total;
}

} // namespace tessivane
