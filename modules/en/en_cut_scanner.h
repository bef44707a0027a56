#pragma once
// What the English cut scanner shares with its driver: the state of one run and the token
// actions, kept out of the generated code.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/cut_actions.h"

namespace tessivane {

// The extra data of one run of en_cut_yy.
struct EnCutState : CutActionState {
    int voiceCountry;    // 826 British, 840 American
    int languageCountry; // of the last LANGUAGE item, 0 for none
    int spell;           // bytes of the window still to spell
    bool amountSingular; // the singular flag of the last amount or integer read
};

// The rule actions. Each returns 0 when it stored its tokens, else the number of ring slots it
// needs (its match is then left unconsumed). length is the matched text's; the actions that
// cut the match back return the length kept through *kept.
int enCutTitle(EnCutState *s, const char *text, int length, int *kept);
int enCutUnit(EnCutState *s, const char *text, int length, int unit, int *kept);
int enCutCurrency(EnCutState *s, const char *text, int length, int *kept);
int enCutDate(EnCutState *s, const char *text, int length);
int enCutTime(EnCutState *s, const char *text, int length, int *kept);
// *real: 1 when read as a real number (AFTER_REAL follows).
int enCutGroups(EnCutState *s, const char *text, int length, int *real);
int enCutSequence(EnCutState *s, const char *text, int length);
int enCutOrdinal(EnCutState *s, const char *text, int length);
int enCutDecade(EnCutState *s, const char *text, int length);
// Returns the next start condition through *afterInt (1: AFTER_INT).
int enCutInteger(EnCutState *s, const char *text, int length, int *afterInt);
int enCutDecimal(EnCutState *s, const char *text, int length);
int enCutRoman(EnCutState *s, const char *text, int length, int *ordinalRead);
int enCutAlphanumeric(EnCutState *s, const char *text, int length);
// The sentence-end mark for a run of n final punctuation bytes at text.
const char *enSentenceMark(EnCutState *s, const char *text, int n);

// Unit abbreviations the scanner's unit rules name by index.
enum EnUnit {
    EN_UNIT_CD,
    EN_UNIT_MOL,
    EN_UNIT_M,
    EN_UNIT_CM,
    EN_UNIT_MM,
    EN_UNIT_KM,
    EN_UNIT_KG,
    EN_UNIT_MG,
    EN_UNIT_G,
    EN_UNIT_T,
    EN_UNIT_S,
    EN_UNIT_MIN,
    EN_UNIT_H,
    EN_UNIT_HA,
    EN_UNIT_L,
    EN_UNIT_ML,
    EN_UNIT_KL,
    EN_UNIT_KN_KNOT,
    EN_UNIT_N,
    EN_UNIT_J,
    EN_UNIT_W,
    EN_UNIT_K,
    EN_UNIT_A,
    EN_UNIT_V,
    EN_UNIT_MS,
    EN_UNIT_KMH,
    EN_UNIT_KN,
    EN_UNIT_KJ,
    EN_UNIT_KW,
    EN_UNIT_PA,
    EN_UNIT_KPA,
    EN_UNIT_MPA,
    EN_UNIT_MA,
    EN_UNIT_MV,
    EN_UNIT_KV,
    EN_UNIT_HZ,
    EN_UNIT_KHZ,
    EN_UNIT_MHZ,
    EN_UNIT_GHZ,
    EN_UNIT_CELSIUS,
    EN_UNIT_FAHRENHEIT,
    EN_UNITS
};

} // namespace tessivane
