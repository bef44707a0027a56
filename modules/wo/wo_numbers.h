#pragma once
// The Wolof number readers of the lexique: cardinals and ordinals, digit groups, whole numbers
// with a counted noun or a currency, and tokens mixing digits with other characters, written
// as Wolof words (UTF-8) into a ReadingList. Number words take their linking suffixes inside
// one piece; every other word is a piece of its own. Each reader returns the number of words
// it wrote (suffixes, pieces without text and the separators "," "(" ")" left out), 0 when it
// did not read the text. The variant is the country of the voice's language; the readers pass
// it on and do not depend on it.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class Reporter;
class ReadingList;
class SayAsItem;
struct LexiqueWord;

enum WoNumberScale : int {
    WO_SCALE_ORDINAL = 1,
    WO_SCALE_THOUSAND = 8, // the multiplier of "junni"
    WO_SCALE_MILLION = 16,
    WO_SCALE_MILLIARD = 32,
};

// Longest number spelled; longer digit strings are read digit by digit.
inline constexpr size_t WO_CARDINAL_DIGITS = 12;

int wo_readCardinal(const Reporter *module, ReadingList &list, const char *digits, size_t count,
                    int scale, int variant, const char *unit);
int wo_readDigitGroups(const Reporter *module, ReadingList &list, const char *digits, size_t count,
                       size_t group, int variant, const char *unit);
int wo_readOrdinal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant);
int wo_readInteger(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const SayAsItem *sayAs);
int wo_readAlphanumeric(const Reporter *module, ReadingList &list, const char *text, size_t length,
                        int variant, const SayAsItem *sayAs);

// Decimals (3,5 -2.75 2½), the unit word spoken after the integer part.
int wo_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const char *unit);
// The fraction character ¼, ½ or ¾ at the start of text; any other warns and gives 0.
int wo_readFraction(const Reporter *module, ReadingList &list, const char *text, size_t length);
// Digit groups divided by one kind of separator (12-34-56, 1/2, 06 12 34 56, 1,5-2,5).
int wo_readNumberSequence(const Reporter *module, ReadingList &list, const char *text,
                          size_t length, int variant, const SayAsItem *sayAs);

// Dates of up to three digit groups in the say-as format's order ("dmy" by default).
int wo_readDate(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs);
// The name of the month the digits spell (1 to 12); 0 without appending for any other.
int wo_readMonth(const Reporter *module, ReadingList &list, const char *text, size_t length);
// Clock times ("hm-12" by default) and, with a one-letter format, durations.
int wo_readTime(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs);

// Real numbers with group separators, a decimal comma or a fraction character.
int wo_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t length,
                      int variant);

// Reads the list's input by the word's token kinds and the say-as in force for it. kinds
// receives the kinds the word leaves with (the word's own, or the kind it was read as). Nonzero
// when the list holds the word's reading; 0 leaves the word to the lexicon.
int wo_readNumbers(const Reporter *module, ReadingList &list, const LexiqueWord &word, int variant,
                   uint32_t &kinds);

} // namespace tessivane
