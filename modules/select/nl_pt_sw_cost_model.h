#pragma once
// The Dutch, Portuguese and Swahili cost models. The three share one record layout, one melody
// rule, the shared neighbour test and join data; they differ in their context classes, and Dutch
// has its own context-class and position sub-costs and context-class check. Fula keeps the same
// layout, melody rule and cost function with fewer terms (wa_cost_model.h).
// Records: "NL1"/"SNF_NL1", "PT1"/"SNF_PT1" and "SW1"/"SNF_SW1", placed alike.
#include "modules/select/cost_model.h"
#include "modules/select/unit_features.h"

namespace tessivane {

// Record offsets of the left value of each pair (the right value follows it).
struct NlPtSwLayoutOffsets {
    int contextClass, positionClass, breakValue, melodyClass, leftJoin, contextPhoneme, stride;
};
constexpr NlPtSwLayoutOffsets NL_PT_SW_LEGACY_OFFSETS{4, 6, 8, 10, 12, 14, 24};
constexpr NlPtSwLayoutOffsets NL_PT_SW_SNF_OFFSETS{12, 14, 16, 18, 20, 22, 32};

// The melody rule the three share: codes 3 and 4 keep their value, 5 gives 1, any other code 1
// in the group's last word and 0 elsewhere.
class NlPtSwFeatureExtractor : public FeatureExtractor {
public:
    using FeatureExtractor::FeatureExtractor;
    int8_t computeMelodyClass(int16_t melCode, int16_t footValue, bool isLastSyllableOfWord,
                              bool isInLastWord) const override;
};

#define TESSIVANE_NL_PT_SW_EXTRACTORS(Prefix)                                                      \
    class Prefix##FeatureExtractor : public NlPtSwFeatureExtractor {                               \
    public:                                                                                        \
        using NlPtSwFeatureExtractor::NlPtSwFeatureExtractor;                                      \
        std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;         \
        int8_t computeContextClass(const GroupTargets &, int p) const override;                    \
    };                                                                                             \
    class Prefix##FeatureExtractorSnf final : public Prefix##FeatureExtractor {                    \
    public:                                                                                        \
        using Prefix##FeatureExtractor::Prefix##FeatureExtractor;                                  \
        std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;         \
    };
TESSIVANE_NL_PT_SW_EXTRACTORS(Nl)
TESSIVANE_NL_PT_SW_EXTRACTORS(Pt)
TESSIVANE_NL_PT_SW_EXTRACTORS(Sw)
#undef TESSIVANE_NL_PT_SW_EXTRACTORS

// A consonant of subclass 1 that follows neither a phoneme of subclass 5 nor its own phoneme and
// ends its word (or the group): context class 5 of Swahili, Wolof and Fula.
bool isWordFinalPlainConsonant(const GroupTargets &, int p);

namespace nl_rules {
int32_t contextClassCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                         const uint8_t *record, const NlPtSwLayoutOffsets &o);
int32_t positionCost(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                     const uint8_t *record, const NlPtSwLayoutOffsets &o);
int32_t forbidContext(const LanguageUnitFeature &l, const LanguageUnitFeature &r,
                      const uint8_t *record, const NlPtSwLayoutOffsets &o);
} // namespace nl_rules

enum class NlPtSwLanguage { Dutch, Portuguese, Swahili, Fula };

// One cost function per language and layout; the language picks the sub-costs and checks.
class NlPtSwCostFunction : public LayoutCostFunction<LanguageUnitFeature, NlPtSwLayoutOffsets> {
public:
    NlPtSwCostFunction(const CostWeights *weights, const PhonemeList *phonemes,
                       NlPtSwLanguage language, bool snf)
        : LayoutCostFunction(weights, phonemes,
                             snf ? NL_PT_SW_SNF_OFFSETS : NL_PT_SW_LEGACY_OFFSETS),
          language(language), snf(snf) {}
    void setJoinData(const DiphoneContext &, UnitCandidate &candidate) const override;
    int32_t neighbourMismatch(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t contextCost(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t weightedCost(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;

private:
    const NlPtSwLanguage language;
    const bool snf;
};

#define TESSIVANE_NL_PT_SW_COSTS(Prefix, Language)                                                 \
    class Prefix##CostFunction final : public NlPtSwCostFunction {                                 \
    public:                                                                                        \
        Prefix##CostFunction(const CostWeights *weights, const PhonemeList *phonemes)              \
            : NlPtSwCostFunction(weights, phonemes, NlPtSwLanguage::Language, false) {}            \
    };                                                                                             \
    class Prefix##CostFunctionSnf final : public NlPtSwCostFunction {                              \
    public:                                                                                        \
        Prefix##CostFunctionSnf(const CostWeights *weights, const PhonemeList *phonemes)           \
            : NlPtSwCostFunction(weights, phonemes, NlPtSwLanguage::Language, true) {}             \
    };
TESSIVANE_NL_PT_SW_COSTS(Nl, Dutch)
TESSIVANE_NL_PT_SW_COSTS(Pt, Portuguese)
TESSIVANE_NL_PT_SW_COSTS(Sw, Swahili)
#undef TESSIVANE_NL_PT_SW_COSTS

} // namespace tessivane
