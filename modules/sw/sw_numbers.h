#pragma once
// The Swahili number readers of the lexique (cp1252 text) written as Swahili words into a
// ReadingList, one word a piece: the cardinal speller with its noun-class agreement, digit
// groups, integers, ordinals and runs of digits and other characters. A caller leaves the
// list's new-piece flag set; a reader returns the number of words it wrote ("(", ")", ",", ";"
// and empty pieces left out, a class prefix counted with its word), 0 when it read nothing. The
// variant is passed on and read by none.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class Reporter;
class ReadingList;
class SayAsItem;
struct LexiqueWord;

// Longest digit string spelled as a number; longer ones are read digit by digit.
inline constexpr size_t SW_CARDINAL_DIGITS = 12;

// The digits at text, which a noun-class suffix of one or two letters may end (three or more
// trailing characters are no suffix and stay unread).
int sw_readCardinal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                    int variant);
// The text in groups of group characters from its start: each leading zero of a group as
// "sifuri", the rest of its digits spelled, a ";" piece between groups.
int sw_readDigitGroups(const Reporter *module, ReadingList &list, const char *text, size_t length,
                       size_t group, int variant);
// An integer with its sign in brackets, read in digit groups when it begins with 0 or the say-as
// is telephone; a number with an accepted noun-class suffix without brackets. 0 for a text
// without digits, or a sign or leading zero before other characters.
int sw_readInteger(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const SayAsItem *sayAs);
// "kwanza" and "pili" for 1 and 2, else the cardinal, its last word's span reaching the text's end.
int sw_readOrdinal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant);
// Runs of digits (in digit groups) and of other characters (as written), "," between them, each
// in brackets when there are more than two.
int sw_readAlphanumeric(const Reporter *module, ReadingList &list, const char *text, size_t length,
                        int variant, const SayAsItem *sayAs);

// The vulgar fraction ¼, ½ or ¾ (cp1252) at at, with the character as span: 1; any other
// character warns and gives 0.
int sw_readFraction(const Reporter *module, ReadingList &list, const char *at);
// A decimal number in brackets: its sign ("hasi"), its integer part, "," and "nukta" before the
// digits after a point (a comma gives the pause alone), or "na" and a fraction.
int sw_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant);
// The month name of a field of digits (1 to 12 after leading zeros), spanning the field: 1, else 0.
int sw_readMonth(const Reporter *module, ReadingList &list, const char *text, size_t length);
// A date of up to three digit fields in the say-as format's order ("dmy" by default), read day
// ("tarehe" and its number), month, year, then the extra fields. 0 with nothing written for a
// text of another form or a month out of range.
int sw_readDate(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs);

// A real number with group separators ("," and blanks) in brackets: its sign ("kasi"), its
// integer part (the words' spans moved back over the separators), "," and "nukta" before the
// digits after a point, or "na" and a fraction.
int sw_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t length,
                      int variant);
// A sequence or range of numbers, each segment in brackets, the separator said by its kind
// ("-", "tiret" between real numbers, "nukta", or a pause for blanks). 0 with nothing written for
// a character its kind does not allow.
int sw_readNumberSequence(const Reporter *module, ReadingList &list, const char *text,
                          size_t length, int variant, const SayAsItem *sayAs);

// A clock time ("hm-12" by default: hours counted from six, a period word after a 24-hour time)
// or, under a one-letter format, a duration. 0 with nothing written for a text of another form.
int sw_readTime(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs);

// Reads the list's input by the first of the word's token kinds that has a reader, with the
// say-as in force for it, warning where the say-as does not fit the token. kinds receives the
// kind the word leaves with when a reading changed it (else its own kinds). Roman numerals are
// rewritten into at most 16 bytes; a longer rewrite is not read. The count of words, 0 when the
// word is not read.
int sw_readNumbers(const Reporter *module, ReadingList &list, const LexiqueWord &word, int variant,
                   uint32_t &kinds);

} // namespace tessivane
