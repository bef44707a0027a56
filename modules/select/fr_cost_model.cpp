/*
 * Describes French targets by melody, context and position classes and prices a recorded unit by
 * how far its record departs from them. The extractor folds emphasis into the position class, so
 * 16 to 19 are the emphatic forms of 2, 4, 5 and 6, and the rules read both facts from that one
 * code. The per-side helpers compare one phoneme's target with its unit value, and the fr_rules
 * functions apply them to the left and right phonemes. filterCost counts broken strict checks;
 * weightedCost combines the graded costs with the weights.
 */
#include "modules/select/fr_cost_model.h"

#include <new>

namespace tessivane {

namespace {

using subcost::isVowel;

bool isOneOrTwo(int v) {
    return v == 1 || v == 2;
}
// 18 is the emphatic form of 5, so both count as final and emphasis alone does not cause a
// finality mismatch.
bool isFinal(int v) {
    return v == 5 || v == 18;
}
bool isEmphatic(int v) {
    return v >= 16 && v <= 19;
}

// t is the target's position class and u the unit's. The parts add up and are not symmetric:
// target 4 with unit 1 costs 2 + 1 = 3, target 1 with unit 4 only 2, and target 5 with unit 6
// costs 1 + 4 = 5.
int32_t sidePositionCost(int t, int u) {
    int32_t cost = 0;
    if (isOneOrTwo(t) != isOneOrTwo(u))
        cost += 2;
    if (isOneOrTwo(u) && t == 4)
        cost += 1;
    if (u == 6 && t != 6)
        cost += 1;
    if (isFinal(t) != isFinal(u))
        cost += 4;
    return cost;
}

// t is the target's position, m its melody class and v the unit's. For a final target of melody 6,
// a unit of 1 is a near match at 1 while 2 costs 4. The class 5 surcharge comes on top: final, m 5
// and v 2 cost 4 + 3 = 7.
int32_t sideMelodyCost(int t, int m, int v) {
    int32_t cost = 0;
    if (isFinal(t)) {
        if (m == 6)
            cost += v == 2 ? 4 : (v == 1 ? 1 : 0);
        else if (m != v)
            cost += 4;
    }
    if ((m == 5 || v == 5) && m != v)
        cost += 3;
    return cost;
}

// On a final target, melodies 1 and 6 may stand in for each other, but 2 needs 2.
bool sideMelodyFails(int t, int u, int m, int v) {
    if (isFinal(t) && (((m == 1 || m == 6) && v != 1 && v != 6) || (m == 2 && v != 2)))
        return true;
    // A target melody of 5 demands 5 in the unit, unless either position is 17 or 18. With both
    // positions at 4, m 5 and v 3 fail; with one of them at 17 they pass.
    return t != 17 && t != 18 && u != 17 && u != 18 && m == 5 && v != 5;
}

} // namespace

std::unique_ptr<UnitFeature> FrFeatureExtractor::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<FrUnitFeature>(pho);
}

std::unique_ptr<UnitFeature> FrFeatureExtractorSnf::createUnitFeature(const PhoItem *pho) const {
    return newUnitFeature<FrUnitFeatureSnf>(pho);
}

int8_t FrFeatureExtractor::computeMelodyClass(int16_t melCode, int16_t, bool,
                                              bool isInLastWord) const {
    // The lists pick out exceptions; other codes from 1 to 80 fall to the default. Code 14 gives 2
    // in the last word and 4 elsewhere, code 40 gives 1 or 5, and code 3 gives 1 or 3. Codes 12
    // and 19 ignore the word's place, and anything outside 0 to 80 gives 0.
    switch (melCode) {
    case 0:
    case 4:
    case 5:
    case 8:
    case 14:
    case 15:
    case 18:
    case 21:
    case 23:
    case 28:
    case 32:
    case 33:
    case 34:
    case 39:
    case 42:
    case 49:
    case 61:
    case 64:
    case 66:
    case 70:
    case 74:
    case 75:
    case 77:
        return isInLastWord ? 2 : 4;
    case 6:
    case 29:
    case 40:
    case 55:
    case 76:
    case 80:
        return isInLastWord ? 1 : 5;
    case 12:
    case 19:
        return 6;
    case 78:
    case 79:
        return 0;
    default:
        return melCode >= 1 && melCode <= 80 ? (isInLastWord ? 1 : 3) : 0;
    }
}

