#pragma once

namespace tessivane {

// The words of the Spanish number readers: the cardinals 0 to 29 (1 and 21 in their neutral
// forms), the ordinals 0 to 19 of both genders (0 has none), the tens 20 to 90 as cardinals and
// as ordinals of both genders, the ordinal hundreds 0 to 9 of both genders, then the months.
constexpr int ES_NUMBER_WORDS = 126;
constexpr int ES_CARDINALS = 0;
constexpr int ES_ORDINALS = 30;
constexpr int ES_ORDINALS_FEMININE = 50;
constexpr int ES_TENS = 70; // twenty
constexpr int ES_ORDINAL_TENS = 78;
constexpr int ES_ORDINAL_TENS_FEMININE = 86;
constexpr int ES_ORDINAL_HUNDREDS = 94;
constexpr int ES_ORDINAL_HUNDREDS_FEMININE = 104;
constexpr int ES_MONTHS = 113; // ES_MONTHS + 1 is January
extern const char *const esNumberWords[ES_NUMBER_WORDS];

} // namespace tessivane
