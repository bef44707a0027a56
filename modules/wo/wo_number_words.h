#pragma once
// The words of the Wolof number readers (UTF-8).
namespace tessivane {

extern const char *const woUnitWords[10]; // 0 to 9
extern const char *const woTensWords[10]; // 10 to 90 by their tens digit; [0] null
extern const char *const woHundred;
extern const char *const woThousand;
extern const char *const woMillion;
extern const char *const woMilliard;
extern const char *const woThousandStem; // "junni" before its suffix
extern const char *const woAnd;
extern const char *const woFirst; // the ordinal of one
extern const char *const woMinus;
extern const char *const woCfa;
extern const char *const woDerem;
extern const char *const woFiftin;
extern const char *const woMonthNames[12]; // January to December

} // namespace tessivane
