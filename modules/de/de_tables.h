#pragma once

namespace tessivane {

// The German number words, without blanks: cardinals 0 to 19 and the tens 20 to 90 (entries 20
// to 27), the same in ordinal form from entry 28, then the twelve months from entry 56.
constexpr int DE_NUMBER_WORDS = 68;
constexpr int DE_ORDINAL_ROW = 28;
constexpr int DE_TENS = 18;   // entry of the tens word t, t from 2 to 9: DE_TENS + t
constexpr int DE_MONTHS = 56; // January
extern const char *const deNumberWords[DE_NUMBER_WORDS];

// The readers' fixed texts, in this order.
enum DeFixedText {
    DE_EINE,
    DE_EIN_PART,
    DE_EIN_UND,
    DE_UND,
    DE_HUNDERT,
    DE_HUNDERT_PART,
    DE_HUNDERTSTEN,
    DE_TAUSEND,
    DE_TAUSENDSTEN,
    DE_MILLION,
    DE_MILLIONEN,
    DE_MILLIONSTEN,
    DE_MILLIARDE,
    DE_MILLIARDEN,
    DE_MILLIARDENSTEN,
    DE_BILLION,
    DE_BILLIONEN,
    DE_BILLIONSTEN,
    DE_OPEN_KOMMA,
    DE_KOMMA,
    DE_QUARTER,
    DE_HALF,
    DE_THREE_QUARTERS,
    DE_SEP_HYPHEN,
    DE_SEP_PERIOD,
    DE_SEP_COLON,
    DE_SEP_SLASH,
    DE_SEP_COMMA,
    DE_SEP_BLANK,
    DE_UHR,
    DE_STUNDE,
    DE_MINUTE,
    DE_SEKUNDE,
    DE_TIME_EIN,
    DE_TIME_EINE,
    DE_PLURAL_N,
    DE_FIXED_TEXTS
};
extern const char *const deFixedTexts[DE_FIXED_TEXTS];

// The titles the cutter expands before a capitalised word.
struct DeTitle {
    const char *abbreviation;
    const char *word;
};
constexpr int DE_TITLES = 19;
extern const DeTitle deTitles[DE_TITLES];

// The units of measure of the cutter's unit rules, in rule order; the speed and temperature
// units carry a whole reading.
struct DeUnit {
    int rule;
    const char *abbreviation;
    const char *singular;
    const char *plural;
};
constexpr int DE_UNITS = 55;
constexpr int DE_FIRST_UNIT_RULE = 31;
extern const DeUnit deUnits[DE_UNITS];

} // namespace tessivane
