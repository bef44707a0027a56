#pragma once
// The German and Spanish cost models. Both keep the syllable class and break value of each
// syllable and compute no context class; they differ in the melody classes, the break rule and
// the neighbour test. Records: "DE2"/"SNF_DE1" and "ES1"/"SNF_ES1", placed alike.
#include "modules/select/cost_model.h"
#include "modules/select/unit_features.h"

namespace tessivane {

// Record offsets of the left value of each pair (the right value follows it).
struct DeEsLayoutOffsets {
    int positionClass, syllableClass, melodyClass, breakValue, leftJoin, contextPhoneme, stride;
};
constexpr DeEsLayoutOffsets DE_ES_LEGACY_OFFSETS{4, 6, 8, 10, 12, 14, 24};
constexpr DeEsLayoutOffsets DE_ES_SNF_OFFSETS{12, 14, 16, 18, 20, 22, 32};

class DeFeatureExtractor : public FeatureExtractor {
public:
    using FeatureExtractor::FeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
    // The low byte of the melody code (-1 without a MEL item).
    int8_t computeMelodyClass(int16_t melCode, int16_t footValue, bool isLastSyllableOfWord,
                              bool isInLastWord) const override;
};

class DeFeatureExtractorSnf final : public DeFeatureExtractor {
public:
    using DeFeatureExtractor::DeFeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
};

class EsFeatureExtractor : public FeatureExtractor {
public:
    using FeatureExtractor::FeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
    int8_t computeMelodyClass(int16_t melCode, int16_t footValue, bool isLastSyllableOfWord,
                              bool isInLastWord) const override;
};

class EsFeatureExtractorSnf final : public EsFeatureExtractor {
public:
    using EsFeatureExtractor::EsFeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
};

// De and Es unit features have the same fields; the rules take the common base.
namespace de_rules {
int32_t positionCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                     const uint8_t *record, const DeEsLayoutOffsets &o);
int32_t melodyCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                   const uint8_t *record, const DeEsLayoutOffsets &o);
int32_t breakCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r, const uint8_t *record,
                  const DeEsLayoutOffsets &o);
int32_t forbidPosition(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                       const uint8_t *record, const DeEsLayoutOffsets &o);
int32_t forbidMelody(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                     const uint8_t *record, const DeEsLayoutOffsets &o);
int32_t forbidBreak(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                    const uint8_t *record, const DeEsLayoutOffsets &o);
} // namespace de_rules

namespace es_rules {
int32_t positionCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                     const uint8_t *record, const DeEsLayoutOffsets &o);
int32_t melodyCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                   const uint8_t *record, const DeEsLayoutOffsets &o);
int32_t featureMismatchCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                            const uint8_t *record, const DeEsLayoutOffsets &o);
int32_t forbidPosition(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                       const uint8_t *record, const DeEsLayoutOffsets &o);
int32_t forbidMelody(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                     const uint8_t *record, const DeEsLayoutOffsets &o);
int32_t forbidFeatureMismatch(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                              const uint8_t *record, const DeEsLayoutOffsets &o);
} // namespace es_rules

// What German and Spanish share: the stride, the join data and the feature terms of the
// context cost.
class DeEsCostRules : public LayoutCostFunction<LanguageUnitFeature, DeEsLayoutOffsets> {
public:
    DeEsCostRules(const CostWeights *weights, const PhonemeList *phonemes,
                  const DeEsLayoutOffsets &offsets)
        : LayoutCostFunction(weights, phonemes, offsets) {}
    void setJoinData(const DiphoneContext &, UnitCandidate &candidate) const override;

protected:
    // positionClass, syllableClass, melodyClass and breakValue against the record.
    int32_t featureTerms(const DiphoneContext &, const uint8_t *record) const;
};

class DeCostRules : public DeEsCostRules {
public:
    DeCostRules(const CostWeights *weights, const PhonemeList *phonemes,
                const DeEsLayoutOffsets &offsets);
    int32_t neighbourMismatch(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t contextCost(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t weightedCost(const DiphoneContext &, const uint8_t *entry) const override;

protected:
    // Indices of the voice's "N.", "M." and "AR"; -1 when the voice lacks one.
    int32_t phonemeSyllabicN = -1, phonemeSyllabicM = -1, phonemeAr = -1;
};

class DeCostFunction final : public DeCostRules {
public:
    DeCostFunction(const CostWeights *weights, const PhonemeList *phonemes)
        : DeCostRules(weights, phonemes, DE_ES_LEGACY_OFFSETS) {}
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
};

class DeCostFunctionSnf final : public DeCostRules {
public:
    DeCostFunctionSnf(const CostWeights *weights, const PhonemeList *phonemes)
        : DeCostRules(weights, phonemes, DE_ES_SNF_OFFSETS) {}
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
};

class EsCostRules : public DeEsCostRules {
public:
    using DeEsCostRules::DeEsCostRules;
    int32_t neighbourMismatch(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t contextCost(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t weightedCost(const DiphoneContext &, const uint8_t *entry) const override;
};

class EsCostFunction final : public EsCostRules {
public:
    EsCostFunction(const CostWeights *weights, const PhonemeList *phonemes)
        : EsCostRules(weights, phonemes, DE_ES_LEGACY_OFFSETS) {}
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
};

class EsCostFunctionSnf final : public EsCostRules {
public:
    EsCostFunctionSnf(const CostWeights *weights, const PhonemeList *phonemes)
        : EsCostRules(weights, phonemes, DE_ES_SNF_OFFSETS) {}
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
};

} // namespace tessivane
