/*
 * Scores how well a recorded diphone unit matches the wanted one, for German and Spanish. The
 * extractors turn melody codes into melody classes. The functions in de_rules and es_rules then
 * compare one wanted feature at a time with the record's bytes, either as a cost or as a test for
 * refusal. The cost classes combine them: contextCost adds plain differences, weightedCost
 * multiplies three costs by the voice's weights, and filterCost adds up the refusals. Record
 * positions come from the offsets in o, so the legacy and SNF layouts run through the same rules.
 */
#include "modules/select/de_es_cost_model.h"

#include <new>

namespace tessivane {

namespace {

using subcost::bothSides;
using subcost::firstFailure;
using subcost::isVowel;
using subcost::unitByte;

using Feature = LanguageUnitFeature;

bool oneOf3(int v, int a, int b, int c) {
    return v == a || v == b || v == c;
}

// m is the wanted class and v the recorded one. Classes 3, 5 and 8 are handled as one family, 4, 6
// and 9 as another, with 5 and 8 (or 6 and 9) interchangeable. For m = 3, v = 3 costs 0, v = 7
// costs 4 and v = 5 costs 4 + 1 = 5. Any other wanted class costs nothing.
int32_t germanMelody(int m, int v) {
    switch (m) {
    case 3:
        return (v != 3 ? 4 : 0) + (v == 5 || v == 8 ? 1 : 0);
    case 4:
        return (v != 4 ? 4 : 0) + (v == 6 || v == 9 ? 1 : 0);
    case 5:
    case 8:
        return (v == 3 ? 1 : 0) + (v != 5 && v != 8 ? 4 : 0);
    case 6:
    case 9:
        return (v == 4 ? 1 : 0) + (v != 6 && v != 9 ? 4 : 0);
    default:
        return 0;
    }
}

// Bands of break values: 0, 1, 2 to 21, 22 to 49, 50 and above (a negative target counts as
// the middle band).
int breakBand(int v) {
    if (v == 0)
        return 0;
    if (v == 1)
        return 1;
    // Negative values end up here as well, because only 0 and 1 have been taken out before.
    if (v < 22)
        return 2;
    return v < 50 ? 3 : 4;
}

// Rows are the target's band, columns the recorded one. The table is not symmetric: target 0
// against recorded 10 costs 3 (row 0, column 2), while target 10 against recorded 0 costs 2 (row
// 2, column 0).
constexpr int32_t GERMAN_BREAK[5][5] = {
    {0, 1, 3, 3, 3}, {1, 0, 3, 3, 3}, {2, 2, 0, 1, 2}, {3, 3, 1, 0, 1}, {3, 3, 2, 1, 0},
};

// The wanted position class a selects the table. In position 5 a wanted 5 accepts a recorded 3 for
// 1 but pays 4 for a recorded 4, and any other wanted class pays 4 unless it is met exactly.
// Elsewhere the costs stop at 2, and a wanted class outside 3, 4 and 5 is free.
int32_t spanishMelody(int a, int m, int v) {
    if (a == 5) {
        if (m == 5)
            return (v == 4 ? 4 : 0) + (v == 3 ? 1 : 0);
        return m != v ? 4 : 0;
    }
    if (m == 3 || m == 5)
        return (v == 4 ? 2 : 0) + (v == 1 || v == 2 ? 1 : 0);
    if (m == 4)
        return (v == 1 || v == 2 ? 1 : 0) + (v == 3 || v == 5 ? 2 : 0);
    return 0;
}

} // namespace

std::unique_ptr<UnitFeature> DeFeatureExtractor::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<DeUnitFeature>(pho);
}
std::unique_ptr<UnitFeature> DeFeatureExtractorSnf::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<DeUnitFeatureSnf>(pho);
}
std::unique_ptr<UnitFeature> EsFeatureExtractor::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<EsUnitFeature>(pho);
}
std::unique_ptr<UnitFeature> EsFeatureExtractorSnf::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<EsUnitFeatureSnf>(pho);
}

// The mask drops the high byte and the cast restores a sign: 0x0105 gives 5, and -1 has the low
// byte 0xFF, which reads as -1 again.
int8_t DeFeatureExtractor::computeMelodyClass(int16_t melCode, int16_t, bool, bool) const {
    return static_cast<int8_t>(static_cast<uint16_t>(melCode) & 0xFF);
}

