#pragma once
// The Japanese cost model: the smallest target (melody and position classes, break value,
// emphasis), no context class, and a closure cost: after "cl", the phoneme that follows the
// diphone and the unit's recorded right neighbour must agree on being a fricative.
// Records: "JA1" and "SNF_JA1".
#include "modules/select/cost_model.h"
#include "modules/select/unit_features.h"

namespace tessivane {

// Record offsets of the left value of each pair (the right value follows it).
struct JaLayoutOffsets {
    int positionClass, breakValue, melodyClass, leftJoin, contextPhoneme, stride;
};
constexpr JaLayoutOffsets JA_LEGACY_OFFSETS{4, 6, 8, 10, 12, 24};
constexpr JaLayoutOffsets JA_SNF_OFFSETS{12, 14, 16, 18, 20, 32};

class JaFeatureExtractor : public FeatureExtractor {
public:
    using FeatureExtractor::FeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
    // Code 0 gives 1, code 1 gives 2, any other 1 in the group's last word and 0 elsewhere.
    int8_t computeMelodyClass(int16_t melCode, int16_t footValue, bool isLastSyllableOfWord,
                              bool isInLastWord) const override;
};

class JaFeatureExtractorSnf final : public JaFeatureExtractor {
public:
    using JaFeatureExtractor::JaFeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
};

namespace ja_rules {
int32_t positionCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                     const uint8_t *record, const JaLayoutOffsets &o);
int32_t breakCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r, const uint8_t *record,
                  const JaLayoutOffsets &o);
int32_t forbidBreak(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                    const uint8_t *record, const JaLayoutOffsets &o);
} // namespace ja_rules

// Both layouts' cost function; the SNF one adds the meta-value check.
class JaCostRules : public LayoutCostFunction<LanguageUnitFeature, JaLayoutOffsets> {
public:
    JaCostRules(const CostWeights *weights, const PhonemeList *phonemes, bool snf);
    void setJoinData(const DiphoneContext &, UnitCandidate &candidate) const override;
    int32_t neighbourMismatch(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t contextCost(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t weightedCost(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
    // 3 when the right phoneme is "cl" and exactly one of the next phoneme and the unit's
    // recorded right neighbour is a fricative, else 0.
    int32_t closureCost(const DiphoneContext &, const uint8_t *entry) const;

private:
    bool isFricative(int index) const;
    const bool snf;
    // Indices of the voice's "cl", then of its fricatives "f", "v", "s", "z" and "sh"; -1 when
    // the voice lacks one.
    int32_t phonemeCl = -1;
    int32_t fricatives[5] = {-1, -1, -1, -1, -1};
};

class JaCostFunction final : public JaCostRules {
public:
    JaCostFunction(const CostWeights *weights, const PhonemeList *phonemes)
        : JaCostRules(weights, phonemes, false) {}
};

class JaCostFunctionSnf final : public JaCostRules {
public:
    JaCostFunctionSnf(const CostWeights *weights, const PhonemeList *phonemes)
        : JaCostRules(weights, phonemes, true) {}
};

} // namespace tessivane
