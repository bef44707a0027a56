/*
 * Scores recorded units against a wanted diphone for Arabic. The extractor reduces target phonemes
 * to small classes, and the rules compare those of the diphone's left and right phonemes with byte
 * pairs in a unit record. The record positions come from an offsets table, so both layouts share
 * the same rules. The filter costs gather the forbidden combinations, while the weighted and
 * context costs grade the remaining differences.
 */
#include "modules/select/ar_cost_model.h"

#include <cstring>
#include <new>

namespace tessivane {

namespace {

using subcost::bothSides;
using subcost::firstFailure;
using subcost::isVowel;
using subcost::unitByte;

using Feature = LanguageUnitFeature;

// The numbers line up with the weights built in checkPhonemeType: two phonemes of non-zero class
// give 2, a third gives 3. If the second has a label from "AUIC" the count goes 1, 2, then 5, and
// a third phoneme makes it 6. Values in neither set, such as 0 and 1, never clash.
bool isClosed(int v) {
    return v == 3 || v == 4 || v == 6 || v == 7;
}
bool isOpen(int v) {
    return v == 2 || v == 5;
}
bool syllablesClash(int a, int b) {
    return (isClosed(a) && isOpen(b)) || (isOpen(a) && isClosed(b));
}

// A one-character label among "vVpP".
bool marksContext(const PhoItem *pho) {
    const char *label = pho ? pho->label.get() : nullptr;
    // The empty label must be ruled out first, since strchr also finds the terminating NUL and
    // would accept it.
    return label && label[0] != '\0' && label[1] == '\0' && std::strchr("vVpP", label[0]);
}

} // namespace

std::unique_ptr<UnitFeature> ArFeatureExtractor::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<ArUnitFeature>(pho);
}
std::unique_ptr<UnitFeature> ArFeatureExtractorSnf::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<ArUnitFeatureSnf>(pho);
}

// Outside the last word only code 5 leaves a trace, as class 3; every other code falls to 0 there.
int8_t ArFeatureExtractor::computeMelodyClass(int16_t melCode, int16_t, bool,
                                              bool isInLastWord) const {
    switch (melCode) {
    case 1:
    case 2:
    case 4:
        return isInLastWord ? 1 : 0;
    case 3:
        return isInLastWord ? 4 : 0;
    case 5:
        return isInLastWord ? 2 : 3;
    case 6:
        return isInLastWord ? 2 : 0;
    default:
        return 0;
    }
}

// The two sides are tested differently. A marked phoneme just before the vowel is enough, but one
// just after counts only when its syllable number or its part code is higher than the vowel's. A
// position out of range, an empty slot or a phoneme of a class other than 2 gives 0.
int8_t ArFeatureExtractor::computeContextClass(const GroupTargets &t, int p) const {
    if (p < 0 || p >= t.count || !t.phoneme[p] || t.phoneme[p]->phonemeClass != 2)
        return 0;
    if (p > 0 && marksContext(t.phoneme[p - 1]))
        return 9;
    if (p + 1 < t.count && marksContext(t.phoneme[p + 1]) &&
        (t.syllableInWord[p] < t.syllableInWord[p + 1] || t.partCode[p] < t.partCode[p + 1]))
        return 9;
    return 0;
}

// Called phoneme by phoneme with the running weight in b, so order matters: the doubling covers
// what came before the long label, while later phonemes add 1 each. Starting from 0x80, a plain
// phoneme, an "A" of non-zero class and another plain one give 1, 5 and 6.
void ArFeatureExtractor::checkPhonemeType(const PhoItem &pho, int, int &b) const {
    // The weight is a byte: a top bit set (the start of a syllable) begins it again at 0.
    int weight = b & 0xFF;
    if (weight & 0x80)
        weight = 0;
    if (pho.phonemeClass != 0)
        weight += 1;
    const char *label = pho.label.get();
    if (label && label[0] != '\0' && std::strchr("AUIC", label[0]))
        weight = weight * 2 + 1;
    b = weight & 0xFF;
}

namespace ar_rules {

// Only vowels are charged: wanted 2 against recorded 3 costs 1, while 2 against 5 costs nothing
// because both are open.
int32_t syllableCost(const Feature &l, const Feature &r, const uint8_t *record,
                     const ArLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        return isVowel(f) && syllablesClash(f.syllableClass, unitByte(record, o.syllableClass, k))
                   ? 1
                   : 0;
    });
}