// Classes 3, 4 and 5 arise only in the last word; earlier words get 1 or 2. Code 3, for example,
// gives 5 in the last word and 2 before it. Codes outside 1 to 6 give 0 in both places.
int8_t EsFeatureExtractor::computeMelodyClass(int16_t melCode, int16_t, bool,
                                              bool isInLastWord) const {
    switch (melCode) {
    case 1:
        return isInLastWord ? 3 : 1;
    case 2:
    case 4:
        return isInLastWord ? 3 : 2;
    case 3:
        return isInLastWord ? 5 : 2;
    case 5:
    case 6:
        return isInLastWord ? 4 : 2;
    default:
        return 0;
    }
}

namespace de_rules {

// Only nuclei count. Having class 5 on one side alone costs 4, and a recorded 6 that was not
// wanted adds 1: wanted 5 against recorded 6 costs 5, wanted 6 against recorded 5 costs 4, wanted
// 3 against recorded 6 costs 1.
int32_t positionCost(const Feature &l, const Feature &r, const uint8_t *record,
                     const DeEsLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        if (!subcost::isNucleus(f.phoItem))
            return 0;
        const int t = f.positionClass, u = unitByte(record, o.positionClass, k);
        return ((t == 5 || u == 5) && t != u ? 4 : 0) + (u == 6 && t != 6 ? 1 : 0);
    });
}

int32_t melodyCost(const Feature &l, const Feature &r, const uint8_t *record,
                   const DeEsLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        // Melody matters only where the target's own position class is 5; whether the record
        // agrees on that position is left to positionCost.
        if (!subcost::isNucleus(f.phoItem) || f.positionClass != 5)
            return 0;
        return germanMelody(f.melodyClass, unitByte(record, o.melodyClass, k));
    });
}

int32_t breakCost(const Feature &l, const Feature &r, const uint8_t *record,
                  const DeEsLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        // A negative recorded value must be caught before breakBand, which would put it in the
        // middle band and charge for it. A negative target is treated differently: it is compared
        // as band 2, so a recorded 30 costs 1.
        const int u = unitByte(record, o.breakValue, k);
        if (!isVowel(f) || u < 0)
            return 0;
        const int t = f.breakValue < 0 ? 2 : breakBand(f.breakValue);
        return GERMAN_BREAK[t][breakBand(u)];
    });
}

// Holds for the same mismatches that cost 4 in positionCost. The extra point for a recorded 6 has
// no counterpart: wanted 3 against recorded 6 passes.
int32_t forbidPosition(const Feature &l, const Feature &r, const uint8_t *record,
                       const DeEsLayoutOffsets &o) {
    return firstFailure(l, r, [&](const Feature &f, int k) {
        const int t = f.positionClass, u = unitByte(record, o.positionClass, k);
        return subcost::isNucleus(f.phoItem) && (t == 5 || u == 5) && t != u;
    });
}

int32_t forbidMelody(const Feature &l, const Feature &r, const uint8_t *record,
                     const DeEsLayoutOffsets &o) {
    return firstFailure(l, r, [&](const Feature &f, int k) {
        if (!subcost::isNucleus(f.phoItem) || f.positionClass != 5)
            return false;
        const int m = f.melodyClass, v = unitByte(record, o.melodyClass, k);
        // Only leaving the family counts: wanted 3 with recorded 8 passes, although melodyCost
        // charges for it, and wanted 3 with recorded 4 is refused. A wanted class outside both
        // families accepts any record.
        return (oneOf3(m, 3, 5, 8) && !oneOf3(v, 3, 5, 8)) ||
               (oneOf3(m, 4, 6, 9) && !oneOf3(v, 4, 6, 9));
    });
}

// Compares only which side of 1 the values lie on: 0 against 1 passes, 1 against 2 does not. A
// negative value counts as not above 1.
int32_t forbidBreak(const Feature &l, const Feature &r, const uint8_t *record,
                    const DeEsLayoutOffsets &o) {
    return firstFailure(l, r, [&](const Feature &f, int k) {
        return isVowel(f) && (f.breakValue > 1) != (unitByte(record, o.breakValue, k) > 1);
    });
}

} // namespace de_rules

namespace es_rules {

// Tests vowels where the German rule tests nuclei, and has no surcharge for class 6.
int32_t positionCost(const Feature &l, const Feature &r, const uint8_t *record,
                     const DeEsLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        const int a = f.positionClass, u = unitByte(record, o.positionClass, k);
        return isVowel(f) && (a == 5 || u == 5) && a != u ? 4 : 0;
    });
}

