#pragma once
// What the Portuguese cut scanner shares with its driver: the state of one run and the token
// actions, kept out of the generated code.
#include <cstddef>
#include <cstdint>
#include <string>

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
    // The kind (its four bytes) and text of the word before the run's first token, empty after
    // punctuation: the context of a Roman numeral at the run's start.
    const std::string *wordBefore;
};

// The ring slots an amount of money may store.
constexpr int PT_MONEY_TOKENS = 8;

// Stores an abbreviation with its period, as the lexicon keys it (Sr., Av., Prof., p.ex.); the
// period also ends the sentence before a line end, and before a capital unless the abbreviation
// is a title that a name follows.
void ptStoreAbbreviation(PtCutState *s, const char *text, int n, bool title);
// Stores a capital Roman numeral: after a name or a word that numbers by it (século, capítulo) an
// ordinal up to ten and a cardinal above (Pedro II segundo, Luís XIV catorze, século XIX
// dezenove), feminine after a queen's name (D. Maria I primeira); else the word the lexique
// reads.
void ptStoreRoman(PtCutState *s, const char *text, int n);
// Stores a number of the given kind; after a word that asks for a telephone number (telefone,
// celular, telemóvel, ligue, número) eight or nine digits written together, or nine in groups of
// three (912 345 678), as a sequence that the number reader says digit by digit.
void ptStoreNumber(PtCutState *s, const char *text, int n, uint32_t kind);
// Stores an amount in reais, "R$" and a number with an optional scale word after it, in the order
// it is spoken: the number, the scale word, "de" after a scale word above mil or a whole number of
// millions, "real" or "reais", then "e", the cents and "centavo" or "centavos" when there are
// cents (R$ 25,50: 25 reais e 50 centavos).
void ptStoreMoney(PtCutState *s, const char *text, int n);

// The sentence-end mark of the run of n final signs at text ("yes", "maybe" or null), reading
// the text behind it up to the window's end; clears the initials flag.
const char *ptSentenceMark(PtCutState *s, const char *text, int n);

} // namespace tessivane
