#pragma once
// The unit feature classes of the languages whose cost rules build on the shared sub-costs:
// each keeps its language's subset of the eight target features (the others stay at their
// defaults: bytes and 16-bit values -1 but emphasis 0, meta value 0) and describes the kept
// values as text. The SNF class of each language also keeps the meta value.
#include "modules/select/cost_model.h"

namespace tessivane {

// Bit (1 << feature number) for each kept feature.
constexpr uint32_t keeps(std::initializer_list<int> features) {
    uint32_t mask = 0;
    for (int f : features)
        mask |= 1u << f;
    return mask;
}

// What one language's classes keep and print.
struct UnitFeatureKind {
    const char *prefix;
    uint32_t kept;     // kept features, legacy class
    int printed[7];    // feature numbers in text order, ended by -1
    bool breakLowBits; // the Dutch break value: the low four bits of the value's first byte
};

class LanguageUnitFeature : public UnitFeature {
public:
    LanguageUnitFeature(const PhoItem *phoItem, const UnitFeatureKind &kind, bool snf)
        : UnitFeature(phoItem), kind(kind), snf(snf) {}
    // "%2d" per printed value, separated by blanks, then "%08x" of the meta value for SNF;
    // at most 20 characters (32 for SNF).
    std::string describe() const override;
    void setFeature(int index, const void *value) override;
    bool keepsFeature(int index) const {
        return index == TARGET_META_VALUE ? snf : (kind.kept >> index) & 1;
    }

    int8_t melodyClass = -1;
    int8_t contextClass = -1;
    int8_t positionClass = -1;
    int8_t syllableClass = -1;
    int16_t breakValue = -1;
    int16_t footValue = -1;
    int16_t emphasis = 0;
    uint32_t metaValue = 0;

private:
    const UnitFeatureKind &kind;
    const bool snf;
};

#define TESSIVANE_UNIT_FEATURE_LANGUAGES(X)                                                        \
    X(Fr) X(En) X(De) X(Es) X(It) X(Nl) X(Pt) X(Ar) X(Wo) X(Ff) X(Bm) X(Ha) X(Dje) X(Ja) X(Sw)

#define TESSIVANE_DECLARE_UNIT_FEATURES(Prefix)                                                    \
    extern const UnitFeatureKind Prefix##FeatureKind;                                              \
    class Prefix##UnitFeature : public LanguageUnitFeature {                                       \
    public:                                                                                        \
        explicit Prefix##UnitFeature(const PhoItem *phoItem, bool snf = false)                     \
            : LanguageUnitFeature(phoItem, Prefix##FeatureKind, snf) {}                            \
    };                                                                                             \
    class Prefix##UnitFeatureSnf final : public Prefix##UnitFeature {                              \
    public:                                                                                        \
        explicit Prefix##UnitFeatureSnf(const PhoItem *phoItem)                                    \
            : Prefix##UnitFeature(phoItem, true) {}                                                \
    };
TESSIVANE_UNIT_FEATURE_LANGUAGES(TESSIVANE_DECLARE_UNIT_FEATURES)
#undef TESSIVANE_DECLARE_UNIT_FEATURES

} // namespace tessivane
