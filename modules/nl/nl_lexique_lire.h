#pragma once
// The Dutch number readers of the lexique: numbers, ordinals, digit groups, letter-and-digit
// tokens, decimals, fractions, real numbers, number sequences, dates and times, written as
// Dutch words into a ReadingList. Each word is one piece: a reader starts a new piece after
// every word it writes. Texts are cp1252 and lie in the list's input copy (or in a rewrite of
// it), so that the pieces' spans point into it. Each reader returns the number of words it
// wrote, brackets and punctuation left out, or 0 when it does not read the text.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class Reporter;
class ReadingList;
class SayAsItem;
struct LexiqueWord;

enum NlCardinalOptions : int {
    CARDINAL_ORDINAL = 1,
    CARDINAL_YEAR = 2,  // a four-digit number from 1100 to 1999 is read in hundreds
    CARDINAL_INNER = 4, // the count before a multiplier: no closing bracket
    CARDINAL_STE = 8,   // the written suffix was "ste"
};

// The country whose readings say "en" before the last small number.
inline constexpr int NL_BELGIUM = 56;
// Longest digit string read as a number; longer ones are read digit by digit.
inline constexpr size_t NL_CARDINAL_DIGITS = 15;

int nl_readCardinal(ReadingList &list, const char *digits, size_t count, int options, int country);
int nl_readDigitGroups(ReadingList &list, const char *digits, size_t count, size_t group,
                       int country);
int nl_readInteger(ReadingList &list, const char *text, size_t length, int country,
                   const SayAsItem *sayAs);
int nl_readOrdinal(ReadingList &list, const char *text, size_t length, int country);
int nl_readAlphanumeric(ReadingList &list, const char *text, size_t length, int country,
                        const SayAsItem *sayAs);

int nl_readDecimal(const Reporter *reporter, ReadingList &list, const char *text, size_t length,
                   int country);
int nl_readFraction(const Reporter *reporter, ReadingList &list, const char *character);
int nl_readRealNumber(const Reporter *reporter, ReadingList &list, const char *text, size_t length,
                      int country);
int nl_readSeparatedNumbers(const Reporter *reporter, ReadingList &list, const char *text,
                            size_t length, int country, const SayAsItem *sayAs);
int nl_readDate(ReadingList &list, const char *text, size_t length, int country,
                const SayAsItem *sayAs);
int nl_readMonth(ReadingList &list, const char *field, size_t length);
int nl_readTime(const Reporter *reporter, ReadingList &list, const char *text, size_t length,
                int country, const SayAsItem *sayAs);

// Reads the list's input by the word's token kinds and the say-as in force for it. kinds
// receives the kinds the word leaves with (the word's own, or the kind it was read as). Nonzero
// when the list holds the word's reading; 0 leaves the word to the lexicon.
int nl_readNumbers(const Reporter *reporter, ReadingList &list, const LexiqueWord &word,
                   int country, uint32_t &kinds);

} // namespace tessivane
