#pragma once
// What the German cut scanner shares with its driver: the state of one run and the token
// actions, kept out of the generated code.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/cut_actions.h"

namespace tessivane {

// The extra data of one run of de_cut_yy.
struct DeCutState : CutActionState {
    int64_t budget;  // characters left of the address or spelled span
    bool spellStart; // the run starts spelling character by character
};

// Stores the dash, en dash or soft hyphen at text as the punctuation "-".
void deCutDash(DeCutState *s, const char *text);
// The word, or else the punct, of the nearest stored token before the write index; null for none.
const char *previousTokenText(const CutScannerContext &context);

// The rule actions. Each returns 0 when it stored its tokens, else the number of ring slots it
// needs (its match is then left unconsumed); the actions that cut the match back return the
// length kept through *kept.
int deCutUrlNumber(DeCutState *s, const char *text, int length);
int deCutTitle(DeCutState *s, const char *text, int length, int *kept);
int deCutUnit(DeCutState *s, const char *text, int length, int rule, int *kept);
int deCutCurrency(DeCutState *s, const char *text, int length);
int deCutDate(DeCutState *s, const char *text, int length);
int deCutTime(DeCutState *s, const char *text, int length);
// A clock time followed by blanks and its word "Uhr": read as the time alone, over the whole
// text; *kept is length, or the time's own length when a say-as reads it otherwise.
int deCutClockTime(DeCutState *s, const char *text, int length, int *kept);
// A dotted abbreviation of two letters such as "z.B" (blank after the inner stop allowed),
// read as its words.
int deCutDottedAbbreviation(DeCutState *s, const char *text, int length);
// *sequence: 1 when read as a number sequence (INITIAL follows), else AFTER_NUMBER.
int deCutGroups(DeCutState *s, const char *text, int length, int *sequence);
int deCutSequence(DeCutState *s, const char *text, int length);
int deCutOrdinal(DeCutState *s, const char *text, int length);
int deCutAlphanumeric(DeCutState *s, const char *text, int length);
// *afterInteger: 1 when AFTER_INTEGER follows.
int deCutInteger(DeCutState *s, const char *text, int length, int *afterInteger);
int deCutDecimal(DeCutState *s, const char *text, int length);
// *asWord: 1 when the numeral stayed a word (AFTER_WORD follows).
int deCutRoman(DeCutState *s, const char *text, int length, int *asWord);
// The sentence-end mark for a run of n final punctuation bytes at text.
const char *deSentenceMark(DeCutState *s, const char *text, int n);

} // namespace tessivane
