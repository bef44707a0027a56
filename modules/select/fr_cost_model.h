#pragma once
// The French cost model: SPC dictionaries use the legacy classes and the "FR4" record layout,
// SNF dictionaries the SNF classes and "SNF_FR2"; both apply the same rules at their layout's
// offsets, and the SNF classes also compare the polyfiller meta value.
#include "modules/select/cost_model.h"
#include "modules/select/unit_features.h"

namespace tessivane {

class FrFeatureExtractor : public FeatureExtractor {
public:
    using FeatureExtractor::FeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
    int8_t computeMelodyClass(int16_t melCode, int16_t footValue, bool isLastSyllableOfWord,
                              bool isInLastWord) const override;
    int8_t computeContextClass(const GroupTargets &, int p) const override;
    int8_t computePositionClass(const GroupTargets &, int p,
                                bool isLastSyllableOfGroup) const override;
};

class FrFeatureExtractorSnf final : public FrFeatureExtractor {
public:
    using FrFeatureExtractor::FrFeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
};

// Where a French layout keeps the values the rules read (record offsets of the left value).
struct FrLayoutOffsets {
    int contextClass, positionClass, melodyClass, leftJoin, rightJoin, contextPhoneme, stride;
};
constexpr FrLayoutOffsets FR4_OFFSETS{4, 6, 8, 10, 12, 13, 24};
constexpr FrLayoutOffsets SNF_FR2_OFFSETS{12, 14, 16, 18, 19, 20, 32};

// The French rules, each over the diphone's two targets and one unit record. Only vowels
// (class 2) count in the position and melody rules; emphasis looks at every phoneme.
namespace fr_rules {
int32_t positionCost(const FrUnitFeature &l, const FrUnitFeature &r, const uint8_t *record,
                     const FrLayoutOffsets &o);
int32_t emphasisCost(const FrUnitFeature &l, const FrUnitFeature &r, const uint8_t *record,
                     const FrLayoutOffsets &o);
int32_t melodyCost(const FrUnitFeature &l, const FrUnitFeature &r, const uint8_t *record,
                   const FrLayoutOffsets &o);
int32_t forbidPosition(const FrUnitFeature &l, const FrUnitFeature &r, const uint8_t *record,
                       const FrLayoutOffsets &o);
int32_t forbidEmphasis(const FrUnitFeature &l, const FrUnitFeature &r, const uint8_t *record,
                       const FrLayoutOffsets &o);
int32_t forbidMelody(const FrUnitFeature &l, const FrUnitFeature &r, const uint8_t *record,
                     const FrLayoutOffsets &o);
} // namespace fr_rules

// Everything but filterCost, at the offsets of one layout.
class FrCostRules : public LayoutCostFunction<FrUnitFeature, FrLayoutOffsets> {
public:
    FrCostRules(const CostWeights *weights, const PhonemeList *phonemes,
                const FrLayoutOffsets &offsets)
        : LayoutCostFunction(weights, phonemes, offsets) {}

    int32_t neighbourMismatch(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t contextCost(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t weightedCost(const DiphoneContext &, const uint8_t *entry) const override;
    void setJoinData(const DiphoneContext &, UnitCandidate &candidate) const override;

protected:
};

class FrCostFunctionBase : public FrCostRules {
public:
    FrCostFunctionBase(const CostWeights *weights, const PhonemeList *phonemes)
        : FrCostRules(weights, phonemes, FR4_OFFSETS) {}
};

class FrCostFunction final : public FrCostFunctionBase {
public:
    using FrCostFunctionBase::FrCostFunctionBase;
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
};

class FrCostFunctionSnfBase : public FrCostRules {
public:
    FrCostFunctionSnfBase(const CostWeights *weights, const PhonemeList *phonemes)
        : FrCostRules(weights, phonemes, SNF_FR2_OFFSETS) {}
};

class FrCostFunctionSnf final : public FrCostFunctionSnfBase {
public:
    using FrCostFunctionSnfBase::FrCostFunctionSnfBase;
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
};

} // namespace tessivane
