#pragma once
// The Fula number words (UTF-8), generated into ff_number_words.cpp by tools/gen/ff_numwords.py.
namespace tessivane {

// By digit value; the ordinal units have no word of 0 (an empty entry).
extern const char *const ffCardinalUnits[10];
extern const char *const ffOrdinalUnits[10];
// By tens digit less one (10 to 90): before a unit, alone, and the ordinal alone.
extern const char *const ffCardinalTens[9];
extern const char *const ffCardinalTensAlone[9];
extern const char *const ffOrdinalTens[9];
// Hundred, thousand, million and milliard: one alone, before a count, the exact ordinal of one.
extern const char *const ffMultiplierOne[4];
extern const char *const ffMultiplierPlural[4];
extern const char *const ffMultiplierOrdinal[4];
// Months 1 to 12.
extern const char *const ffMonthNames[12];

} // namespace tessivane
