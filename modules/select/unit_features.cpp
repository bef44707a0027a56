/*
 * Holds what each language keeps and prints of the target features, and the two operations driven
 * by that table. Setting a feature first consults the language's mask and drops what is not kept,
 * so such a member stays at its default. Describing walks the language's print list and adds the
 * meta value for SNF objects.
 */
#include "modules/select/unit_features.h"

#include <cstdio>
#include <cstring>

namespace tessivane {

namespace {

// Short names keep a table row readable. The same numbers serve as bit positions in the kept mask
// and as entries of the print list; the meta value is absent because the snf flag, not the mask,
// decides about it.
constexpr int M = TARGET_MELODY_CLASS, P = TARGET_POSITION_CLASS, S = TARGET_SYLLABLE_CLASS,
              B = TARGET_BREAK_VALUE, F = TARGET_FOOT_VALUE, E = TARGET_EMPHASIS,
              C = TARGET_CONTEXT_CLASS;

} // namespace

// Each printed feature must also be in the mask, or the text would show its default of -1.
// Emphasis can be kept but is not printed.
const UnitFeatureKind FrFeatureKind{"Fr", keeps({M, P, C, E}), {C, P, M, -1}, false};
const UnitFeatureKind EnFeatureKind{"En", keeps({M, P, C, B, F, E}), {C, P, B, M, F, -1}, false};
const UnitFeatureKind DeFeatureKind{"De", keeps({M, P, S, B, E}), {P, S, M, B, -1}, false};
const UnitFeatureKind EsFeatureKind{"Es", keeps({M, P, S, B, E}), {P, S, M, B, -1}, false};
const UnitFeatureKind ItFeatureKind{"It", keeps({M, P, S, C, B, E}), {C, P, S, M, B, -1}, false};
const UnitFeatureKind WoFeatureKind{"Wo", keeps({M, P, S, C, B, E}), {C, P, S, B, M, -1}, false};
const UnitFeatureKind PtFeatureKind{"Pt", keeps({M, P, C, B, E}), {C, P, B, M, -1}, false};
const UnitFeatureKind NlFeatureKind{"Nl", keeps({M, P, C, B, E}), {C, P, B, M, -1}, true};
const UnitFeatureKind FfFeatureKind{"Ff", keeps({M, P, C, B, E}), {C, P, B, M, -1}, false};
const UnitFeatureKind SwFeatureKind{"Sw", keeps({M, P, C, B, E}), {C, P, B, M, -1}, false};
// Without E in the mask, emphasis stays 0 whatever is set.
const UnitFeatureKind ArFeatureKind{"Ar", keeps({M, P, S, C, B}), {C, P, S, B, M, -1}, false};
const UnitFeatureKind HaFeatureKind{"Ha", keeps({M, P, S, C, F, E}), {C, P, S, F, M, -1}, false};
const UnitFeatureKind BmFeatureKind{"Bm", keeps({M, P, S, C, F, E}), {C, P, S, F, M, -1}, false};
// Six features and the end mark fill all seven places of the print list.
const UnitFeatureKind DjeFeatureKind{
    "Dje", keeps({M, P, S, C, B, F, E}), {C, P, S, B, F, M, -1}, false};
const UnitFeatureKind JaFeatureKind{"Ja", keeps({M, P, B, E}), {P, B, M, -1}, false};

std::string LanguageUnitFeature::describe() const {
    char text[64] = {0};
    size_t used = 0;
    for (int k = 0; k < 7 && kind.printed[k] >= 0; ++k) {
        int value = 0;
        switch (kind.printed[k]) {
        case TARGET_MELODY_CLASS:
            value = melodyClass;
            break;
        case TARGET_POSITION_CLASS:
            value = positionClass;
            break;
        case TARGET_SYLLABLE_CLASS:
            value = syllableClass;
            break;
        case TARGET_BREAK_VALUE:
            value = breakValue;
            break;
        case TARGET_FOOT_VALUE:
            value = footValue;
            break;
        // Any number without a case of its own prints the context class, so a newly printed
        // feature needs a case above.
        default:
            value = contextClass;
            break;
        }
        // The first value has no leading blank: 0, 2 and -1 give " 0  2 -1". snprintf returns the
        // length it wanted, so used can pass the buffer's end and is checked before the next
        // write.
        used += static_cast<size_t>(
            std::snprintf(text + used, sizeof text - used, used ? " %2d" : "%2d", value));
        if (used >= sizeof text)
            break;
    }
    if (snf && used < sizeof text)
        std::snprintf(text + used, sizeof text - used, " %08x", metaValue);
    // Six two-character values take 17 characters, or 26 with the meta value, so this cuts only
    // wider numbers. The buffer starts zeroed, so shorter text already ends earlier.
    text[snf ? 32 : 20] = 0;
    return text;
}

void LanguageUnitFeature::setFeature(int index, const void *value) {
    // The range test comes first because keepsFeature uses the index as a shift count.
    if (index < 0 || index >= TARGET_FEATURE_COUNT)
        throwError(ERR_MISUSE);
    if (!keepsFeature(index))
        return;
    // The caller's value must supply as many bytes as the chosen case copies: one for the classes,
    // two for the 16-bit features and four for the meta value.
    switch (index) {
    case TARGET_MELODY_CLASS:
        std::memcpy(&melodyClass, value, 1);
        break;
    case TARGET_POSITION_CLASS:
        std::memcpy(&positionClass, value, 1);
        break;
    case TARGET_SYLLABLE_CLASS:
        std::memcpy(&syllableClass, value, 1);
        break;
    case TARGET_CONTEXT_CLASS:
        std::memcpy(&contextClass, value, 1);
        break;
    case TARGET_BREAK_VALUE:
        // Only one byte is read here: 0x23 gives 3, and the result lies in 0 to 15.
        if (kind.breakLowBits)
            breakValue = static_cast<int16_t>(*static_cast<const uint8_t *>(value) & 0x0F);
        else
            std::memcpy(&breakValue, value, 2);
        break;
    case TARGET_FOOT_VALUE:
        std::memcpy(&footValue, value, 2);
        break;
    case TARGET_EMPHASIS:
        std::memcpy(&emphasis, value, 2);
        break;
    // Only the meta value gets here, since the masks hold no other feature without a case, and
    // only in SNF objects.
    default:
        std::memcpy(&metaValue, value, 4);
        break;
    }
}

} // namespace tessivane
