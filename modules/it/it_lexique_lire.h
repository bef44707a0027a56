#pragma once
// The Italian number readers of the lexique: cardinals, ordinals, decimals, fractions and digit
// strings spoken as Italian words (the word layer), and the token readers built on them that
// read integers, grouped numbers, alphanumerics, number sequences, times, durations and dates.
// Each writes into a ReadingList, opening a piece with its first output after newReadingPiece
// and extending it otherwise, and returns a count that is 0 exactly when it read nothing. Texts
// are cp1252 and lie in the list's input copy.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class Reporter;
class ReadingList;
class SayAsItem;

enum ItNumberForm : int {
    IT_ORDINAL = 1,
    IT_FEMININE = 2,
    IT_PLURAL = 4,
    IT_AFTER_HIGHER = 8, // the digits follow a higher part of the same number
};

// The say-as interpretations the readers follow.
enum ItSayAs : int {
    SAY_DATE = 1,
    SAY_TIME = 2,
    SAY_TELEPHONE = 3,
    SAY_CARDINAL = 5,
    SAY_ORDINAL = 6,
};

// Longest digit string spoken as one number; longer ones are read digit by digit.
inline constexpr size_t IT_CARDINAL_DIGITS = 15;

int it_readCardinal(const Reporter *module, ReadingList &list, const char *digits, size_t n,
                    int flags);
void it_appendOrdinalEnding(ReadingList &list, int flags);
int it_readDigitGroups(const Reporter *module, ReadingList &list, const char *digits, size_t n,
                       size_t group);
int it_readOrdinal(const Reporter *module, ReadingList &list, const char *text, size_t n);
int it_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t n);
// Speaks the fraction character at c (2), or warns and returns 0 for any other byte.
int it_readFraction(const Reporter *module, ReadingList &list, const char *c);

// The token readers: each reads the n bytes at text, which lie in the list's input copy.
int it_readInteger(const Reporter *module, ReadingList &list, const char *text, size_t n,
                   const SayAsItem *sayAs);
int it_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t n);
int it_readAlphanumeric(const Reporter *module, ReadingList &list, const char *text, size_t n,
                        const SayAsItem *sayAs);
int it_readNumberSequence(const Reporter *module, ReadingList &list, const char *text, size_t n,
                          const SayAsItem *sayAs);
int it_readTime(const Reporter *module, ReadingList &list, const char *text, size_t n,
                const SayAsItem *sayAs);
int it_readDate(const Reporter *module, ReadingList &list, const char *text, size_t n,
                const SayAsItem *sayAs);
int it_readMonth(const Reporter *module, ReadingList &list, const char *field, size_t n);

// Reads the list's input by the word's token kinds (TokenKind bits) and the SAY_AS governing
// it, or none; kinds becomes the kind the token was read as where that differs. 0 when the
// token is not read as a number and is to be looked up as a word.
int it_readNumbers(const Reporter *module, ReadingList &list, int &kinds, const SayAsItem *sayAs);

} // namespace tessivane
