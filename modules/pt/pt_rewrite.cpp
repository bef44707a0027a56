// The Portuguese rewrite module and its seed tables: the replacements the rules write, the rule
// records and the six rule sets by variety.
#include "modules/pt/pt_rewrite.h"

#include <new>

#include <tessivane/io.h>

namespace tessivane {

namespace {

const RewritePattern WORD_EDGE = {REWRITE_LITERAL, "$", 1, nullptr, nullptr};
const RewritePattern NOT_WORD_START = {REWRITE_NEGATION, nullptr, 0, &WORD_EDGE, nullptr};
const RewritePattern A = {REWRITE_LITERAL, "a", 1, nullptr, nullptr};
const RewritePattern S = {REWRITE_LITERAL, "s", 1, nullptr, nullptr};
const RewritePattern NOTHING = {REWRITE_LITERAL, "", 0, nullptr, nullptr};
const RewritePattern S_OR_NOTHING = {REWRITE_ALTERNATIVE, nullptr, 0, &S, &NOTHING};
const RewritePattern BEFORE_WORD_END = {REWRITE_SEQUENCE, nullptr, 0, &S_OR_NOTHING, &WORD_EDGE};

const RewritePattern I = {REWRITE_LITERAL, "i", 1, nullptr, nullptr};
const RewritePattern NASAL_I = {REWRITE_LITERAL, "in\"", 3, nullptr, nullptr};
const RewritePattern FRONT_HIGH = {REWRITE_ALTERNATIVE, nullptr, 0, &I, &NASAL_I};
const RewritePattern T = {REWRITE_LITERAL, "t", 1, nullptr, nullptr};
const RewritePattern D = {REWRITE_LITERAL, "d", 1, nullptr, nullptr};
const RewritePattern L = {REWRITE_LITERAL, "l", 1, nullptr, nullptr};
const RewritePattern R = {REWRITE_LITERAL, "r", 1, nullptr, nullptr};
const RewritePattern E = {REWRITE_LITERAL, "e", 1, nullptr, nullptr};
const RewritePattern O = {REWRITE_LITERAL, "o", 1, nullptr, nullptr};
const RewritePattern STRESS = {REWRITE_LITERAL, "'", 1, nullptr, nullptr};
const RewritePattern CONSONANT = {REWRITE_CLASS, nullptr, 0, nullptr, nullptr};
const RewritePattern VOWEL = {REWRITE_CLASS, nullptr, 2, nullptr, nullptr};
const RewritePattern VOICED = {REWRITE_CLASS, nullptr, 10, nullptr, nullptr};
const RewritePattern VOICELESS = {REWRITE_CLASS, nullptr, 23, nullptr, nullptr};
const RewritePattern FRICATIVE = {REWRITE_CLASS, nullptr, 13, nullptr, nullptr};
// The end of a syllable: the word's end or a consonant.
const RewritePattern CODA = {REWRITE_ALTERNATIVE, nullptr, 0, &WORD_EDGE, &CONSONANT};
const RewritePattern STRESSED_VOWEL = {REWRITE_SEQUENCE, nullptr, 0, &VOWEL, &STRESS};
// The onset and vowel of a stressed syllable: one or two consonants before the marked vowel.
const RewritePattern CV_STRESSED = {REWRITE_SEQUENCE, nullptr, 0, &CONSONANT, &STRESSED_VOWEL};
const RewritePattern CCV_STRESSED = {REWRITE_SEQUENCE, nullptr, 0, &CONSONANT, &CV_STRESSED};
const RewritePattern PRETONIC = {REWRITE_ALTERNATIVE, nullptr, 0, &CV_STRESSED, &CCV_STRESSED};
const RewritePattern FINAL_FRICATIVE = {REWRITE_SEQUENCE, nullptr, 0, &FRICATIVE, &WORD_EDGE};
const RewritePattern WORD_FINAL = {REWRITE_ALTERNATIVE, nullptr, 0, &WORD_EDGE, &FINAL_FRICATIVE};
const RewritePattern VOICELESS_CODA = {REWRITE_ALTERNATIVE, nullptr, 0, &WORD_EDGE, &VOICELESS};

enum Replacement { TO_9 = 0, TO_TS, TO_DZ, TO_W, TO_X, TO_SCHWA, TO_U, TO_SH, TO_ZH };

} // namespace

const RewriteReplacement ptRewriteReplacements[] = {
    {1, "9"}, {3, "tS\""}, {3, "dZ\""}, {1, "w"}, {1, "X"},
    {1, "@"}, {1, "u"},    {1, "S"},    {1, "G"}, {0, nullptr},
};

// Every voice: an a that ends the word, or stands before its final s, and does not begin it,
// becomes 9.
// pt-BR: t and d before i are palatal; l after the stressed vowel or before a consonant is w;
// r that closes a syllable is X.
// pt-PT: e and o before the stressed syllable reduce to @ and u, a to 9; a final i (the final
// e) is @; s that closes a syllable is S, or G before a voiced consonant.
const RewriteRule ptRewriteRules[] = {
    {&NOT_WORD_START, &A, &BEFORE_WORD_END, TO_9, 31},
    {nullptr, &T, &FRONT_HIGH, TO_TS, 40},
    {nullptr, &D, &FRONT_HIGH, TO_DZ, 41},
    {&STRESS, &L, &WORD_EDGE, TO_W, 42},
    {nullptr, &L, &CONSONANT, TO_W, 43},
    {nullptr, &R, &CODA, TO_X, 44},
    {nullptr, &E, &PRETONIC, TO_SCHWA, 60},
    {nullptr, &O, &PRETONIC, TO_U, 61},
    {nullptr, &A, &PRETONIC, TO_9, 62},
    {&CONSONANT, &I, &WORD_FINAL, TO_SCHWA, 63},
    {nullptr, &S, &VOICELESS_CODA, TO_SH, 64},
    {nullptr, &S, &VOICED, TO_ZH, 65},
    {nullptr, nullptr, nullptr, -1, -1},
};

// Every voice, pt-BR, pt-BR guessed words too, pt-PT, pt-PT guessed words too, every voice.
const RewriteBlock ptRewriteSets[] = {
    {nullptr, nullptr, 1, 0},
    {"pt-BR\0", nullptr, 0, 0},
    {"pt-BR\0", nullptr, 5, REWRITE_BLOCK_GUESSED},
    {"pt-PT\0", nullptr, 0, 0},
    {"pt-PT\0", nullptr, 6, REWRITE_BLOCK_GUESSED},
    {nullptr, nullptr, 0, 0},
    {nullptr, nullptr, 0, REWRITE_BLOCK_GUESSED},
};

PtRewriteModule::PtRewriteModule(const Reporter *owner)
    : RewriteModule(owner, LanguageCode(3), TESSIVANE_CP1252) {}

ProcessingModule *createPtRewriteModule(const Reporter *owner) {
    return new (std::nothrow) PtRewriteModule(owner);
}

} // namespace tessivane
