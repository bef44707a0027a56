#pragma once

namespace tessivane {

// The words of the English number readers, each followed by one blank: three rows of 30 entries
// (cardinal, ordinal, plural; entry 20 is the letter O, entry 21 is empty), then the twelve months.
constexpr int EN_NUMBER_WORDS = 102;
constexpr int EN_WORD_ROW = 30;
constexpr int EN_ORDINAL_ROW = 30;
constexpr int EN_PLURAL_ROW = 60;
constexpr int EN_MONTHS = 90; // January
constexpr int EN_LETTER_O = 20;
extern const char *const enNumberWords[EN_NUMBER_WORDS];

// The readers' fixed texts, in this order.
enum EnFixedText {
    EN_BILLION,
    EN_MILLION,
    EN_THOUSAND,
    EN_HUNDRED,
    EN_BILLIONTH,
    EN_MILLIONTH,
    EN_THOUSANDTH,
    EN_HUNDREDTH,
    EN_BILLIONS,
    EN_MILLIONS,
    EN_THOUSANDS,
    EN_HUNDREDS_WORD,
    EN_AND,
    EN_DOUBLE_WORD,
    EN_O,
    EN_OPEN_POINT,
    EN_POINT,
    EN_OPEN_AND,
    EN_OPEN_OF,
    EN_QUARTER,
    EN_HALF,
    EN_THREE_QUARTERS,
    EN_HYPHEN_WORD,
    EN_COMMA_WORD,
    EN_COLON_WORD,
    EN_SLASH_WORD,
    EN_DOT_WORD,
    EN_PAUSE,
    EN_HOUR,
    EN_MINUTE,
    EN_SECOND,
    EN_OCLOCK,
    EN_HUNDRED_HOURS,
    EN_FIXED_TEXTS
};
extern const char *const enFixedTexts[EN_FIXED_TEXTS];

} // namespace tessivane
