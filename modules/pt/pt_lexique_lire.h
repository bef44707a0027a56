#pragma once
// The Portuguese number readers: cardinal and ordinal words, digit groups, integers, ordinals
// and strings of digit runs, written as pieces of a ReadingList. Each returns 0 when it read
// nothing (leaving no pieces) and a positive count otherwise. The variant is the country of
// the voice's language: 620 (Portugal) reads the European forms, any other the Brazilian ones.
#include <cstddef>

namespace tessivane {

class ReadingList;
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

} // namespace tessivane
