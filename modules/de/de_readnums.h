#pragma once
#include <cstddef>

#include "modules/en/en_strings.h"

namespace tessivane {

class Reporter;
class SayAsItem;

// Flags of deSpellNumber and deReadDigits.
enum DeNumberFlag {
    DE_ORDINAL = 1,   // the last word in its ordinal form, then its ending
    DE_HUNDREDS = 2,  // four digits read in hundreds (neunzehnhundert)
    DE_COMPOUND = 4,  // a part of a compound: no group marks, ends with "_"
    DE_ENDING_S = 8,  // ordinal endings, the first set one applies: ^erstens
    DE_ENDING_N = 16, // ^ersten
    DE_ENDING_E = 32, // ^erste
    DE_ENDING_R = 64, // ^erster
};

// The German number readers. Each appends its reading to the holder (blank-separated items;
// compounds joined by "_" with "^" before stressed vowels; "(" and ")" marking groups) and
// returns the number of items it appended; 0 when it does not read the text. The first length
// bytes of text are read. Memory exhaustion throws 4 through module, which also receives the
// warnings.
int deSpellNumber(const Reporter *module, HeapText &reading, const char *text, size_t length,
                  int flags);
int deReadDigits(const Reporter *module, HeapText &reading, const char *text, size_t length,
                 int flags);
// Adjusts the ordinal word that ends the reading to the ending among flags.
void deOrdinalEnding(const Reporter *module, HeapText &reading, int flags);
// The one fraction character at text: 0xBC, 0xBD or 0xBE.
int deReadFraction(const Reporter *module, HeapText &reading, const char *text);
int deReadDecimal(const Reporter *module, HeapText &reading, const char *text, size_t length);
int deReadGroupedNumber(const Reporter *module, HeapText &reading, const char *text, size_t length);
int deReadInteger(const Reporter *module, HeapText &reading, const char *text, size_t length,
                  const SayAsItem *sayAs);
// previous: the text of the token before the number (null at the start); chooses the ending.
int deReadOrdinal(const Reporter *module, HeapText &reading, const char *text, size_t length,
                  const char *previous);
int deReadAlphanumeric(const Reporter *module, HeapText &reading, const char *text, size_t length);
int deReadNumberSequence(const Reporter *module, HeapText &reading, const char *text, size_t length,
                         const SayAsItem *sayAs);
// A month by name outside 1 to 12 leaves the holder null.
int deReadDate(const Reporter *module, HeapText &reading, const char *text, size_t length,
               const SayAsItem *sayAs, const char *previous);
int deReadTime(const Reporter *module, HeapText &reading, const char *text, size_t length,
               const SayAsItem *sayAs);

} // namespace tessivane
