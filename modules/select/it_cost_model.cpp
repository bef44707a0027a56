/*
 * Scores recorded units for Italian by comparing the two targets of a diphone with bytes of a unit
 * record. The extractor gives each phoneme a context class, and the rules set the left target
 * against the byte at an offset and the right target against the byte after it. ItCostRules joins
 * these rules with the Spanish ones into a plain sum, a weighted sum and a filter. The two layouts
 * run the same code at different offsets, and the SNF filter adds one more check.
 */
#include "modules/select/it_cost_model.h"

#include <cstring>
#include <new>

namespace tessivane {

namespace {

using subcost::isVowel;
using subcost::labelIs;

using Feature = LanguageUnitFeature;

// Reduces a syllable class to inside or outside the set, so a target of 2 matches a recorded 9,
// while 2 against 4 is a mismatch.
bool inSyllableSet(int v) {
    return v == 2 || v == 3 || v == 5 || v == 9;
}

} // namespace

std::unique_ptr<UnitFeature> ItFeatureExtractor::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<ItUnitFeature>(pho);
}
std::unique_ptr<UnitFeature> ItFeatureExtractorSnf::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<ItUnitFeatureSnf>(pho);
}

// The position must lie inside the group, since its phoneme is read without a test; neighbours
// beyond either end become null.
int8_t ItFeatureExtractor::computeContextClass(const GroupTargets &t, int i) const {
    const size_t u = static_cast<size_t>(i);
    const PhoItem *pho = t.phoneme[u];
    const PhoItem *previous = i > 0 ? t.phoneme[u - 1] : nullptr;
    const PhoItem *next = i + 1 < t.count ? t.phoneme[u + 1] : nullptr;
    const PhoItem *afterNext = i + 2 < t.count ? t.phoneme[u + 2] : nullptr;
    // Syllable numbers 2 then 0 with part codes 2 then 0 mean a word boundary; numbers 0 then 1 do
    // not, whatever the codes.
    const int wNext = next ? t.syllableInWord[u + 1] : 0;
    // The next phoneme does not begin a following word.
    const bool inWord = next && (t.syllableInWord[u] < wNext || t.partCode[u] <= t.partCode[u + 1]);
    if (pho->phonemeClass == 1) {
        if (!next)
            return 0;
        // Only the first of the two equal consonants is marked: in "tta" the first "t" gets 4 and
        // the second, before a vowel, gets 0.
        if (inWord && next->index == pho->index) {
            const bool affricate = labelIs(pho, "tS") || labelIs(pho, "ts") || labelIs(pho, "dZ") ||
                                   labelIs(pho, "dz");
            return affricate ? 5 : 4;
        }
        // Equal consonants on either side of a word boundary also end here and get 11, not 4.
        if (!inWord && next->phonemeClass == 1)
            return 11;
        return 0;
    }
    if (pho->phonemeClass == 2) {
        // Tested before the "n" rule, so the vowel in "natt" gets 10 although it follows "n". A
        // boundary before the consonant is accepted when that consonant's syllable number is 0.
        if (next && next->phonemeClass == 1 && afterNext && afterNext->index == next->index &&
            (inWord || wNext == 0))
            return 10;
        if (labelIs(previous, "n"))
            return 3;
    }
    return 0;
}

