#pragma once
// The words the Italian number readers speak, with their accents as stored (cp1252).

namespace tessivane {

struct ItNumberWord {
    const char *cardinal;
    const char *ordinalStem; // null where there is none (zero)
};

struct ItMultiplierWords {
    const char *one;    // a single hundred, thousand, million or billion
    const char *short_; // the hundred before a tens digit 8; null for the others
    const char *more;   // after a prefix greater than one
    const char *ordinalStem;
};

struct ItFractionWords {
    const char *character;
    const char *first;  // with the character as input
    const char *second; // in a piece of its own
};

inline constexpr int IT_UNIT_WORDS = 20;
inline constexpr int IT_AFTER_HIGHER_WORDS = 9;
inline constexpr int IT_TENS_WORDS = 8;
inline constexpr int IT_MULTIPLIER_WORDS = 4;
inline constexpr int IT_FRACTION_WORDS = 3;
inline constexpr int IT_MONTHS = 12;

// Multipliers, in table order.
enum ItMultiplier { IT_HUNDRED, IT_THOUSAND, IT_MILLION, IT_BILLION };

extern const ItNumberWord itUnitWords[IT_UNIT_WORDS]; // 0 to 19
extern const char *const itThreeAfterHigher;          // a final 3 after a higher part
extern const char *const itOrdinalAfterHigher[IT_AFTER_HIGHER_WORDS]; // 1 to 9
extern const ItNumberWord itTensWords[IT_TENS_WORDS];                 // 20 to 90
extern const ItMultiplierWords itMultiplierWords[IT_MULTIPLIER_WORDS];
// Masculine singular, feminine singular, masculine plural, feminine plural.
extern const char *const itOrdinalEndings[4];
extern const ItFractionWords itFractionWords[IT_FRACTION_WORDS]; // 1/4, 1/2, 3/4
extern const char *const itMonthNames[IT_MONTHS];

} // namespace tessivane
