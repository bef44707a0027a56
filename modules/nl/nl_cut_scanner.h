#pragma once
// What the Dutch cut scanner shares with its driver: the state of one run and the token
// actions, kept out of the generated code.
#include <cstdint>

#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The extra data of one run of nl_cut_yy. The cut context comes first: the fatal-error hook
// reports through its module.
struct NlCutState {
    CutScannerContext context;
    const char *end; // the end of the window's text
    int countdown;   // characters of an address or a spelled stretch still to cut
    int initials;    // 1: the last token was initials whose period was given back
    bool spell;      // the run starts spelling character by character
};

inline bool nlCutFull(const NlCutState *s) {
    return s->context.count >= CUT_TOKENS_PER_RUN;
}

// The end-of-sentence mark of a run of n periods or ! ? marks at text, whose follower is the
// byte follower (text[n] as it stands in the input): "yes", "maybe" or null. Resets the
// initials flag.
const char *nlSentenceMark(NlCutState *s, const char *text, int n, char follower);

} // namespace tessivane