namespace it_rules {

int32_t contextClassCost(const Feature &l, const Feature &r, const uint8_t *record, int offset) {
    auto cost = [&](const Feature &f, int k) {
        const int a = f.contextClass, b = unit_record::byteAt(record, offset + k);
        if (a == b)
            return 0;
        // The classes differ at this point, so a value can match on one side only and each weight
        // counts at most once.
        auto either = [&](int v) { return a == v || b == v ? 1 : 0; };
        // A target of 5 against a recorded 4 costs 3 + 1 = 4. Class 11 counts only for the left
        // phoneme: 11 against 0 costs 1 there and 0 on the right.
        if (f.phoItem->phonemeClass == 1)
            return 3 * either(5) + either(4) + (k == 0 ? either(11) : 0);
        // A vowel of class 3 against a recorded 10 costs 1 + 2 = 3.
        if (isVowel(f))
            return either(3) + 2 * either(10);
        return 0;
    };
    return cost(l, 0) + cost(r, 1);
}

int32_t syllableCost(const Feature &l, const Feature &r, const uint8_t *record, int offset) {
    auto cost = [&](const Feature &f, int k) {
        return isVowel(f) && inSyllableSet(f.syllableClass) !=
                                 inSyllableSet(unit_record::byteAt(record, offset + k))
                   ? 1
                   : 0;
    };
    return cost(l, 0) + cost(r, 1);
}

// Fails when class 5 stands on one side only: 5 against 4 is refused, 4 against 0 is left to
// contextClassCost. Two failing halves still give 1.
int32_t forbidContext(const Feature &l, const Feature &r, const uint8_t *record, int offset) {
    auto fails = [&](const Feature &f, int k) {
        const int a = f.contextClass, b = unit_record::byteAt(record, offset + k);
        return (a == 5 || b == 5) && a != b;
    };
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

} // namespace it_rules

ItCostRules::ItCostRules(const CostWeights *weights, const PhonemeList *phonemes,
                         const ItLayoutOffsets &offsets)
    : DeEsCostRules(weights, phonemes, offsets.shared), contextOffset(offsets.contextClass) {
    // Without a phoneme list the index stays -1, which switches off the "r" test in
    // neighbourMismatch.
    if (phonemes)
        phonemeR = phonemes->getPhonemeIndex("r");
}

int32_t ItCostRules::neighbourMismatch(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    // After a phoneme that is not of class 2, the one following "r" is compared by identity if it
    // or its recorded counterpart is of class 2. For a target "tra", a unit recorded in "tri"
    // gives 1 at once; the remaining cases go to the shared test.
    if (phonemeR >= 0 && d.right->index == phonemeR && d.left->phonemeClass != 2 && d.next) {
        const int recordedRight = unit_record::byteAt(record, o.contextPhoneme + 1);
        const Phoneme *recorded =
            phonemes && recordedRight >= 0 ? phonemes->getPhonemeByIndex(recordedRight) : nullptr;
        if (recorded && (d.next->phonemeClass == 2 || recorded->phonemeClass == 2) &&
            d.next->index != recordedRight)
            return 1;
    }
    return subcost::neighbourMismatch(d, record, o.contextPhoneme);
}

int32_t ItCostRules::contextCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    // A neighbour mismatch of 1 weighs as much as three single differences.
    return subcost::pairDiffers(l.contextClass, r.contextClass, record, contextOffset) +
           featureTerms(d, record) + 3 * neighbourMismatch(d, entry);
}

int32_t ItCostRules::weightedCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    // Wrapping arithmetic: sums that leave the 32-bit range are left unspecified.
    auto term = [](int32_t cost, int32_t weight) {
        // Unsigned products avoid signed overflow, and negative weights still work: cost 2 with
        // weight -3 wraps and converts back to -6.
        return static_cast<uint32_t>(cost) * static_cast<uint32_t>(weight);
    };
    // The weights are read without a null test, so this method needs them, whereas the phoneme
    // list may be null.
    return static_cast<int32_t>(
        term(it_rules::syllableCost(l, r, record, o.syllableClass), weights->coefSS) +
        term(es_rules::positionCost(l, r, record, o), weights->coefPS) +
        term(es_rules::melodyCost(l, r, record, o), weights->coefTM) +
        term(es_rules::featureMismatchCost(l, r, record, o), weights->coefAL) +
        term(it_rules::contextClassCost(l, r, record, contextOffset), weights->coefAD));
}

// Takes the record, not the entry, so callers apply recordOf first. The checks are added up
// without stopping at the first failure.
int32_t ItCostRules::commonFilter(const DiphoneContext &d, const uint8_t *record) const {
    const Feature &l = leftOf(d), &r = rightOf(d);
    return es_rules::forbidPosition(l, r, record, o) + es_rules::forbidMelody(l, r, record, o) +
           es_rules::forbidFeatureMismatch(l, r, record, o) +
           it_rules::forbidContext(l, r, record, contextOffset);
}

int32_t ItCostFunction::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    return commonFilter(d, unit_record::recordOf(entry));
}

int32_t ItCostFunctionSnf::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    return commonFilter(d, record) +
           subcost::forbidMetaValue(leftOf(d), rightOf(d), record, o.leftJoin);
}

} // namespace tessivane
