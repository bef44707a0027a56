#pragma once
// The Arabic number readers of the lexique: they write a number's words into a ReadingList as
// pieces, each an output (a lexicon key such as "1_" or "10^6_", a fixed Arabic word, the
// Arabic comma or a bracket) with the input span it stands for. Texts are cp1256 and lie in the
// list's input copy, so that the spans point into it. No routine starts a new piece before its
// first output; input that is not said joins the span of the next word.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class Reporter;
class ReadingList;
class SayAsItem;
struct LexiqueWord;

enum class ArForm { CARDINAL, ORDINAL };

// Longest digit string spelled as one number; longer ones are said digit by digit.
inline constexpr size_t AR_SPELLED_DIGITS = 15;

// Spells n digits as one number. Returns the pieces appended with output (input-only appends
// not counted); 0 for n 0.
int ar_spellNumber(ReadingList &list, const char *digits, size_t n, ArForm form);
// Reads n digits in groups of group (1 to 4) from the left, leading zeros of a group said one by
// one, "،" between groups. Returns the pieces appended, the commas not counted.
int ar_readDigitGroups(ReadingList &list, const char *digits, size_t n, size_t group);
// Reads an optional '-', digits and a decimal mark (',' or '.') and digits, or a fraction byte,
// between brackets. Returns the pieces appended, brackets and commas not counted.
int ar_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t n);
// Appends the words of the fraction byte at at (1 or 2 pieces); warns through module and appends
// nothing for another byte.
int ar_readFraction(const Reporter *module, ReadingList &list, const char *at);

// Letter-and-digit tokens: runs of digits read in digit groups, other runs as they stand, "،"
// between runs (each run bracketed when there are three or more).
int ar_readDigitString(ReadingList &list, const char *text, size_t n, const SayAsItem *sayAs);
// An optional '-' and digits, between brackets; 0 with nothing appended for another text.
int ar_readInteger(ReadingList &list, const char *text, size_t n, const SayAsItem *sayAs);
// A number with points or blanks between its thousands, and a decimal comma or a fraction.
int ar_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t n);
// Numbers joined by one kind of separator, each bracketed, the separator said between them; 0
// with nothing appended when the text holds a character its separator does not allow.
int ar_readNumberSequence(const Reporter *module, ReadingList &list, const char *text, size_t n,
                          const SayAsItem *sayAs);
// Digits, possibly behind the article, read as an ordinal; what follows the digits is not said.
int ar_readOrdinal(ReadingList &list, const char *text, size_t n);
// A clock time or, under a say-as format of one letter, a duration of up to three fields in the
// order of the format (hms12 by default), said hours, minutes, seconds and the day period. 0,
// with nothing appended, for a text that is no time.
int ar_readTime(const Reporter *module, ReadingList &list, const char *text, size_t n,
                const SayAsItem *sayAs);
// The Egyptian voices' country, whose month names differ.
inline constexpr int AR_EGYPT = 818;
// A date of up to three digit fields in the order of the say-as format (day, month, year by
// default), said day, month, year, with its calendar word when the text or the format gives
// one (a heh, with or without tatweels, for the Hijri calendar, a meem for the Gregorian). 0,
// with the reading cleared, for a text that is no date or a month outside 1 to 12.
int ar_readDate(ReadingList &list, const char *text, size_t n, int country, const SayAsItem *sayAs);

// Longest Roman rewrite read, its NUL included: the cutter's longest Roman word needs 5.
inline constexpr size_t AR_ROMAN_REWRITE = 32;

// The number-reading slot of the Arabic lexique: reads the list's input by the word's token
// kinds and the say-as in force for it, warning through module when the say-as does not fit
// the kind. kinds receives the kinds the word leaves with (its own, the kind it was read as, or
// 0 for a Roman word that is not read). Returns the pieces read; 0 leaves the word to the
// lexicon.
int ar_readNumbers(const Reporter *module, ReadingList &list, const LexiqueWord &word, int country,
                   uint32_t &kinds);

} // namespace tessivane
