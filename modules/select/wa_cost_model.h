#pragma once
// The Wolof, Fula, Bambara, Hausa and Zarma cost models. Wolof, Bambara, Hausa and Zarma share a
// syllable weight that tells long vowels (a doubled vowel letter) from short ones, and context
// classes for geminate consonants and consonants after a subclass-5 consonant; each brings its
// melody table, its context rules and its record placement. Fula takes the Portuguese layout,
// melody rule and cost function (nl_pt_sw_cost_model.h) with the Wolof context classes.
// Records: "WO1"/"SNF_WO1", "FF1"/"SNF_FF1", "BM1"/"SNF_BM1", "HA1"/"SNF_HA1", "DJE1"/"SNF_DJE1".
#include <new>

#include "modules/select/cost_model.h"
#include "modules/select/nl_pt_sw_cost_model.h"
#include "modules/select/unit_features.h"

namespace tessivane {

// Record offsets of the left value of each pair (the right value follows it); -1 for a feature
// the layout lacks.
struct WaLayoutOffsets {
    int contextClass, positionClass, syllableClass, breakValue, footValue, melodyClass, leftJoin,
        contextPhoneme, stride;
};
constexpr WaLayoutOffsets WO_LEGACY_OFFSETS{4, 6, 8, 10, -1, 12, 14, 16, 28};
constexpr WaLayoutOffsets WO_SNF_OFFSETS{12, 14, 16, 18, -1, 20, 22, 24, 36};
constexpr WaLayoutOffsets BM_HA_LEGACY_OFFSETS{4, 6, 8, -1, 10, 12, 14, 16, 28};
constexpr WaLayoutOffsets BM_HA_SNF_OFFSETS{12, 14, 16, -1, 18, 20, 22, 24, 36};
constexpr WaLayoutOffsets DJE_LEGACY_OFFSETS{4, 6, 8, 10, 12, 14, 16, 18, 28};
constexpr WaLayoutOffsets DJE_SNF_OFFSETS{12, 14, 16, 18, 20, 22, 24, 26, 36};

enum class WaLanguage { Wolof, Bambara, Hausa, Zarma };

namespace wa_rules {
// Context class of Wolof and Fula: 4 for a geminate consonant, 5 for a plain consonant ending
// its word, else 0.
int8_t wolofContextClass(const GroupTargets &, int p);
int8_t bambaraContextClass(const GroupTargets &, int p);
int8_t hausaContextClass(const GroupTargets &, int p);
int8_t zarmaContextClass(const GroupTargets &, int p);
int8_t wolofMelodyClass(int16_t melCode, bool isInLastWord);
// The melody table of Bambara, Hausa and Zarma.
int8_t bambaraMelodyClass(int16_t melCode, bool isInLastWord);
} // namespace wa_rules

// The target rules of Wolof, Bambara, Hausa and Zarma.
class WaFeatureExtractor : public FeatureExtractor {
public:
    WaFeatureExtractor(ProcessingModule *owner, WaLanguage language)
        : FeatureExtractor(owner), language(language) {}
    int8_t computeMelodyClass(int16_t melCode, int16_t footValue, bool isLastSyllableOfWord,
                              bool isInLastWord) const override;
    int8_t computeContextClass(const GroupTargets &, int p) const override;
    // The syllable weight: 2 for a short open syllable, 5 for a long one (a vowel label whose
    // first two characters are equal), one more for a coda consonant, 4 for a short syllable
    // closed by two consonants, 72 with a polyfiller.
    void checkPhonemeType(const PhoItem &pho, int q, int &b) const override;

protected:
    const WaLanguage language;
};

// One cost function per language and layout; the language picks the terms of the sums.
class WaCostFunction : public LayoutCostFunction<LanguageUnitFeature, WaLayoutOffsets> {
public:
    WaCostFunction(const CostWeights *weights, const PhonemeList *phonemes, WaLanguage language,
                   bool snf);
    void setJoinData(const DiphoneContext &, UnitCandidate &candidate) const override;
    int32_t neighbourMismatch(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t contextCost(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t weightedCost(const DiphoneContext &, const uint8_t *entry) const override;
    int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const override;
    const WaLayoutOffsets &offsets() const { return o; }

private:
    const WaLanguage language;
    const bool snf;
};

#define TESSIVANE_WA_CLASSES(Prefix, Language)                                                     \
    class Prefix##FeatureExtractor : public WaFeatureExtractor {                                   \
    public:                                                                                        \
        explicit Prefix##FeatureExtractor(ProcessingModule *owner)                                 \
            : WaFeatureExtractor(owner, WaLanguage::Language) {}                                   \
        std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override {        \
            return newUnitFeature<Prefix##UnitFeature>(pho);                                       \
        }                                                                                          \
    };                                                                                             \
    class Prefix##FeatureExtractorSnf final : public Prefix##FeatureExtractor {                    \
    public:                                                                                        \
        using Prefix##FeatureExtractor::Prefix##FeatureExtractor;                                  \
        std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override {        \
            return newUnitFeature<Prefix##UnitFeatureSnf>(pho);                                    \
        }                                                                                          \
    };                                                                                             \
    class Prefix##CostFunction final : public WaCostFunction {                                     \
    public:                                                                                        \
        Prefix##CostFunction(const CostWeights *weights, const PhonemeList *phonemes)              \
            : WaCostFunction(weights, phonemes, WaLanguage::Language, false) {}                    \
    };                                                                                             \
    class Prefix##CostFunctionSnf final : public WaCostFunction {                                  \
    public:                                                                                        \
        Prefix##CostFunctionSnf(const CostWeights *weights, const PhonemeList *phonemes)           \
            : WaCostFunction(weights, phonemes, WaLanguage::Language, true) {}                     \
    };
TESSIVANE_WA_CLASSES(Wo, Wolof)
TESSIVANE_WA_CLASSES(Bm, Bambara)
TESSIVANE_WA_CLASSES(Ha, Hausa)
TESSIVANE_WA_CLASSES(Dje, Zarma)
#undef TESSIVANE_WA_CLASSES

// Fula: the shared melody rule of Dutch, Portuguese and Swahili, the Wolof context classes, the
// framework's syllable byte.
class FfFeatureExtractor : public NlPtSwFeatureExtractor {
public:
    using NlPtSwFeatureExtractor::NlPtSwFeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override {
        return newUnitFeature<FfUnitFeature>(pho);
    }
    int8_t computeContextClass(const GroupTargets &t, int p) const override {
        return wa_rules::wolofContextClass(t, p);
    }
};

class FfFeatureExtractorSnf final : public FfFeatureExtractor {
public:
    using FfFeatureExtractor::FfFeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override {
        return newUnitFeature<FfUnitFeatureSnf>(pho);
    }
};

class FfCostFunction final : public NlPtSwCostFunction {
public:
    FfCostFunction(const CostWeights *weights, const PhonemeList *phonemes)
        : NlPtSwCostFunction(weights, phonemes, NlPtSwLanguage::Fula, false) {}
};

class FfCostFunctionSnf final : public NlPtSwCostFunction {
public:
    FfCostFunctionSnf(const CostWeights *weights, const PhonemeList *phonemes)
        : NlPtSwCostFunction(weights, phonemes, NlPtSwLanguage::Fula, true) {}
};

} // namespace tessivane
