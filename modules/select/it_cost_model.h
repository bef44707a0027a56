#pragma once
// The Italian cost model: the Spanish melody classes, melody rule and break-value terms, plus
// context classes that mark geminate consonants and a neighbour test that knows "r". Records:
// "IT1" and "SNF_IT1".
#include "modules/select/de_es_cost_model.h"

namespace tessivane {

// Record offsets of the Italian layouts: the Spanish-shaped part, then the context classes.
struct ItLayoutOffsets {
    DeEsLayoutOffsets shared;
    int contextClass;
};
constexpr ItLayoutOffsets IT_LEGACY_OFFSETS{{6, 8, 12, 10, 14, 16, 28}, 4};
constexpr ItLayoutOffsets IT_SNF_OFFSETS{{14, 16, 20, 18, 22, 24, 36}, 12};

class ItFeatureExtractor : public EsFeatureExtractor {
public:
    using EsFeatureExtractor::EsFeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
    // 4 or 5 for a geminate consonant (5 for the affricates), 11 for a consonant before a
    // consonant of the next word, 10 for a vowel before a geminate, 3 for a vowel after "n".
    int8_t computeContextClass(const GroupTargets &, int p) const override;
};

class ItFeatureExtractorSnf final : public ItFeatureExtractor {
public:
    using ItFeatureExtractor::ItFeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
};

namespace it_rules {
int32_t contextClassCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                         const uint8_t *record, int offset);
int32_t syllableCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                     const uint8_t *record, int offset);
int32_t forbidContext(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                      const uint8_t *record, int offset);
} // namespace it_rules

class ItCostRules : public DeEsCostRules {
public:
    ItCostRules(const CostWeights *weights, const PhonemeList *phonemes,
                const ItLayoutOffsets &offsets);
    int32_t neighbourMismatch(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t contextCost(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t weightedCost(const DiphoneContext &, const uint8_t *entry) const override;

protected:
    // The checks both layouts share.
    int32_t commonFilter(const DiphoneContext &, const uint8_t *record) const;
    const int contextOffset;
    // Index of the voice's "r"; -1 when the voice lacks it.
    int32_t phonemeR = -1;
};

class ItCostFunction final : public ItCostRules {
public:
    ItCostFunction(const CostWeights *weights, const PhonemeList *phonemes)
        : ItCostRules(weights, phonemes, IT_LEGACY_OFFSETS) {}
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
};

class ItCostFunctionSnf final : public ItCostRules {
public:
    ItCostFunctionSnf(const CostWeights *weights, const PhonemeList *phonemes)
        : ItCostRules(weights, phonemes, IT_SNF_OFFSETS) {}
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
};

} // namespace tessivane
