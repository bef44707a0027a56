#pragma once
// The Zarma number readers' words, UTF-8 as written. Ordinal tables hold the form ending in "é"
// at [0] and the one ending in "ǎ" at [1].

namespace tessivane {

extern const char *const djeUnitWords[10];
extern const char *const djeTensWords[10];       // by the tens digit; [0] null
extern const char *const djeOrdinalUnits[2][10]; // [f][1] within a longer number; [f][0] null
extern const char *const djeOrdinalTens[2][10];
extern const char *const djeOrdinalFirst[2]; // the number 1 alone
extern const char *const djeOrdinalHundred[2];
extern const char *const djeOrdinalThousand[2];
extern const char *const djeOrdinalMillion[2];
extern const char *const djeOrdinalMilliard[2];
extern const char *const djeHundred;
extern const char *const djeThousand;
extern const char *const djeMillion;
extern const char *const djeMilliard;
extern const char *const djeAnd;     // joins a power group to the rest; before a fraction sign
extern const char *const djeTenJoin; // joins a ten to its unit
extern const char *const djeMinus[2];
extern const char *const djeDecimalComma;
extern const char *const djeDecimalPoint;
extern const char *const djeSequenceWords[5]; // for "-", ".", ":", "/", ","
extern const char *const djeQuarter[2];
extern const char *const djeHalf;
extern const char *const djeThreeQuarters[4];
extern const char *const djeDala;  // units of five francs
extern const char *const djeFranc; // the XOF and CFA amounts
extern const char *const djeMonthNames[12];
// "hàndǒ" and "jìrbì" after the month name, "jíirí" before the year.
extern const char *const djeDateWords[3];
// Hour, minute and second words, the parts of the day "cíinì" and "súsúbáa", hour zero and
// half past.
extern const char *const djeTimeWords[7];
extern const char *const djeHourTexts[2]; // 11 and 12
} // namespace tessivane
