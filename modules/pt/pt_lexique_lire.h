#pragma once
// The Portuguese number readers: cardinal and ordinal words, digit groups, integers, ordinals
// and strings of digit runs, written as pieces of a ReadingList. Each returns 0 when it read
// nothing (leaving no pieces) and a positive count otherwise. The variant is the country of
// the voice's language: 620 (Portugal) reads the European forms, any other the Brazilian ones.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class ReadingList;
class Reporter;
class SayAsItem;

constexpr int PT_EUROPEAN = 620;
// Flags of ptReadCardinal; the feminine flag goes only with the ordinal one.
constexpr int PT_ORDINAL = 1;
constexpr int PT_FEMININE = 2;

// The words of n digits; more than 15 significant digits are read one by one.
int ptReadCardinal(ReadingList &list, const char *digits, size_t n, int flags, int variant);
// The n digits cut into groups of size from the left, each read alone, "," between them.
int ptReadDigitGroups(ReadingList &list, const char *digits, size_t n, size_t size, int variant);
// An optional minus sign and digits; under a telephone say-as, or with a leading zero, in
// digit groups.
int ptReadInteger(ReadingList &list, const char *text, size_t length, int variant,
                  const SayAsItem *sayAs);
// Leading digits read as an ordinal (feminine when the token ends in the feminine indicator),
// the rest a piece without text. An ordinal of zero reads nothing.
int ptReadOrdinal(ReadingList &list, const char *text, size_t length, int variant);
// Runs of digits and of other characters, "," between them, each bracketed when there are
// three runs or more.
int ptReadDigits(ReadingList &list, const char *text, size_t length, int variant,
                 const SayAsItem *sayAs);

// An optional minus sign, digits and a decimal comma, point or fraction sign with what follows.
int ptReadDecimal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                  int variant);
// A number with "." or " " between its thousands, read whole, each word standing for the
// characters of the token it reads, separators included.
int ptReadReal(const Reporter *module, ReadingList &list, const char *text, size_t length,
               int variant);
// The fraction sign at sign; 0, with a warning, for another character.
int ptReadFraction(const Reporter *module, ReadingList &list, const char *sign);
// Groups of digits joined by one kind of separator, each bracketed, the separator spoken.
int ptReadSequence(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const SayAsItem *sayAs);
// A telephone number, its digits one by one, "," between them and a hyphen or blank between its
// groups spoken as a sequence's hyphen is (eight or nine digits written together take the
// groups of the variant's numbers); a six is "meia" but in the European variant, as Brazilians say
// it to keep it apart from "três" (Houaiss, Dicionário da Língua Portuguesa, 2001, "meia": six, in
// telephone numbers and the like).
int ptReadTelephone(ReadingList &list, const char *text, size_t length, int variant);
// Whether text is written as a telephone number of eight or nine digits, not led by a zero: the
// digits together, or nine in groups of three (34567890, 912 345 678).
bool ptTelephoneDigits(const char *text, size_t length);
// Two years joined by a hyphen, each bracketed, the hyphen read "a" as a range is said
// (1939-1945: de mil novecentos e trinta e nove a mil novecentos e quarenta e cinco; Cunha and
// Cintra, Nova Gramática do Português Contemporâneo, 1985, "a" marking the end of an interval).
int ptReadYearRange(ReadingList &list, const char *text, size_t length, int variant);
// Day, month and year in the order of the say-as format ("dmy" by default), read day first.
int ptReadDate(const Reporter *module, ReadingList &list, const char *text, size_t length,
               int variant, const SayAsItem *sayAs);
// The month of a field of count digits; 0 when it names none.
int ptReadMonth(ReadingList &list, const char *digits, size_t count);
// Hours, minutes and seconds with their unit words by the say-as format ("HMS" by default); a
// format of one letter reads a duration in that unit. A field of more than three characters
// reads nothing.
int ptReadTime(const Reporter *module, ReadingList &list, const char *text, size_t length,
               int variant, const SayAsItem *sayAs);

// Reads the token the list holds by its kinds and say-as record, first reader that reads it
// winning; may replace kinds. 0 when the token is no number reading.
int ptReadNumbers(const Reporter *module, ReadingList &list, int32_t &kinds, const SayAsItem *sayAs,
                  int variant);

} // namespace tessivane
