#pragma once
// The words of the Dutch number readers, cp1252.
#include <cstddef>

namespace tessivane {

inline constexpr size_t NL_CARDINAL_WORDS = 20;
inline constexpr size_t NL_TENS_WORDS = 8;
inline constexpr size_t NL_ORDINAL_WORDS = 10;
inline constexpr size_t NL_MULTIPLIERS = 5;
inline constexpr size_t NL_MONTHS = 12;

// A multiplier word and the number of digits it stands for.
struct NlMultiplier {
    int digits;
    const char *cardinal;
    const char *ordinal;
};

// 0 to 19.
extern const char *const nl_cardinalWords[NL_CARDINAL_WORDS];
// 20 to 90, indexed by the tens digit minus 2.
extern const char *const nl_tensWords[NL_TENS_WORDS];
// The ordinals of 0 to 9 that are not formed from the cardinal (null for the others).
extern const char *const nl_ordinalWords[NL_ORDINAL_WORDS];
// From 10^12 down to 10^2.
extern const NlMultiplier nl_multipliers[NL_MULTIPLIERS];
// January to December.
extern const char *const nl_monthNames[NL_MONTHS];

} // namespace tessivane
