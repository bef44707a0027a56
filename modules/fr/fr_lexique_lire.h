#pragma once
// The French number readers of the lexique: numbers, ordinals, decimals, fractions, digit
// strings, dates, times and number sequences written as French words into a ReadingList. Every
// reader appends to the list's current piece; a caller that wants its words apart starts a new
// piece first. Texts are cp1252. Each returns the number of words it wrote, brackets left out,
// or 0 when it does not read the text.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class Reporter;
class ReadingList;
class SayAsItem;

enum FrCardinalFlags : int {
    FR_ORDINAL = 1,
    FR_YEAR = 2,      // a four-digit number from 1100 to 1999 is read as hundreds
    FR_NO_VINGTS = 4, // "quatre-vingt" without its final s
    FR_NO_CENTS = 8,  // "cent" without its final s
    FR_FEMININE = 16, // a final one agrees with a feminine noun: "une", "vingt-et-une"
};

// Country codes that select the Belgian and Swiss tens words.
inline constexpr int FR_VARIANT_BELGIUM = 56;
inline constexpr int FR_VARIANT_SWITZERLAND = 756;

// Longest digit string read as a number; longer ones are read digit by digit.
inline constexpr size_t FR_CARDINAL_DIGITS = 15;

// Reads the list's input by the word's token kinds and the SAY_AS item; kinds may be replaced by
// the kind the text was read as. 0 when the word is not read.
int fr_readNumbers(const Reporter *reporter, ReadingList &list, uint32_t &kinds,
                   const SayAsItem *sayAs, int variant);

int fr_readCardinal(const Reporter *reporter, ReadingList &list, const char *digits, size_t n,
                    int variant, int flags);
int fr_readOrdinal(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                   int variant);
int fr_readInteger(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                   int variant, const SayAsItem *sayAs);
int fr_readRealNumber(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                      int variant);
int fr_readDecimal(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                   int variant);
int fr_readFraction(const Reporter *reporter, ReadingList &list, const char *byte, int variant);
int fr_readDigitGroups(const Reporter *reporter, ReadingList &list, const char *digits, size_t n,
                       int variant, size_t group);
int fr_readDigitString(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                       int variant, const SayAsItem *sayAs);

// A number with its unit or currency, as the cutter joins them: "3 kg", "12,50 \x80", "$5",
// "25 \xB0C". The unit is read after the number, plural from two on, a final one agreeing with
// a feminine unit; an amount of money reads its cents after the currency ("douze euros
// cinquante"), as does a length in metres with two decimals ("un m\xE8tre quatre-vingts").
int fr_readMeasure(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                   int variant);
// Whether a symbol is one of the units and currencies fr_readMeasure reads.
bool fr_isMeasureUnit(const char *symbol, size_t n);
// The symbol of the i-th unit of fr_readMeasure's table, null past its end.
const char *fr_measureUnitSymbol(size_t i);

int fr_readDate(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                int variant, const SayAsItem *sayAs);
int fr_readMonth(const Reporter *reporter, ReadingList &list, const char *digits, size_t n);
int fr_readTime(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                int variant, const SayAsItem *sayAs);
int fr_readNumberSequence(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                          int variant, const SayAsItem *sayAs);

} // namespace tessivane
