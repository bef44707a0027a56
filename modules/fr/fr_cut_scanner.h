#pragma once
// What the French cut scanner shares with its driver: the state of one run and the token
// actions, kept out of the generated code.
#include <cstdint>

#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The extra data of one run of fr_cut_yy. The cut context comes first: the fatal-error hook
// reports through its module.
struct FrCutState {
    CutScannerContext context;
    const char *end;   // the end of the window's text
    int span;          // bytes of a split or spelled stretch still to cut
    int afterInitials; // the last word was initials whose dot was given back
};

// Whether the ring holds as many pending tokens as a run may store.
inline bool frCutFull(const FrCutState *s) {
    return s->context.count >= CUT_TOKENS_PER_RUN;
}
// Stores an abbreviation with its period, marking the sentence's end where what follows starts
// one (never after a title).
void frStoreAbbreviation(FrCutState *s, const char *text, int n, bool title);
// Stores a Roman numeral in capitals: after a numbering noun or a ruler's name it is the
// cardinal ("chapitre III", "Louis XIV"), stored as its digits; else the numeral itself.
void frStoreRoman(FrCutState *s, const char *text, int n);
// The mark of a full stop before closing signs at text: "yes" when what follows them starts a
// sentence (a capital, an opening quote, a line feed or the end), else null.
const char *frClosedSentenceMark(const FrCutState *s, const char *text);
// Stores a word read as another, keeping the text as it was input: "bd" as boulevard.
void frStoreWordAs(FrCutState *s, const char *text, int n, const char *word);
// An imperative joined by a hyphen to its clitic ("donnes-en"): the verb, then the clitic with
// its hyphen ("-en"), each a word; two tokens.
void frStoreImperative(FrCutState *s, const char *text, int n);
// Whether a number or a Roman numeral in capitals, as a word of its own, starts at text.
bool frNumberFollows(const FrCutState *s, const char *text);
// The kind of a number joined with its unit: decimal with a comma, real number with groups of
// thousands, else number.
uint32_t frMeasureKind(const char *text, int n);
// The sentence-end mark of a run of n final punctuation bytes at text: "yes", "maybe" or null.
const char *frSentenceMark(const FrCutState *s, const char *text, int n);

} // namespace tessivane
