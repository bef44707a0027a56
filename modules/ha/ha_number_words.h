#pragma once
// The Hausa number readers' words, UTF-8 with their combining tone and length marks as written.

namespace tessivane {

extern const char *const haUnitWords[13]; // 0 to 12; 11 and 12 serve the hours only
extern const char *const haTensWords[10]; // by the tens digit; [0] null
extern const char *const haMillion;
extern const char *const haThousand;
extern const char *const haHundred;
extern const char *const haAnd;  // joins the addends
extern const char *const haTeen; // links 11 to 19 in the plain count
extern const char *const haGregorianMonths[12];
extern const char *const haIslamicMonths[12];
extern const char *const haMinus[2];
extern const char *const haComma;
extern const char *const haPoint;
extern const char *const haFractionAnd;
extern const char *const haQuarter;
extern const char *const haHalf;
extern const char *const haThreeQuarters[3];
extern const char *const haOrdinalMark;
extern const char *const haFirst;
extern const char *const haMonthIntro[2];
extern const char *const haYearWord;
extern const char *const haHourWord;
extern const char *const haMinuteWord;
extern const char *const haSecondWord;
// Night (hour 0), morning (1 to 8), day (9 to 12), evening (13 to 20), late evening (21 on).
extern const char *const haDayPeriods[5];
extern const char *const haFranc;
extern const char *const haJika; // a thousand francs
extern const char *const haDala; // five francs
extern const char *const haDashWord;
extern const char *const haColonWord;
extern const char *const haSlashWord;

} // namespace tessivane
