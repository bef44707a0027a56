#pragma once
#include <cstddef>

#include "modules/en/en_strings.h"
#include "modules/polyglot/number_reading.h"

namespace tessivane {

class Reporter;
class SayAsItem;

// Flags of enSpellNumber and enReadDigits.
enum EnNumberFlag {
    EN_ORDINAL = 1,     // the last word in its ordinal form
    EN_PLURAL = 2,      // the last word in its plural form
    EN_HUNDREDS = 4,    // four digits read in hundreds (nineteen hundred)
    EN_ZERO_O = 8,      // a digit 0 read as the letter O
    EN_YEAR_PAIRS = 16, // four digits read as two pairs (nineteen eighty-four)
    EN_DOUBLE = 32,     // a pair of equal digits read "double" and the digit
};

// The country code that selects the American readings; every other gives the British ones.
constexpr int EN_COUNTRY_US = 840;

// The English number readers. Each appends its reading to the holder (blank-separated items,
// "(" and ")" marking groups, "," a pause) and returns the number of items it appended; 0 when
// it does not read the text. The first length bytes of text are read. Memory exhaustion throws
// 4 through module, which also receives the warnings.
int enSpellNumber(const Reporter *module, HeapText &reading, const char *text, size_t length,
                  int flags);
int enReadDigits(const Reporter *module, HeapText &reading, const char *text, size_t length,
                 int flags);
// The one fraction character at text: 0xBC, 0xBD or 0xBE.
int enReadFraction(const Reporter *module, HeapText &reading, const char *text);
int enReadDecimal(const Reporter *module, HeapText &reading, const char *text, size_t length);
int enReadGroupedNumber(const Reporter *module, HeapText &reading, const char *text, size_t length);
int enReadInteger(const Reporter *module, HeapText &reading, const char *text, size_t length,
                  int voiceCountry, const SayAsItem *sayAs);
int enReadOrdinal(const Reporter *module, HeapText &reading, const char *text, size_t length);
int enReadPlural(const Reporter *module, HeapText &reading, const char *text, size_t length);
int enReadAlphanumeric(const Reporter *module, HeapText &reading, const char *text, size_t length);
int enReadNumberSequence(const Reporter *module, HeapText &reading, const char *text, size_t length,
                         int voiceCountry, const SayAsItem *sayAs);
// A month outside 1 to 12 leaves the holder null.
int enReadDate(const Reporter *module, HeapText &reading, const char *text, size_t length,
               int voiceCountry, int languageCountry, const SayAsItem *sayAs);
// next: the first letter of an a.m./p.m. mark after the time, or 0.
int enReadTime(const Reporter *module, HeapText &reading, const char *text, size_t length,
               char next, int voiceCountry, const SayAsItem *sayAs);

// The number of blank-separated items of text.
inline int enCountItems(const char *text) {
    return numread::countItems(text);
}

} // namespace tessivane