int32_t melodyCost(const Feature &l, const Feature &r, const uint8_t *record,
                   const DeEsLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        if (!isVowel(f))
            return 0;
        return spanishMelody(f.positionClass, f.melodyClass, unitByte(record, o.melodyClass, k));
    });
}

// Break values are compared exactly, without the German bands, so 4 against 5 costs as much as 0
// against 50. Sounds that are not vowels pay 1 instead of 4.
int32_t featureMismatchCost(const Feature &l, const Feature &r, const uint8_t *record,
                            const DeEsLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        if (f.breakValue == unitByte(record, o.breakValue, k))
            return 0;
        return isVowel(f) ? 4 : 1;
    });
}

int32_t forbidPosition(const Feature &l, const Feature &r, const uint8_t *record,
                       const DeEsLayoutOffsets &o) {
    return firstFailure(l, r, [&](const Feature &f, int k) {
        const int a = f.positionClass, u = unitByte(record, o.positionClass, k);
        return isVowel(f) && (a == 5 || u == 5) && a != u;
    });
}

int32_t forbidMelody(const Feature &l, const Feature &r, const uint8_t *record,
                     const DeEsLayoutOffsets &o) {
    return firstFailure(l, r, [&](const Feature &f, int k) {
        if (!isVowel(f) || f.positionClass != 5)
            return false;
        const int m = f.melodyClass, v = unitByte(record, o.melodyClass, k);
        // Wanted 3 and 5 may stand in for each other, while 4 accepts only 4. Other wanted classes
        // are not tested.
        return ((m == 3 || m == 5) && v != 3 && v != 5) || (m == 4 && v != 4);
    });
}

// Stricter than forbidBreak, since any difference on a vowel counts; the mismatches that cost 1 on
// other sounds pass.
int32_t forbidFeatureMismatch(const Feature &l, const Feature &r, const uint8_t *record,
                              const DeEsLayoutOffsets &o) {
    return firstFailure(l, r, [&](const Feature &f, int k) {
        return isVowel(f) && f.breakValue != unitByte(record, o.breakValue, k);
    });
}

} // namespace es_rules

void DeEsCostRules::setJoinData(const DiphoneContext &d, UnitCandidate &candidate) const {
    sharedJoinData(leftOf(d).emphasis, o.leftJoin, candidate);
}

// Compares raw values for whatever sounds the pair holds, with none of the vowel or nucleus
// conditions of the weighted rules.
int32_t DeEsCostRules::featureTerms(const DiphoneContext &d, const uint8_t *record) const {
    const Feature &l = leftOf(d), &r = rightOf(d);
    return subcost::pairDiffers(l.positionClass, r.positionClass, record, o.positionClass) +
           subcost::pairDiffers(l.syllableClass, r.syllableClass, record, o.syllableClass) +
           subcost::pairDiffers(l.melodyClass, r.melodyClass, record, o.melodyClass) +
           subcost::pairDiffers(l.breakValue, r.breakValue, record, o.breakValue);
}

DeCostRules::DeCostRules(const CostWeights *weights, const PhonemeList *phonemes,
                         const DeEsLayoutOffsets &offsets)
    : DeEsCostRules(weights, phonemes, offsets) {
    // Looked up once here, so that neighbourMismatch only has to compare integers for each
    // candidate. Without a phoneme list the indices stay -1.
    if (phonemes) {
        phonemeSyllabicN = phonemes->getPhonemeIndex("N.");
        phonemeSyllabicM = phonemes->getPhonemeIndex("M.");
        phonemeAr = phonemes->getPhonemeIndex("AR");
    }
}

