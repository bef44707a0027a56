#pragma once
// The base of the UTF-8 cutters (Wolof, Hausa, Zarma, Fula; Swahili over cp1252): the state of
// one run of a language's cut scanner, the sentence-end and separator tests its actions share,
// and the driver that runs it.
#include <cstdint>

#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

// The extra data of one run of a UTF-8 cut scanner. The cut context comes first: the
// fatal-error hook reports through its module.
struct Utf8CutState {
    CutScannerContext context;
    const char *end;    // the end of the window's text
    int urlRemaining;   // bytes of an address or a spelled stretch still to cut
    bool initialPeriod; // the last initials gave back their final period
    bool spell;         // the run starts spelling character by character
};

inline bool utf8CutFull(const Utf8CutState *s) {
    return s->context.count >= CUT_TOKENS_PER_RUN;
}

// The length of the separator that ends a match of length bytes: 2 for a no-break space, an
// inverted exclamation or question mark, else 1.
int utf8SeparatorLength(const char *text, int length);

// The bytes of the leading run of a sentence-end match: its periods, or its ! ? marks with the
// inverted ones.
int utf8SentenceRun(const char *text, int length);

// The sentence mark of a run of n bytes at text ("yes", "maybe" or null), judged by the
// character after it (past white space other than a newline); the byte at text[n] is held
// aside by the scanner as held. Clears the initials flag.
const char *utf8SentenceMark(Utf8CutState *s, const char *text, int n, char held);

// A cut scanner's run over a window (runCutScanner of its traits).
using Utf8CutScan = const char *(*)(Utf8CutState *state, char *window, size_t size,
                                    const Reporter *module);

// A cutter of UTF-8 text through a scanner whose extra data is a Utf8CutState.
class Utf8CutterModule : public CutterModule {
public:
    Utf8CutterModule(const Reporter *owner, LanguageCode language, Utf8CutScan scan);
    // A cutter of the encoding's text whose apostrophe-like mark is apostrophe (its bytes; null
    // for the cp1252 right single quotation mark).
    Utf8CutterModule(const Reporter *owner, LanguageCode language, int encoding, Utf8CutScan scan,
                     const char *apostrophe);

    // Runs the scanner over the window: a characters say-as in force starts it spelling; a
    // right single quotation mark in a word becomes an apostrophe, the word keeping the text it
    // had in the input. Returns the token count.
    int cutText() final;

private:
    const Utf8CutScan scan_;
    const char *const apostrophe_;
};

} // namespace tessivane
