#pragma once
// The words of the Arabic number readers: lexicon keys (ASCII) and fixed Arabic words (cp1256,
// marks after their letters).
#include <cstddef>

namespace tessivane {

namespace arwords {
extern const char *const AND;           // وَ
extern const char *const ZERO;          // صِفْرْ
extern const char *const COMMA;         // ،
extern const char *const MINUS;         // ناقِصْ
extern const char *const DECIMAL_COMMA; // فاصِلْ
extern const char *const DASH;          // خَطْ
extern const char *const POINT;         // نُقْطَةْ
extern const char *const COLON;         // نُقْطَتَيْنْ
extern const char *const SLASH;         // خَطْمائِلْ
extern const char *const HIJRI;         // هِجْرِي
extern const char *const GREGORIAN;     // مِيلادِي

// The time words.
namespace artime {
extern const char *const CLOCK_HOUR;     // الساعَة
extern const char *const HOUR;           // ساعَةْ
extern const char *const HOURS;          // ساعاتْ
extern const char *const ONE_OCLOCK;     // الواحِدَةْ
extern const char *const MINUTE;         // دَقِيقَةْ
extern const char *const MINUTES;        // دَقائِقْ
extern const char *const TWO_MINUTES;    // the dual key "2_minutes"
extern const char *const SECOND;         // ثانِيَةْ
extern const char *const SECONDS;        // ثَوانِيْ
extern const char *const TWO_SECONDS;    // the dual key "2_secondes"
extern const char *const QUARTER_PAST;   // وَالرُبْعْ
extern const char *const HALF_PAST;      // وَالنِصْفْ
extern const char *const EXCEPT;         // إِلّا
extern const char *const QUARTER_TO;     // الرُبْعَ
extern const char *const MORNING;        // صَباحاً
extern const char *const EVENING;        // مَساءً
extern const char *const NIGHT;          // لَيْلاً
extern const char *const MIDNIGHT;       // مُنْتَصَفِ اللَيْلِ
extern const char *const AFTER_MIDNIGHT; // بَعْدَ مُنْتَصَفِ اللَيْلِ
extern const char *const HOUR_MARK;      // سا
} // namespace artime
} // namespace arwords

inline constexpr size_t AR_MONTHS = 12;
// January to December, and the Egyptian names; the Hijri months (two of them two words, a
// blank between).
extern const char *const ar_monthNames[AR_MONTHS];
extern const char *const ar_egyptianMonthNames[AR_MONTHS];
extern const char *const ar_hijriMonthNames[AR_MONTHS];

// A scale of the speller: the digits below it and its words.
struct ArScale {
    int digits;
    const char *one;        // key of the singular
    const char *two;        // key of the dual
    const char *oneOrdinal; // the same in the ordinal form
    const char *twoOrdinal;
    const char *pluralEnd;  // counts 3 to 10 when nothing follows
    const char *pluralMore; // counts 3 to 10 when more follows
    const char *singular;   // counts of 11 or more (none for the hundreds)
};

inline constexpr size_t AR_SCALES = 5;
// From 10^12 down to 10^2.
extern const ArScale ar_scales[AR_SCALES];

// The keys of 0 to 19, cardinal and ordinal ("0", "1_" ... "19_"; "0", "1_ord" ... "19_ord").
extern const char *const ar_unitKeys[20];
extern const char *const ar_unitOrdinalKeys[20];
// The unit before the tens in 21 to 99, cardinal ("1_n" ... "9_n"; index 0 unused).
extern const char *const ar_compoundUnitKeys[10];
// The tens 20 to 90, indexed by the tens digit ("20_" ...; "20_ord" ...).
extern const char *const ar_tensKeys[10];
extern const char *const ar_tensOrdinalKeys[10];
inline constexpr const char *AR_ORDINAL_ONE_IN_TENS = "1_ord_twenties";
inline constexpr const char *AR_TEEN_COMPLETION = "_1x";
inline constexpr const char *AR_ORDINAL_FIRST = "1_ord_first";

// The words of a vulgar fraction byte (¼ ½ ¾); the second is null when it is one word.
struct ArFraction {
    char byte;
    const char *first;
    const char *second;
};
extern const ArFraction ar_fractions[3];

} // namespace tessivane