int8_t FrFeatureExtractor::computeContextClass(const GroupTargets &t, int p) const {
    // Position p must hold a phoneme, since its fields are read directly; the neighbours may be
    // absent.
    const PhoItem *pho = t.phoneme[p];
    const PhoItem *previous = p > 0 ? t.phoneme[p - 1] : nullptr;
    const PhoItem *next = p + 1 < t.count ? t.phoneme[p + 1] : nullptr;
    using subcost::labelIs;
    if (pho->subclass == 6 && previous && next && previous->phonemeClass == 2 &&
        next->phonemeClass == 2)
        return 13;
    // This test and the next mirror each other, so that both phonemes of an "N" and "G" pair
    // closing a syllable get class 2. Changing one without the other would leave the pair half
    // marked.
    if (labelIs(pho, "G") && t.partCode[p] == PART_CODA_LATER && labelIs(previous, "N"))
        return 2;
    if (labelIs(pho, "N") && t.partCode[p] == PART_CODA_FIRST && labelIs(next, "G") &&
        t.partCodeAt(p + 1) == PART_CODA_LATER)
        return 2;
    return 0;
}

int8_t FrFeatureExtractor::computePositionClass(const GroupTargets &t, int p,
                                                bool isLastSyllableOfGroup) const {
    int8_t code = FeatureExtractor::computePositionClass(t, p, isLastSyllableOfGroup);
    // Only an emphasis of exactly 1 in a word's first syllable counts, and only codes that have an
    // emphatic form change: 5 becomes 18, while 1 stays 1.
    if (t.emphasis[p] == 1 && t.syllableInWord[p] == 0) {
        switch (code) {
        case 2:
            return 16;
        case 4:
            return 17;
        case 5:
            return 18;
        case 6:
            return 19;
        default:
            break;
        }
    }
    return code;
}

