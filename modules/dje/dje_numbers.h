#pragma once
// The Zarma number readers of the lexique, written as Zarma words (UTF-8) into a ReadingList:
// each word is a piece of its own, except that skipped leading zeros join the piece of the word
// after them. Each reader returns the number of words it wrote ("," pieces left out), 0 when
// the text is not of its form.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class Reporter;
class ReadingList;
class SayAsItem;
struct LexiqueWord;

enum DjeReadingFlags : int {
    DJE_ORDINAL = 1,  // the last word takes its ordinal form
    DJE_COMPOUND = 2, // the units 1 to 5, ten and first lose their first letter
    DJE_A_FORM = 4,   // ordinals end in "ǎ" rather than "é"
};

// Longest number spelled; longer digit strings are read digit by digit.
inline constexpr size_t DJE_CARDINAL_DIGITS = 15;

int dje_readCardinal(const Reporter *module, ReadingList &list, const char *digits, size_t count,
                     int flags);
int dje_readDigitGroups(const Reporter *module, ReadingList &list, const char *digits, size_t count,
                        size_t group);
// An optionally signed integer, with the telephone and currency readings of the say-as.
int dje_readInteger(const Reporter *module, ReadingList &list, const char *text, size_t length,
                    const SayAsItem *sayAs);
// Digits and an optional suffix ("ª" asks for the forms in "ǎ") as an ordinal.
int dje_readOrdinal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                    int flags);
// The fraction sign ¼, ½ or ¾ at the start of text; any other warns and gives 0.
int dje_readFraction(const Reporter *module, ReadingList &list, const char *text, size_t length);
// A number with a decimal comma or point, or with a fraction sign.
int dje_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t length);
// A number with "." or space group separators and a decimal comma or fraction sign.
int dje_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t length);
// Alternating runs of digits and of other characters.
int dje_readAlphanumeric(const Reporter *module, ReadingList &list, const char *text, size_t length,
                         const SayAsItem *sayAs);
// Numbers separated by one kind of separator (12-34, 1/2,5, 06 12).
int dje_readNumberSequence(const Reporter *module, ReadingList &list, const char *text,
                           size_t length, const SayAsItem *sayAs);

// The name of the month the digits spell (1 to 12, leading zeros skipped), spanning them.
int dje_readMonth(const Reporter *module, ReadingList &list, const char *text, size_t length);
// Dates of up to three digit fields in the say-as format's order ("dmy" by default), read as
// month, day as an ordinal, year.
int dje_readDate(const Reporter *module, ReadingList &list, const char *text, size_t length,
                 const SayAsItem *sayAs);
// Clock times ("hm-12" by default) and, with a one-letter format, durations.
int dje_readTime(const Reporter *module, ReadingList &list, const char *text, size_t length,
                 const SayAsItem *sayAs);
// Reads the list's input by the word's token kinds and say-as; kinds receives the kinds the
// word leaves with. Nonzero when the list holds the reading.
int dje_readNumbers(const Reporter *module, ReadingList &list, const LexiqueWord &word, int variant,
                    uint32_t &kinds);

} // namespace tessivane