// Returns 0 or 1. Three strict rules come first, each able to demand one particular neighbour;
// only then is a single matching neighbour enough. The order matters, as the lenient tests would
// otherwise accept a unit that a strict rule turns down.
int32_t DeCostRules::neighbourMismatch(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const int recordedLeft = unit_record::byteAt(record, o.contextPhoneme);
    const int recordedRight = unit_record::byteAt(record, o.contextPhoneme + 1);
    // A negative index, or one the list does not hold, finds nothing.
    auto lookUp = [&](int index) -> const Phoneme * {
        return phonemes && index >= 0 ? phonemes->getPhonemeByIndex(index) : nullptr;
    };
    // The test for a negative index keeps a phoneme the voice lacks from matching any sound.
    auto is = [](const PhoItem *pho, int32_t index) { return index >= 0 && pho->index == index; };
    // Here the right neighbour must be the recorded one if either of the two has phoneme class 2.
    // When the recorded index cannot be looked up, the whole rule is skipped.
    if (d.left->subclass == 1 && d.right->subclass == 6 && d.next) {
        const Phoneme *recorded = lookUp(recordedRight);
        if (recorded && (d.next->phonemeClass == 2 || recorded->phonemeClass == 2) &&
            d.next->index != recordedRight)
            return 1;
    }
    if ((is(d.left, phonemeSyllabicN) || is(d.left, phonemeSyllabicM)) && d.prev) {
        const Phoneme *recorded = lookUp(recordedLeft);
        // An unknown recorded phoneme drops only its half of this test; the actual left neighbour
        // can still bring the rule into force.
        const bool closeKind = d.prev->subclass == 0 || d.prev->subclass == 1 ||
                               (recorded && (recorded->subclass == 0 || recorded->subclass == 1));
        if (closeKind && d.prev->index != recordedLeft)
            return 1;
    }
    if (is(d.left, phonemeAr) && d.prev && d.prev->index != recordedLeft)
        return 1;
    // One agreeing neighbour suffices from here on. With neither neighbour present nothing can
    // agree, and the result is 1.
    if (d.prev && d.prev->index == recordedLeft)
        return 0;
    if (d.next && d.next->index == recordedRight)
        return 0;
    return 1;
}

// A neighbour mismatch weighs three times as much as in the Spanish version: feature terms of 2
// with a mismatch give 2 + 3 = 5 here and 3 there.
int32_t DeCostRules::contextCost(const DiphoneContext &d, const uint8_t *entry) const {
    return featureTerms(d, unit_record::recordOf(entry)) + 3 * neighbourMismatch(d, entry);
}

// The weights are read without a null test, so a cost function used for this call needs them,
// whereas the phoneme list may be absent. Neighbours play no part here; they count in contextCost.
int32_t DeCostRules::weightedCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    // Wrapping arithmetic: sums that leave the 32-bit range are left unspecified.
    auto term = [](int32_t cost, int32_t weight) {
        return static_cast<uint32_t>(cost) * static_cast<uint32_t>(weight);
    };
    return static_cast<int32_t>(term(de_rules::positionCost(l, r, record, o), weights->coefPS) +
                                term(de_rules::melodyCost(l, r, record, o), weights->coefTM) +
                                term(de_rules::breakCost(l, r, record, o), weights->coefAL));
}

int32_t DeCostFunction::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    return de_rules::forbidPosition(l, r, record, o) + de_rules::forbidMelody(l, r, record, o) +
           de_rules::forbidBreak(l, r, record, o);
}

// Same three rules as the legacy filter, plus the meta value test, which reads the record at the
// leftJoin offset.
int32_t DeCostFunctionSnf::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    return de_rules::forbidPosition(l, r, record, o) + de_rules::forbidMelody(l, r, record, o) +
           de_rules::forbidBreak(l, r, record, o) +
           subcost::forbidMetaValue(l, r, record, o.leftJoin);
}

int32_t EsCostRules::neighbourMismatch(const DiphoneContext &d, const uint8_t *entry) const {
    return subcost::neighbourMismatch(d, unit_record::recordOf(entry), o.contextPhoneme);
}

int32_t EsCostRules::contextCost(const DiphoneContext &d, const uint8_t *entry) const {
    return featureTerms(d, unit_record::recordOf(entry)) + neighbourMismatch(d, entry);
}

int32_t EsCostRules::weightedCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    // Multiplying as unsigned makes an overflow wrap, where signed arithmetic would be undefined
    // behaviour.
    auto term = [](int32_t cost, int32_t weight) {
        return static_cast<uint32_t>(cost) * static_cast<uint32_t>(weight);
    };
    return static_cast<int32_t>(
        term(es_rules::positionCost(l, r, record, o), weights->coefPS) +
        term(es_rules::melodyCost(l, r, record, o), weights->coefTM) +
        term(es_rules::featureMismatchCost(l, r, record, o), weights->coefAL));
}

// All three rules run even when the first already refuses, because their results are added.
int32_t EsCostFunction::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    return es_rules::forbidPosition(l, r, record, o) + es_rules::forbidMelody(l, r, record, o) +
           es_rules::forbidFeatureMismatch(l, r, record, o);
}

int32_t EsCostFunctionSnf::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    return es_rules::forbidPosition(l, r, record, o) + es_rules::forbidMelody(l, r, record, o) +
           es_rules::forbidFeatureMismatch(l, r, record, o) +
           subcost::forbidMetaValue(l, r, record, o.leftJoin);
}

} // namespace tessivane
