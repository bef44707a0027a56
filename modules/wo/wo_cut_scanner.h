#pragma once
// What the Wolof cut scanner shares with its driver: the state of one run and the token
// actions, kept out of the generated code.
#include <cstdint>

#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The extra data of one run of wo_cut_yy. The cut context comes first: the fatal-error hook
// reports through its module.
struct WoCutState {
    CutScannerContext context;
    const char *end;    // the end of the window's text
    int urlRemaining;   // bytes of an address or a spelled stretch still to cut
    bool initialPeriod; // the last initials gave back their final period
    bool spell;         // the run starts spelling character by character
};

inline bool woCutFull(const WoCutState *s) {
    return s->context.count >= CUT_TOKENS_PER_RUN;
}

// The length of the separator that ends a match of length bytes: 2 for a no-break space, an
// inverted exclamation or question mark, else 1.
int woSeparatorLength(const char *text, int length);

// The bytes of the leading run of a sentence-end match: its periods, or its ! ? marks with the
// inverted ones.
int woSentenceRun(const char *text, int length);

// The sentence mark of a run of n bytes at text ("yes", "maybe" or null), judged by the
// character after it (past white space other than a newline); the byte at text[n] is held
// aside by the scanner as held. Clears the initials flag.
const char *woSentenceMark(WoCutState *s, const char *text, int n, char held);

} // namespace tessivane
