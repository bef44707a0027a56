#pragma once
// The English cost model, for British and American voices alike: SPC dictionaries use the
// legacy classes and the "GB4"/"US4" record layouts, SNF dictionaries the SNF classes and
// "SNF_GB1"/"SNF_US1". The extractor rewrites the syllables' foot values into accent codes
// before the targets are built.
#include "modules/select/cost_model.h"
#include "modules/select/unit_features.h"

namespace tessivane {

class EnFeatureExtractor : public FeatureExtractor {
public:
    using FeatureExtractor::FeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
    // Foot values become: 0 no accent, 1/2/3 before/at/after an accent, 4/5/6 around the last
    // accent of a word with a positive melody code, 7/8/9 the same for its last strong accent.
    void prepareGroup(GroupTargets &) override;
    int8_t computeMelodyClass(int16_t melCode, int16_t footValue, bool isLastSyllableOfWord,
                              bool isInLastWord) const override;
    int8_t computeContextClass(const GroupTargets &, int p) const override;
    int8_t computePositionClass(const GroupTargets &, int p,
                                bool isLastSyllableOfGroup) const override;
};

class EnFeatureExtractorSnf final : public EnFeatureExtractor {
public:
    using EnFeatureExtractor::EnFeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
};

// Record offsets of the left value of each pair the English rules read (the right value
// follows it).
struct EnLayoutOffsets {
    int contextClass, positionClass, breakValue, melodyClass, footValue, leftJoin, contextPhoneme,
        stride;
};
constexpr EnLayoutOffsets EN_LEGACY_OFFSETS{4, 6, 8, 10, 12, 14, 16, 28};
constexpr EnLayoutOffsets EN_SNF_OFFSETS{12, 14, 16, 18, 20, 22, 24, 36};

// Context-class codes that combine two classes (byte values): 6 with 12, 6 with 13.
constexpr uint8_t EN_CONTEXT_6_12 = 198;
constexpr uint8_t EN_CONTEXT_6_13 = 214;

// The English sub-costs and checks over the diphone's two targets and one unit record.
namespace en_rules {
// leftIsStop: the left phoneme is "t" or "d".
int32_t junctionCost(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                     const EnLayoutOffsets &o, bool leftIsStop);
int32_t footCost(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                 const EnLayoutOffsets &o);
int32_t melodyCost(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                   const EnLayoutOffsets &o);
int32_t breakCost(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                  const EnLayoutOffsets &o);
int32_t contextClassCost(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                         const EnLayoutOffsets &o);
int32_t forbidFoot(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                   const EnLayoutOffsets &o);
int32_t forbidMelody(const EnUnitFeature &l, const EnUnitFeature &r, const uint8_t *record,
                     const EnLayoutOffsets &o);
} // namespace en_rules

// Everything but filterCost, at the offsets of one layout.
class EnCostRules : public LayoutCostFunction<EnUnitFeature, EnLayoutOffsets> {
public:
    EnCostRules(const CostWeights *weights, const PhonemeList *phonemes,
                const EnLayoutOffsets &offsets);

    int32_t neighbourMismatch(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t contextCost(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t weightedCost(const DiphoneContext &, const uint8_t *entry) const override;
    void setJoinData(const DiphoneContext &, UnitCandidate &candidate) const override;

protected:
    // Indices of the voice's "n", "ng", "h", "t" and "d"; -1 when the voice lacks one.
    int32_t phonemeN = -1, phonemeNg = -1, phonemeH = -1, phonemeT = -1, phonemeD = -1;
};

class EnCostFunction final : public EnCostRules {
public:
    EnCostFunction(const CostWeights *weights, const PhonemeList *phonemes)
        : EnCostRules(weights, phonemes, EN_LEGACY_OFFSETS) {}
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
};

class EnCostFunctionSnf final : public EnCostRules {
public:
    EnCostFunctionSnf(const CostWeights *weights, const PhonemeList *phonemes)
        : EnCostRules(weights, phonemes, EN_SNF_OFFSETS) {}
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
};

} // namespace tessivane
