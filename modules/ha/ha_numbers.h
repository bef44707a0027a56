#pragma once
// The Hausa number readers of the lexique: numbers, decimals, fractions, ordinals, sequences,
// digit-and-letter tokens, dates and times written as Hausa words (UTF-8) into a ReadingList,
// one word a piece. A reader puts its first word into the current piece (callers start one) and
// returns the number of words it wrote ("(", ")" and "," pieces left out), 0 when it did not
// read the text. The variant is the country of the voice's language; the readers pass it on.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class Reporter;
class ReadingList;
class SayAsItem;
struct LexiqueWord;

// The count a cardinal is read as: its scale words are repeated before each of its addends.
enum HaCountContext : int {
    HA_PLAIN = 0,
    HA_IN_THOUSANDS = 8,
    HA_IN_MILLIONS = 16,
};

// Longest number spelled; longer digit strings are read digit by digit.
inline constexpr size_t HA_CARDINAL_DIGITS = 12;

int ha_readCardinal(const Reporter *module, ReadingList &list, const char *digits, size_t count,
                    int context, int variant);
int ha_readDigitGroups(const Reporter *module, ReadingList &list, const char *digits, size_t count,
                       size_t group, int variant);
int ha_readInteger(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const SayAsItem *sayAs);
int ha_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t length,
                      int variant);
int ha_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant);
// The fraction sign ¼, ½ or ¾ at the start of text; any other warns and gives 0.
int ha_readFraction(const Reporter *module, ReadingList &list, const char *text, size_t length);
int ha_readOrdinal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant);
int ha_readNumberSequence(const Reporter *module, ReadingList &list, const char *text,
                          size_t length, int variant, const SayAsItem *sayAs);
int ha_readAlphanumeric(const Reporter *module, ReadingList &list, const char *text, size_t length,
                        int variant, const SayAsItem *sayAs);
// Dates of up to three digit fields in the say-as format's order ("dmy" by default), with the
// Islamic month names when the text or the format names "h" before "g".
int ha_readDate(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs);
// Clock times ("hm-12" by default) and, with a one-letter format, durations.
int ha_readTime(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs);

// The readers a dispatcher of the Hausa kind tries, by what they read.
struct HaNumberReaders {
    int (*date)(const Reporter *, ReadingList &, const char *, size_t, int, const SayAsItem *);
    int (*time)(const Reporter *, ReadingList &, const char *, size_t, int, const SayAsItem *);
    int (*sequence)(const Reporter *, ReadingList &, const char *, size_t, int, const SayAsItem *);
    int (*alphanumeric)(const Reporter *, ReadingList &, const char *, size_t, int,
                        const SayAsItem *);
    int (*integer)(const Reporter *, ReadingList &, const char *, size_t, int, const SayAsItem *);
    int (*ordinal)(const Reporter *, ReadingList &, const char *, size_t, int);
    int (*realNumber)(const Reporter *, ReadingList &, const char *, size_t, int);
    int (*decimal)(const Reporter *, ReadingList &, const char *, size_t, int);
};

// Reads the list's input by the word's token kinds and the say-as in force for it through
// readers, warning where the say-as does not fit the token. kinds receives the kinds the word
// leaves with (its own, or the kind it was read as). Nonzero when the list holds the reading.
int readNumbersWith(const HaNumberReaders &readers, const Reporter *module, ReadingList &list,
                    const LexiqueWord &word, int variant, uint32_t &kinds);
int ha_readNumbers(const Reporter *module, ReadingList &list, const LexiqueWord &word, int variant,
                   uint32_t &kinds);

} // namespace tessivane