// The terms add up for a vowel. Wanted 5 against recorded 6 costs 3 + 1 = 4; wanted 1 against
// recorded 6 costs 1 + 1 = 2; wanted 1 against recorded 2 costs 0, as both count as edges.
int32_t positionCost(const Feature &l, const Feature &r, const uint8_t *record,
                     const ArLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        if (!isVowel(f))
            return 0;
        const int a = f.positionClass, b = unitByte(record, o.positionClass, k);
        auto edge = [](int v) { return v == 1 || v == 2; };
        return ((a == 5 || b == 5) && a != b ? 3 : 0) + (b == 6 && a != 6 ? 1 : 0) +
               (edge(a) && !edge(b) ? 1 : 0) + (edge(b) && !edge(a) ? 1 : 0);
    });
}

// Only break value 3 matters: 0 against 2 is free, but 3 against 2 costs 2 on a vowel and 1 on
// another phoneme.
int32_t breakCost(const Feature &l, const Feature &r, const uint8_t *record,
                  const ArLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        const int a = f.breakValue, b = unitByte(record, o.breakValue, k);
        if ((a == 3 || b == 3) && a != b)
            return isVowel(f) ? 2 : 1;
        return 0;
    });
}

// Unlike positionCost this also tests phonemes that are not vowels. Wanted 5 against recorded 1
// fails, as does the reverse, but a recorded 3 or -1 passes even when 5 is wanted.
int32_t forbidPosition(const Feature &l, const Feature &r, const uint8_t *record,
                       const ArLayoutOffsets &o) {
    return firstFailure(l, r, [&](const Feature &f, int k) {
        const int a = f.positionClass, b = unitByte(record, o.positionClass, k);
        return (a == 5 || b == 5) && a != b && b != 3 && b != -1;
    });
}

int32_t forbidSyllable(const Feature &l, const Feature &r, const uint8_t *record,
                       const ArLayoutOffsets &o) {
    return firstFailure(l, r, [&](const Feature &f, int k) {
        return isVowel(f) && syllablesClash(f.syllableClass, unitByte(record, o.syllableClass, k));
    });
}

// The test is not symmetric: wanted 3 refuses every other recorded value, but a recorded 3 is
// refused only when 0 is wanted. Wanted 1 against recorded 3 passes here and is charged by
// breakCost instead.
int32_t forbidBreak(const Feature &l, const Feature &r, const uint8_t *record,
                    const ArLayoutOffsets &o) {
    return firstFailure(l, r, [&](const Feature &f, int k) {
        const int a = f.breakValue, b = unitByte(record, o.breakValue, k);
        return isVowel(f) && ((a == 0 && b == 3) || (a == 3 && b != 3));
    });
}

} // namespace ar_rules

ArCostRules::ArCostRules(const CostWeights *weights, const PhonemeList *phonemes,
                         const ArLayoutOffsets &offsets)
    : LayoutCostFunction(weights, phonemes, offsets) {
    if (phonemes) {
        phonemeR = phonemes->getPhonemeIndex("r");
        phonemeH = phonemes->getPhonemeIndex("H");
    }
}

