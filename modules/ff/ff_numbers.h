#pragma once
// The Fula number readers of the lexique (UTF-8 text) written as Fula words into a
// ReadingList, one word a piece: the cardinal and ordinal speller, digit groups, integers with
// their telephone and currency readings, ordinals with a class suffix, runs of digits and other
// characters, fractions, decimals, real numbers, sequences, dates and clock times. A reader
// returns the number of words it wrote, 0 when the text is not of its form (then it wrote
// nothing, but for the date reader, which empties the list). The variant is passed on and read
// by none.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class Reporter;
class ReadingList;
class SayAsItem;
struct LexiqueWord;

// Longest digit string spelled as a number; longer ones are read digit by digit.
inline constexpr size_t FF_CARDINAL_DIGITS = 12;

// The unit a spelled count multiplies, when the speller reads a longer number's leading group.
enum FfMultiplier { FF_NO_MULTIPLIER = -1, FF_THOUSAND = 1, FF_MILLION = 2, FF_MILLIARD = 3 };

// The digits that open text (at most length), the last part an ordinal when ordinal is set.
int ff_readCardinal(ReadingList &list, const char *text, size_t length, bool ordinal,
                    FfMultiplier multiplier, int variant);
// The digits in groups of group from the left: each leading zero of a group as "ndiga", the rest
// spelled, a "," between groups.
int ff_readDigitGroups(ReadingList &list, const char *text, size_t length, size_t group,
                       int variant);
// A whole number with an optional "-": in digit groups when it begins with 0 or the say-as is
// telephone, as an amount under a currency say-as, else spelled.
int ff_readInteger(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const SayAsItem *sayAs);
// Digits spelled as an ordinal, its class suffix copied onto the ordinal word.
int ff_readOrdinal(ReadingList &list, const char *text, size_t length, int variant);
// Runs of digits (in digit groups) and of other characters (as written), "," between them, each
// in brackets when there are more than two.
int ff_readAlphanumeric(ReadingList &list, const char *text, size_t length, int variant,
                        const SayAsItem *sayAs);

// The fraction ¼, ½ or ¾ that opens text; any other character warns and gives 0.
int ff_readFraction(const Reporter *module, ReadingList &list, const char *text, size_t length);
// A number with a decimal comma or point, or a trailing fraction. detail is passed on unread.
int ff_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const char *detail);
// A number with "." or blank group separators and an optional decimal comma or fraction.
int ff_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t length,
                      int variant);
// A list or range of numbers, each in brackets, the separator said by its kind.
int ff_readNumberSequence(const Reporter *module, ReadingList &list, const char *text,
                          size_t length, int variant, const SayAsItem *sayAs);

// The month name of a field of digits (1 to 12 after leading zeros), spanning the field: 1, else 0.
int ff_readMonth(const Reporter *module, ReadingList &list, const char *text, size_t length);
// A date of up to three digit fields in the say-as format's order ("dmy" by default), read day,
// month, year, then the fields of no role.
int ff_readDate(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs);
// A clock time ("hm-12" by default) or, under a one-letter format, a duration.
int ff_readTime(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs);

// Reads the list's input by the first of the word's token kinds that has a reader, with the
// say-as in force for it, warning where the say-as does not fit the token. kinds receives the
// kind the word leaves with. A failed reader's pieces are cleared before the next one; Roman
// numerals are rewritten into at most 16 bytes, a longer rewrite not read. The count of words,
// 0 (and no pieces) when the word is not read.
int ff_readNumbers(const Reporter *module, ReadingList &list, const LexiqueWord &word, int variant,
                   uint32_t &kinds);

} // namespace tessivane
