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

} // namespace tessivane