namespace fr_rules {

int32_t positionCost(const FrUnitFeature &l, const FrUnitFeature &r, const uint8_t *record,
                     const FrLayoutOffsets &o) {
    int32_t cost = 0;
    // Phonemes other than vowels add nothing, whatever their position class.
    if (isVowel(l))
        cost += sidePositionCost(l.positionClass, unit_record::byteAt(record, o.positionClass));
    if (isVowel(r))
        cost += sidePositionCost(r.positionClass, unit_record::byteAt(record, o.positionClass + 1));
    return cost;
}

int32_t emphasisCost(const FrUnitFeature &l, const FrUnitFeature &r, const uint8_t *record,
                     const FrLayoutOffsets &o) {
    int32_t cost = 0;
    // This covers what positionCost overlooks: target 18 with unit 5 is free there, both being
    // final, but costs 4 here.
    if (isVowel(l) &&
        isEmphatic(l.positionClass) != isEmphatic(unit_record::byteAt(record, o.positionClass)))
        cost += 4;
    if (isVowel(r) &&
        isEmphatic(r.positionClass) != isEmphatic(unit_record::byteAt(record, o.positionClass + 1)))
        cost += 4;
    return cost;
}

int32_t melodyCost(const FrUnitFeature &l, const FrUnitFeature &r, const uint8_t *record,
                   const FrLayoutOffsets &o) {
    int32_t cost = 0;
    // Only the target's position decides whether the stricter final-syllable prices apply; the
    // unit's position is not consulted.
    if (isVowel(l))
        cost += sideMelodyCost(l.positionClass, l.melodyClass,
                               unit_record::byteAt(record, o.melodyClass));
    if (isVowel(r))
        cost += sideMelodyCost(r.positionClass, r.melodyClass,
                               unit_record::byteAt(record, o.melodyClass + 1));
    return cost;
}

int32_t forbidPosition(const FrUnitFeature &l, const FrUnitFeature &r, const uint8_t *record,
                       const FrLayoutOffsets &o) {
    auto fails = [&](const FrUnitFeature &f, int k) {
        // A vowel must agree with the unit on being final, in either direction.
        return isVowel(f) && isFinal(f.positionClass) !=
                                 isFinal(unit_record::byteAt(record, o.positionClass + k));
    };
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

int32_t forbidEmphasis(const FrUnitFeature &l, const FrUnitFeature &r, const uint8_t *record,
                       const FrLayoutOffsets &o) {
    auto fails = [&](const FrUnitFeature &f, int k) {
        // Unlike emphasisCost, this check applies to both phonemes, whether or not they are
        // vowels.
        return isEmphatic(f.positionClass) !=
               isEmphatic(unit_record::byteAt(record, o.positionClass + k));
    };
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

int32_t forbidMelody(const FrUnitFeature &l, const FrUnitFeature &r, const uint8_t *record,
                     const FrLayoutOffsets &o) {
    auto fails = [&](const FrUnitFeature &f, int k) {
        // The unit's position is needed as well, because a 17 or 18 there lifts the demand for
        // melody 5.
        return isVowel(f) &&
               sideMelodyFails(f.positionClass, unit_record::byteAt(record, o.positionClass + k),
                               f.melodyClass, unit_record::byteAt(record, o.melodyClass + k));
    };
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

} // namespace fr_rules

int32_t FrCostRules::neighbourMismatch(const DiphoneContext &d, const uint8_t *entry) const {
    return subcost::neighbourMismatch(d, unit_record::recordOf(entry), o.contextPhoneme);
}

int32_t FrCostRules::contextCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const FrUnitFeature &l = leftOf(d), &r = rightOf(d);
    // Only position and melody enter this unweighted measure; context class and neighbours do not.
    return subcost::pairDiffers(l.positionClass, r.positionClass, record, o.positionClass) +
           subcost::pairDiffers(l.melodyClass, r.melodyClass, record, o.melodyClass);
}

int32_t FrCostRules::weightedCost(const DiphoneContext &d, const uint8_t *entry) const {
    // Position and emphasis costs are summed first and share coefPS, so one cannot be weighted
    // without the other.
    const uint8_t *record = unit_record::recordOf(entry);
    const FrUnitFeature &l = leftOf(d), &r = rightOf(d);
    // Wrapping arithmetic: sums that leave the 32-bit range are left unspecified.
    uint32_t position = static_cast<uint32_t>(fr_rules::positionCost(l, r, record, o) +
                                              fr_rules::emphasisCost(l, r, record, o));
    uint32_t melody = static_cast<uint32_t>(fr_rules::melodyCost(l, r, record, o));
    uint32_t context =
        static_cast<uint32_t>(subcost::contextClassCost(l, r, record, o.contextClass));
    return static_cast<int32_t>(position * static_cast<uint32_t>(weights->coefPS) +
                                melody * static_cast<uint32_t>(weights->coefTM) +
                                context * static_cast<uint32_t>(weights->coefAD));
}

void FrCostRules::setJoinData(const DiphoneContext &d, UnitCandidate &candidate) const {
    // French subtracts from emphasis 2 on.
    joinData(leftOf(d).emphasis, o.leftJoin, o.rightJoin, 2, candidate);
}

int32_t FrCostFunction::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const FrUnitFeature &l = leftOf(d), &r = rightOf(d);
    // Each check gives 0 or 1, so the result is the number of broken rules, 0 to 3.
    return fr_rules::forbidPosition(l, r, record, o) + fr_rules::forbidEmphasis(l, r, record, o) +
           fr_rules::forbidMelody(l, r, record, o);
}

int32_t FrCostFunctionSnf::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    // These casts are unchecked: both features must have been created by FrFeatureExtractorSnf, so
    // this cost function has to be paired with that extractor.
    const auto &l = static_cast<const FrUnitFeatureSnf &>(*d.leftFeature);
    const auto &r = static_cast<const FrUnitFeatureSnf &>(*d.rightFeature);
    return fr_rules::forbidPosition(l, r, record, o) + fr_rules::forbidEmphasis(l, r, record, o) +
           fr_rules::forbidMelody(l, r, record, o) +
           subcost::forbidMetaValue(l, r, record, o.leftJoin);
}

} // namespace tessivane
