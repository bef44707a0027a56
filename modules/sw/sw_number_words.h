#pragma once
// The Swahili number readers' words (ASCII, so the same in cp1252).

namespace tessivane {

// Units 0 to 9, tens 10 to 90 at entries 10 to 18, entry 19 empty, the months at 20 to 31.
extern const char *const swNumberWords[32];
extern const char *const swHundred;
extern const char *const swThousand;
extern const char *const swHundredThousand;
extern const char *const swMillion;
extern const char *const swBillion;
extern const char *const swAnd;
extern const char *const swTwoStem;   // two after a noun-class prefix
extern const char *const swOnePrefix; // the class prefix of one for a suffix m or u
extern const char *const swMinus;
extern const char *const swTelephoneMinus;
extern const char *const swFirst;
extern const char *const swSecond;
extern const char *const swDateWord;
extern const char *const swHourWord;
extern const char *const swMinuteWord;
extern const char *const swSecondWord;
extern const char *const swNight;
extern const char *const swDawn;
extern const char *const swMorning;
extern const char *const swAfternoon;
extern const char *const swEvening;
extern const char *const swPoint;
extern const char *const swDecimalMinus;
extern const char *const swRealMinus;
extern const char *const swFractionAnd;
extern const char *const swQuarter;       // the cp1252 byte 0xBC
extern const char *const swHalf;          // 0xBD
extern const char *const swThreeQuarters; // 0xBE
extern const char *const swRangeWord;     // between real numbers
extern const char *const swSeparatorWord; // between other numbers

} // namespace tessivane
