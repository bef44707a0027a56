#pragma once
// What the Spanish cut scanner shares with its driver: the state of one run and the token
// actions, kept out of the generated code.
#include <cstdint>
#include <string>

#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The extra data of one run of es_cut_yy. The cut context comes first: the fatal-error hook
// reports through its module.
struct EsCutState {
    CutScannerContext context;
    const char *end;   // the end of the window's text
    int64_t budget;    // characters left of the address or spelled text
    bool spellStart;   // the run starts spelling character by character
    int afterInitials; // 1: the last initials gave back their period; 2: inside a sentence end
    // The word before the run's first token (empty after punctuation), for the Roman numerals.
    const std::string *wordBefore;
};

// Whether the ring holds as many pending tokens as a run may store.
inline bool esCutFull(const EsCutState *s) {
    return s->context.count >= CUT_TOKENS_PER_RUN;
}
// The sentence-end mark of a run of n final punctuation bytes at text ("yes", "maybe" or null);
// updates the initials flag as the decision goes.
const char *esSentenceMark(EsCutState *s, const char *text, int n);
// Stores an abbreviation with its period, as the lexicon keys it; its period also ends the
// sentence before a line end, and before a capital unless it is a title (Sr., Dra.) that a name
// follows.
void esStoreAbbreviation(EsCutState *s, const char *text, int n, bool title);
// Stores a capital Roman numeral: read as a cardinal after a word that numbers by it (siglo,
// capítulo), after a name as a regnal number (an ordinal up to ten, a cardinal above); else kept
// as the word the lexique reads.
void esStoreRoman(EsCutState *s, const char *text, int n);
// A unit's symbol after a number, stored as the lexicon's word for it ("m" as "_m").
void esStoreUnit(EsCutState *s, const char *text, int n);

} // namespace tessivane
