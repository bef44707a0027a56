#pragma once
// The Spanish number readers of the lexique: numbers, ordinals, decimals, fractions, digit
// strings, dates, times and number sequences written as Spanish words into a ReadingList. The
// gender of one and of the hundreds is left to the lexicon: they are written as the neutral
// pieces "1", "veinti1" and "_" digit "00", the units as "_hora", "_minuto", "_segundo", "_de".
// Texts are cp1252. Each reader returns the number of words it wrote, brackets left out, or 0
// when it does not read the text.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class Reporter;
class ReadingList;
class SayAsItem;

enum EsCardinalFlags : int {
    ES_ORDINAL = 1,
    ES_FEMININE = 2,
    // The masculine ordinal before its noun, which drops the -o of primero and tercero.
    ES_APOCOPE = 4,
};

// Longest digit string read as a number; longer ones are read digit by digit.
inline constexpr size_t ES_CARDINAL_DIGITS = 15;

// Reads the list's input by the word's token kinds and its SAY_AS item; kinds may be replaced by
// the kind the text was read as. 0 when the word is not read.
int es_readNumbers(const Reporter *reporter, ReadingList &list, uint32_t &kinds,
                   const SayAsItem *sayAs);

int es_readCardinal(const Reporter *reporter, ReadingList &list, const char *digits, size_t n,
                    int flags);
int es_readDigitGroups(const Reporter *reporter, ReadingList &list, const char *digits, size_t n,
                       size_t group);
int es_readInteger(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                   const SayAsItem *sayAs);
int es_readAlphanumeric(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                        const SayAsItem *sayAs);
int es_readDecimal(const Reporter *reporter, ReadingList &list, const char *text, size_t n);
int es_readFraction(const Reporter *reporter, ReadingList &list, const char *byte);
int es_readRealNumber(const Reporter *reporter, ReadingList &list, const char *text, size_t n);
int es_readOrdinal(const Reporter *reporter, ReadingList &list, const char *text, size_t n);
int es_readTime(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                const SayAsItem *sayAs);
int es_readDate(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                const SayAsItem *sayAs);
int es_readMonth(const Reporter *reporter, ReadingList &list, const char *digits, size_t n);
int es_readNumberSequence(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                          const SayAsItem *sayAs);

} // namespace tessivane
