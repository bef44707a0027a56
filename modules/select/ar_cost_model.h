#pragma once
// The Arabic cost model: a syllable weight of its own (open against closed, short against long
// vowels), a context class for vowels next to "v", "V", "p" and "P", a neighbour test that knows
// "r" and "H", and no side join costs. Records: "AR5" and "SNF_AR2", placed alike.
#include "modules/select/cost_model.h"
#include "modules/select/unit_features.h"

namespace tessivane {

// Record offsets of the left value of each pair (the right value follows it).
struct ArLayoutOffsets {
    int contextClass, positionClass, syllableClass, breakValue, melodyClass, leftJoin,
        contextPhoneme, stride;
};
constexpr ArLayoutOffsets AR_LEGACY_OFFSETS{4, 6, 8, 10, 12, 14, 16, 28};
constexpr ArLayoutOffsets AR_SNF_OFFSETS{12, 14, 16, 18, 20, 22, 24, 36};

class ArFeatureExtractor : public FeatureExtractor {
public:
    using FeatureExtractor::FeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
    int8_t computeMelodyClass(int16_t melCode, int16_t footValue, bool isLastSyllableOfWord,
                              bool isInLastWord) const override;
    // 9 for a vowel next to "v", "V", "p" or "P" in its word, else 0.
    int8_t computeContextClass(const GroupTargets &, int p) const override;
    // The syllable weight: one per phoneme of a class other than 0, doubled plus one by a
    // label beginning with one of "AUIC".
    void checkPhonemeType(const PhoItem &pho, int q, int &b) const override;
};

class ArFeatureExtractorSnf final : public ArFeatureExtractor {
public:
    using ArFeatureExtractor::ArFeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
};

namespace ar_rules {
int32_t syllableCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                     const uint8_t *record, const ArLayoutOffsets &o);
int32_t positionCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                     const uint8_t *record, const ArLayoutOffsets &o);
int32_t breakCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r, const uint8_t *record,
                  const ArLayoutOffsets &o);
int32_t forbidPosition(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                       const uint8_t *record, const ArLayoutOffsets &o);
int32_t forbidSyllable(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                       const uint8_t *record, const ArLayoutOffsets &o);
int32_t forbidBreak(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                    const uint8_t *record, const ArLayoutOffsets &o);
} // namespace ar_rules

class ArCostRules : public LayoutCostFunction<LanguageUnitFeature, ArLayoutOffsets> {
public:
    ArCostRules(const CostWeights *weights, const PhonemeList *phonemes,
                const ArLayoutOffsets &offsets);
    int32_t neighbourMismatch(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t contextCost(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t weightedCost(const DiphoneContext &, const uint8_t *entry) const override;
    // The join class bytes copied whole; both side join costs 0.
    void setJoinData(const DiphoneContext &, UnitCandidate &candidate) const override;

protected:
    // The checks both layouts share.
    int32_t commonFilter(const DiphoneContext &, const uint8_t *record) const;
    // Indices of the voice's "r" and "H"; -1 when the voice lacks one.
    int32_t phonemeR = -1, phonemeH = -1;
};

class ArCostFunction final : public ArCostRules {
public:
    ArCostFunction(const CostWeights *weights, const PhonemeList *phonemes)
        : ArCostRules(weights, phonemes, AR_LEGACY_OFFSETS) {}
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
};

class ArCostFunctionSnf final : public ArCostRules {
public:
    ArCostFunctionSnf(const CostWeights *weights, const PhonemeList *phonemes)
        : ArCostRules(weights, phonemes, AR_SNF_OFFSETS) {}
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
};

} // namespace tessivane
