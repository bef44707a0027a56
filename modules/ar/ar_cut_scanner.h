#pragma once
// What the Arabic cut scanner shares with its driver: the state of one run and the token
// actions, kept out of the generated code.
#include <cstdint>

#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The extra data of one run of ar_cut_yy. The cut context comes first: the fatal-error hook
// reports through its module.
struct ArCutState {
    CutScannerContext context;
    const char *end; // the end of the window's text
    bool spell;      // the run starts cutting character by character
    // The match a full ring stopped the run at, kept for the driver.
    const char *pending;
    int pendingLength;
};

// Whether the ring holds as many tokens as a run may store.
inline bool arCutFull(const ArCutState *s) {
    return s->context.count >= CUT_TOKENS_PER_RUN;
}

// The end-of-sentence mark of the n final punctuation bytes at text: "maybe" for a single mark
// that a closing bracket or » follows past the blanks, else "yes".
const char *arSentenceMark(const ArCutState *s, const char *text, int n);

} // namespace tessivane
