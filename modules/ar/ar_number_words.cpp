/*
 * Constant tables from which the Arabic number readers take their output: fixed words as cp1256
 * bytes, and ASCII lexicon keys. The key tables are indexed by the number or digit itself, so a
 * form is chosen by picking the table rather than by building a string. Including the header is
 * what gives these constants external linkage, because a const at namespace scope is otherwise
 * private to its source file.
 */
#include "modules/ar/ar_number_words.h"

namespace tessivane {

namespace arwords {
const char *const AND = "\xE6\xF3";
// Each letter byte is followed by its mark: D5 F6 is sad with kasra, DD FA feh with sukun, D1 FA
// reh with sukun.
const char *const ZERO = "\xD5\xF6\xDD\xFA\xD1\xFA";
const char *const COMMA = "\xA1";
const char *const MINUS = "\xE4\xC7\xDE\xF6\xD5\xFA";
const char *const DECIMAL_COMMA = "\xDD\xC7\xD5\xF6\xE1\xFA";
const char *const DASH = "\xCE\xF3\xD8\xFA";
const char *const POINT = "\xE4\xF5\xDE\xFA\xD8\xF3\xC9\xFA";
// The dual of POINT: its final teh marbuta, C9, opens into a plain teh, CA, before the dual
// ending.
const char *const COLON = "\xE4\xF5\xDE\xFA\xD8\xF3\xCA\xF3\xED\xFA\xE4\xFA";
const char *const SLASH = "\xCE\xF3\xD8\xFA\xE3\xC7\xC6\xF6\xE1\xFA";
} // namespace arwords

// The plural and singular words: بَلايِينْ بِلْيُونْ, مَلايِيرْ مِلْيارْ, مَلايِينْ مِلْيُونْ,
// آلافِ آلافٍ أَلْفْ, مِائَةِ مِائَةٍ.
const ArScale ar_scales[AR_SCALES] = {
    {12, "10^12_", "20^12_", "10^12_ord", "20^12_ord", "\xC8\xF3\xE1\xC7\xED\xF6\xED\xE4\xFA",
     "\xC8\xF3\xE1\xC7\xED\xF6\xED\xE4\xFA", "\xC8\xF6\xE1\xFA\xED\xF5\xE6\xE4\xFA"},
    {9, "10^9_", "20^9_", "10^9_ord", "20^9_ord", "\xE3\xF3\xE1\xC7\xED\xF6\xED\xD1\xFA",
     "\xE3\xF3\xE1\xC7\xED\xF6\xED\xD1\xFA", "\xE3\xF6\xE1\xFA\xED\xC7\xD1\xFA"},
    {6, "10^6_", "20^6_", "10^6_ord", "20^6_ord", "\xE3\xF3\xE1\xC7\xED\xF6\xED\xE4\xFA",
     "\xE3\xF3\xE1\xC7\xED\xF6\xED\xE4\xFA", "\xE3\xF6\xE1\xFA\xED\xF5\xE6\xE4\xFA"},
    {3, "1000_", "2000_", "1000_ord", "2000_ord", "\xC2\xE1\xC7\xDD\xF6", "\xC2\xE1\xC7\xDD\xF2",
     "\xC3\xF3\xE1\xFA\xDD\xFA"},
    {2, "100_", "200_", "100_ord", "200_ord", "\xE3\xF6\xC7\xC6\xF3\xC9\xF6",
     "\xE3\xF6\xC7\xC6\xF3\xC9\xF2", nullptr},
};

const char *const ar_unitKeys[20] = {"0",   "1_",  "2_",  "3_",  "4_",  "5_",  "6_",
                                     "7_",  "8_",  "9_",  "10_", "11_", "12_", "13_",
                                     "14_", "15_", "16_", "17_", "18_", "19_"};
const char *const ar_unitOrdinalKeys[20] = {"0",      "1_ord",  "2_ord",  "3_ord",  "4_ord",
                                            "5_ord",  "6_ord",  "7_ord",  "8_ord",  "9_ord",
                                            "10_ord", "11_ord", "12_ord", "13_ord", "14_ord",
                                            "15_ord", "16_ord", "17_ord", "18_ord", "19_ord"};
// A round ten has no unit word, hence the null; 47 takes "7_n" from here and "40_" from
// ar_tensKeys[4].
const char *const ar_compoundUnitKeys[10] = {nullptr, "1_n", "2_n", "3_n", "4_n",
                                             "5_n",   "6_n", "7_n", "8_n", "9_n"};
// Numbers below 20 have whole keys in ar_unitKeys, so the tens digits 0 and 1 are null here.
const char *const ar_tensKeys[10] = {nullptr, nullptr, "20_", "30_", "40_",
                                     "50_",   "60_",   "70_", "80_", "90_"};
const char *const ar_tensOrdinalKeys[10] = {nullptr,  nullptr,  "20_ord", "30_ord", "40_ord",
                                            "50_ord", "60_ord", "70_ord", "80_ord", "90_ord"};

// رُبْعْ; نِصْفْ; ثَلاثْ أَرْباعْ.
const ArFraction ar_fractions[3] = {
    {'\xBC', "\xD1\xF5\xC8\xFA\xDA\xFA", nullptr},
    {'\xBD', "\xE4\xF6\xD5\xFA\xDD\xFA", nullptr},
    {'\xBE', "\xCB\xF3\xE1\xC7\xCB\xFA", "\xC3\xF3\xD1\xFA\xC8\xC7\xDA\xFA"},
};

} // namespace tessivane