// Returns 1 for a mismatch and 0 for a match. The special cases come first because each can force
// a mismatch that the final tests would otherwise accept; after them, one agreeing neighbour on
// either side is enough. The diphone's own two phonemes must be present, while prev and next may
// be null.
int32_t ArCostRules::neighbourMismatch(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const int recordedLeft = unit_record::byteAt(record, o.contextPhoneme);
    const int recordedRight = unit_record::byteAt(record, o.contextPhoneme + 1);
    // A negative index, or one the list does not hold, finds nothing.
    auto lookUp = [&](int index) -> const Phoneme * {
        return phonemes && index >= 0 ? phonemes->getPhonemeByIndex(index) : nullptr;
    };
    // The sign test keeps the -1 of a voice lacking "r" or "H" from matching a phoneme.
    auto is = [](const PhoItem *pho, int32_t index) { return index >= 0 && pho->index == index; };
    // When the diphone ends in a vowel, the wanted and the recorded following phoneme must agree
    // on being of subclass 5 or not.
    if (d.right->phonemeClass == 2 && d.next) {
        const Phoneme *recorded = lookUp(recordedRight);
        if (recorded && ((recorded->subclass == 5) != (d.next->subclass == 5)))
            return 1;
    }
    // After "r" or "H" a following vowel must be exactly the recorded one; a matching left
    // neighbour does not make up for it.
    if ((is(d.right, phonemeR) || is(d.right, phonemeH)) && d.next && d.next->phonemeClass == 2 &&
        d.next->index != recordedRight)
        return 1;
    // After a vowel, a repeated right phoneme must have been recorded as repeated, and a single
    // one as single. With right index 7, wanted next 7 against recorded 9 is a mismatch, while
    // wanted 8 against recorded 9 goes on to the tests below. This applies only if one of the two
    // following phonemes is of class 1.
    if (d.left->phonemeClass == 2 && d.next) {
        const Phoneme *recorded = lookUp(recordedRight);
        if (recorded && (d.next->phonemeClass == 1 || recorded->phonemeClass == 1) &&
            ((recordedRight == d.right->index) != (d.next->index == d.right->index)))
            return 1;
    }
    if (d.prev && d.prev->index == recordedLeft)
        return 0;
    if (d.next && d.next->index == recordedRight)
        return 0;
    return 1;
}

// Takes no account of the voice's weights: the class comparisons are added as they are, and a
// neighbour mismatch counts three times.
int32_t ArCostRules::contextCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    return subcost::pairDiffers(l.contextClass, r.contextClass, record, o.contextClass) +
           subcost::pairDiffers(l.positionClass, r.positionClass, record, o.positionClass) +
           subcost::pairDiffers(l.syllableClass, r.syllableClass, record, o.syllableClass) +
           subcost::pairDiffers(l.breakValue, r.breakValue, record, o.breakValue) +
           subcost::pairDiffers(l.melodyClass, r.melodyClass, record, o.melodyClass) +
           3 * neighbourMismatch(d, entry);
}

// The context class has no term here; it counts only in contextCost and in the filter.
int32_t ArCostRules::weightedCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    // Wrapping arithmetic: sums that leave the 32-bit range are left unspecified.
    auto term = [](int32_t cost, int32_t weight) {
        return static_cast<uint32_t>(cost) * static_cast<uint32_t>(weight);
    };
    const int32_t melodyDiffers =
        subcost::pairDiffers(l.melodyClass, r.melodyClass, record, o.melodyClass);
    return static_cast<int32_t>(term(ar_rules::syllableCost(l, r, record, o), weights->coefSS) +
                                term(ar_rules::positionCost(l, r, record, o), weights->coefPS) +
                                term(ar_rules::breakCost(l, r, record, o), weights->coefAL) +
                                term(melodyDiffers, weights->coefTM));
}

void ArCostRules::setJoinData(const DiphoneContext &, UnitCandidate &candidate) const {
    const uint8_t *record = unit_record::recordOf(candidate.entry);
    candidate.leftJoinClass = record[o.leftJoin];
    candidate.rightJoinClass = record[o.leftJoin + 1];
    candidate.leftJoinCost = 0;
    candidate.rightJoinCost = 0;
}

// Expects the record itself, not the entry, so callers go through recordOf first.
int32_t ArCostRules::commonFilter(const DiphoneContext &d, const uint8_t *record) const {
    const Feature &l = leftOf(d), &r = rightOf(d);
    return ar_rules::forbidPosition(l, r, record, o) + ar_rules::forbidSyllable(l, r, record, o) +
           ar_rules::forbidBreak(l, r, record, o) +
           subcost::forbidMelody(l, r, record, o.melodyClass) +
           subcost::forbidContext(l, r, record, o.contextClass);
}

int32_t ArCostFunction::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    return commonFilter(d, unit_record::recordOf(entry));
}

// Adds a check on the bytes at leftJoin, the same place setJoinData reads the join classes from.
int32_t ArCostFunctionSnf::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    return commonFilter(d, record) +
           subcost::forbidMetaValue(leftOf(d), rightOf(d), record, o.leftJoin);
}

} // namespace tessivane
