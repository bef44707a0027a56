#pragma once
// What the Portuguese cut scanner shares with its driver: the state of one run and the token
// actions, kept out of the generated code.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The extra data of one run of pt_cut_yy. The cut context comes first: the fatal-error hook
// reports through its module.
struct PtCutState {
    CutScannerContext context;
    const char *end; // the end of the window's text
    int remaining;   // bytes of a URL or spelled stretch still to cut into pieces
    int initials;    // 1: initials whose final dot was given back; 2 only inside a decision
    int stopped;     // length of the match a full ring left unrecorded
};

// The sentence-end mark of the run of n final signs at text ("yes", "maybe" or null), reading
// the text behind it up to the window's end; clears the initials flag.
const char *ptSentenceMark(PtCutState *s, const char *text, int n);

} // namespace tessivane
