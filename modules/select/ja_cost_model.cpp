/*
 * Scores how well a recorded unit fits a Japanese diphone, by comparing features of its left and
 * right phonemes with bytes of the unit's record. The extractors create the feature objects and
 * map melody codes to classes; the cost rules read the recorded counterparts at offsets the
 * constructor picks from the snf flag. The same comparisons serve three results: an unweighted
 * context count, a weighted cost, and a filter total that stays zero when the checks pass.
 */
#include "modules/select/ja_cost_model.h"

#include <new>

namespace tessivane {

namespace {

using subcost::bothSides;
using subcost::isVowel;

using Feature = LanguageUnitFeature;

} // namespace

std::unique_ptr<UnitFeature> JaFeatureExtractor::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<JaUnitFeature>(pho);
}
std::unique_ptr<UnitFeature> JaFeatureExtractorSnf::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<JaUnitFeatureSnf>(pho);
}

int8_t JaFeatureExtractor::computeMelodyClass(int16_t melCode, int16_t, bool,
                                              bool isInLastWord) const {
    if (melCode == 0)
        return 1;
    if (melCode == 1)
        return 2;
    // In the last word a code such as 3 shares class 1 with code 0, so later comparisons can't
    // tell the two apart.
    return isInLastWord ? 1 : 0;
}

namespace ja_rules {

int32_t positionCost(const Feature &l, const Feature &r, const uint8_t *record,
                     const JaLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        const int t = f.positionClass, u = unit_record::byteAt(record, o.positionClass + k);
        if (t == u)
            return 0;
        // The two parts add up: a vowel with target 5 and recorded 6 costs 3 + 2 = 5, a consonant
        // with the same pair 2, and classes 1 against 2 cost nothing.
        return (isVowel(f) && (t == 5 || u == 5) ? 3 : 0) + (t == 6 || u == 6 ? 2 : 0);
    });
}

int32_t breakCost(const Feature &l, const Feature &r, const uint8_t *record,
                  const JaLayoutOffsets &o) {
    return bothSides(l, r, [&](const Feature &f, int k) {
        const int t = f.breakValue, u = unit_record::byteAt(record, o.breakValue + k);
        if (t == u)
            return 0;
        if (!isVowel(f))
            return 1;
        // For vowels, confusing 1 with 2 is the mild case, dearer on the left phoneme (k is 0)
        // than on the right.
        if ((t == 1 && u == 2) || (t == 2 && u == 1))
            return k == 0 ? 2 : 1;
        return 4;
    });
}

int32_t forbidBreak(const Feature &l, const Feature &r, const uint8_t *record,
                    const JaLayoutOffsets &o) {
    auto fails = [&](const Feature &f, int k) {
        return isVowel(f) && f.breakValue != unit_record::byteAt(record, o.breakValue + k);
    };
    // Consonants can't fail, and two failing vowels still count as one.
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

} // namespace ja_rules

JaCostRules::JaCostRules(const CostWeights *weights, const PhonemeList *phonemes, bool snf)
    : LayoutCostFunction(weights, phonemes, snf ? JA_SNF_OFFSETS : JA_LEGACY_OFFSETS), snf(snf) {
    if (phonemes) {
        phonemeCl = phonemes->getPhonemeIndex("cl");
        const char *names[] = {"f", "v", "s", "z", "sh"};
        for (size_t k = 0; k < 5; ++k)
            fricatives[k] = phonemes->getPhonemeIndex(names[k]);
    }
}

bool JaCostRules::isFricative(int index) const {
    // A fricative the voice lacks is stored as -1, so without this guard an unknown phoneme index
    // of -1 would match it.
    if (index < 0)
        return false;
    for (int32_t f : fricatives)
        if (f == index)
            return true;
    return false;
}

void JaCostRules::setJoinData(const DiphoneContext &d, UnitCandidate &candidate) const {
    sharedJoinData(leftOf(d).emphasis, o.leftJoin, candidate);
}

int32_t JaCostRules::neighbourMismatch(const DiphoneContext &d, const uint8_t *entry) const {
    return subcost::neighbourMismatch(d, unit_record::recordOf(entry), o.contextPhoneme);
}

int32_t JaCostRules::closureCost(const DiphoneContext &d, const uint8_t *entry) const {
    if (phonemeCl < 0 || d.right->index != phonemeCl || !d.next)
        return 0;
    const int recordedRight =
        unit_record::byteAt(unit_record::recordOf(entry), o.contextPhoneme + 1);
    // Compares membership, not identity: "s" next against a recorded "sh" is free, while "s"
    // against a recorded non-fricative costs 3.
    return isFricative(d.next->index) != isFricative(recordedRight) ? 3 : 0;
}

int32_t JaCostRules::contextCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    // Break values are left out here, although they count in weightedCost() and filterCost().
    return subcost::pairDiffers(l.positionClass, r.positionClass, record, o.positionClass) +
           subcost::pairDiffers(l.melodyClass, r.melodyClass, record, o.melodyClass) +
           neighbourMismatch(d, entry);
}

int32_t JaCostRules::weightedCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    // Wrapping arithmetic: sums that leave the 32-bit range are left unspecified.
    auto term = [](int32_t cost, int32_t weight) {
        // Unsigned products wrap, where signed overflow would be undefined behaviour. The closure
        // cost joins the sum without a weight: a closure cost of 3 and a position cost of 2 with
        // coefPS 10 give 23 before the other terms.
        return static_cast<uint32_t>(cost) * static_cast<uint32_t>(weight);
    };
    return static_cast<int32_t>(
        static_cast<uint32_t>(closureCost(d, entry)) +
        term(ja_rules::positionCost(l, r, record, o), weights->coefPS) +
        term(ja_rules::breakCost(l, r, record, o), weights->coefAL) +
        term(subcost::melodyCost(l, r, record, o.melodyClass), weights->coefTM));
}

int32_t JaCostRules::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    int32_t total = ja_rules::forbidBreak(l, r, record, o) +
                    subcost::forbidPosition(l, r, record, o.positionClass) +
                    subcost::forbidMelody(l, r, record, o.melodyClass);
    if (snf)
        total += subcost::forbidMetaValue(l, r, record, o.leftJoin);
    return total;
}

} // namespace tessivane
