#pragma once
// What the Italian cut scanner shares with its driver: the state of one run and the token
// actions, kept out of the generated code.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The extra data of one run of it_cut_yy. The cut context comes first: the fatal-error hook
// reports through its module.
struct ItCutState {
    CutScannerContext context;
    const char *end; // the end of the window's text
    int remaining;   // bytes of the address or spelled stretch still to cut (may run below 0)
    int initials;    // 1: the last initials gave their period back; 2: lower case follows
    bool spellAll;   // the run starts in the character-by-character condition
    // The match a full ring stopped the run at, kept for the driver.
    const char *pending;
    int pendingLength;
};

// Whether the ring holds as many tokens as a run may store.
inline bool itCutFull(const ItCutState *s) {
    return s->context.count >= CUT_TOKENS_PER_RUN;
}
// The sentence-end mark of the n final punctuation bytes at text: "yes", "maybe" or null; may
// set or clear the initials flag on the way.
const char *itSentenceMark(ItCutState *s, const char *text, int n);

// The kind of the capital Roman numeral text (length bytes, next the byte after it, which flex
// holds aside): an ordinal after a name in initial capitals or a title word (Papa Giovanni
// XXIII, capitolo IV, secolo XX) and before "secolo" (il XX secolo), else a plain numeral.
// feminine, when given, tells whether the ordinal agrees with a feminine word before it
// (regina Elisabetta II, Caterina II, scena III).
uint32_t itRomanKind(const ItCutState *s, const char *text, int length, char next,
                     bool *feminine = nullptr);
// Stores the capital Roman numeral as a word of its kind; an ordinal takes the ordinal indicator
// of its gender (0xAA feminine, 0xBA masculine) after its numeral, its input text unchanged.
void itStoreRoman(ItCutState *s, const char *text, int length, char next);

// Cuts the window (fill bytes and two NULs) with the scanner into the state's ring; returns where
// a full ring stopped the run (null when it reached the end). A run that could store nothing
// stores its match as one _TOO_COMPLEX_ token, with a warning through module, and goes past it.
const char *itCutWindow(ItCutState &state, char *window, size_t fill, const Reporter *module);

} // namespace tessivane
