// The French rewrite rules: symbol classes, replacement pronunciations, the rule records and the
// blocks that group them by speaking style. Phonemes are written in the French alphabet, a
// multi-letter symbol followed by a double quote; in a context "$" is a word boundary and "#"
// the end of the phrase group.
#include "modules/fr/fr_rewrite.h"

namespace tessivane {

namespace {

enum Class {
    VOWEL,     // the vowels a glide may come before
    LIQUID,    // L and R
    GLIDE,     // Y, W and H
    NASAL,     // the nasal vowels
    VOICELESS, // voiceless obstruents
    VOICED,    // voiced obstruents
    ANY_VOWEL, // every vowel, schwa included
    CONSONANT, // every consonant
};

enum Replacement {
    TO_HI,
    DELETE,
    TO_OU_OR_W,
    TO_H,
    TO_W,
    TO_IYY,
    TO_Y,
    TO_E,
    TO_P,
    TO_T,
    TO_K,
    TO_F,
    TO_S,
    TO_CH,
    TO_B,
    TO_D,
    TO_G,
    TO_V,
    TO_Z,
    TO_J,
    TO_EI,
    TO_O,
    TO_OE,
    TO_U,
    TO_OU,
    TO_IY,
    TO_L,
};

constexpr RewritePattern lit(const char *text, int32_t length) {
    return {REWRITE_LITERAL, text, length, nullptr, nullptr};
}
constexpr RewritePattern cls(Class c) {
    return {REWRITE_CLASS, nullptr, c, nullptr, nullptr};
}
constexpr RewritePattern seq(const RewritePattern &a, const RewritePattern &b) {
    return {REWRITE_SEQUENCE, nullptr, 0, &a, &b};
}

const RewritePattern P_ANY_VOWEL = cls(ANY_VOWEL);
const RewritePattern P_VOICELESS = cls(VOICELESS);
const RewritePattern P_VOICED = cls(VOICED);
const RewritePattern P_CONSONANT = cls(CONSONANT);
const RewritePattern P_GROUP_END = lit("#", 1);
const RewritePattern P_WORD_END = lit("$", 1);
const RewritePattern P_BEFORE_CONSONANT_WORD = seq(P_WORD_END, P_CONSONANT);
const RewritePattern P_BEFORE_VOWEL_WORD = seq(P_WORD_END, P_ANY_VOWEL);
const RewritePattern P_OBSTRUENT_BEFORE = {REWRITE_ALTERNATIVE, nullptr, 0, &P_VOICELESS,
                                           &P_VOICED};
const RewritePattern P_WORD_START_I = lit("$I", 2); // read backwards: the word starts with I

const RewritePattern B = lit("B", 1), D = lit("D", 1), G = lit("G", 1), V = lit("V", 1),
                     Z = lit("Z", 1), J = lit("J", 1), K = lit("K", 1), S = lit("S", 1),
                     E = lit("E", 1), L = lit("L", 1), R = lit("R", 1), I = lit("I", 1),
                     U = lit("U", 1), H = lit("H", 1), N = lit("N", 1), M = lit("M", 1);
const RewritePattern UI = lit("UI\"", 3), OU = lit("OU\"", 3), AI = lit("AI\"", 3),
                     AU = lit("AU\"", 3), EU = lit("EU\"", 3), CH = lit("CH\"", 3),
                     RE = lit("RE", 2), LE = lit("LE", 2);

} // namespace

const char *const frRewriteClasses[] = {
    "IUOU\"EI\"EU\"AU\"AI\"OE\"OA\"ON\"UN\"IN\"AN\"",
    "LR",
    "YWH",
    "ON\"UN\"IN\"AN\"",
    "PTKFSCH\"",
    "BDGVZJ",
    "IUUI\"OU\"EI\"EU\"AU\"AI\"OE\"OAEON\"UN\"IN\"AN\"",
    "PTKBDGFSCH\"VZJMNLRNG\"NJ\"",
    nullptr,
};

const RewriteReplacement frRewriteReplacements[] = {
    {2, "HI"}, {0, ""},     {7, "<OU\"+W>"}, {1, "H"},    {1, "W"},  {3, "IYY"}, {1, "Y"},
    {1, "E"},  {1, "P"},    {1, "T"},        {1, "K"},    {1, "F"},  {1, "S"},   {3, "CH\""},
    {1, "B"},  {1, "D"},    {1, "G"},        {1, "V"},    {1, "Z"},  {1, "J"},   {3, "EI\""},
    {1, "O"},  {3, "OE\""}, {1, "U"},        {3, "OU\""}, {2, "IY"}, {1, "L"},   {0, nullptr},
};

// The records of every block, one block after the other, in the order of frRewriteBlocks.
const RewriteRule frRewriteRules[] = {
    // Every style: voicing assimilation inside a word.
    {nullptr, &B, &P_VOICELESS, TO_P, 126},
    {nullptr, &D, &P_VOICELESS, TO_T, 127},
    {nullptr, &G, &P_VOICELESS, TO_K, 128},
    {nullptr, &V, &P_VOICELESS, TO_F, 129},
    {nullptr, &Z, &P_VOICELESS, TO_S, 130},
    {nullptr, &J, &P_VOICELESS, TO_CH, 131},
    {nullptr, &K, &P_VOICED, TO_G, 132},
    {nullptr, &S, &D, TO_Z, 133},
    // Southern French: the open o of "rose", the closed e of word-final "ai".
    {nullptr, &AU, &Z, TO_O, 160},
    {nullptr, &AI, &P_WORD_END, TO_EI, 170},
    // Familiar speech: the schwa of a monosyllable before a consonant.
    {nullptr, &E, &P_BEFORE_CONSONANT_WORD, DELETE, 190},
    // Every style: "ui" of "huit", "u" before a vowel.
    {nullptr, &UI, nullptr, TO_HI, 230},
    {nullptr, &U, &P_ANY_VOWEL, TO_H, 231},
    // Outside southern French: a final schwa is mute at the end of a group or before a vowel.
    {nullptr, &E, &P_GROUP_END, DELETE, 300},
    {nullptr, &E, &P_BEFORE_VOWEL_WORD, DELETE, 301},
    // Familiar speech: "ou" before a vowel is a glide; "re" after an obstruent drops at the end.
    {nullptr, &OU, &P_ANY_VOWEL, TO_W, 320},
    {&P_OBSTRUENT_BEFORE, &RE, &P_WORD_END, DELETE, 321},
    // Ordinary speech: "ou" before a vowel either way.
    {nullptr, &OU, &P_ANY_VOWEL, TO_OU_OR_W, 360},
    // No named style: "i" before a vowel is a glide.
    {nullptr, &I, &P_ANY_VOWEL, TO_Y, 420},
    // Careful speech: "i" before a vowel keeps its syllable.
    {nullptr, &I, &P_ANY_VOWEL, TO_IY, 500},
    // Every style: a doubled consonant is said once.
    {nullptr, &L, &L, DELETE, 560},
    // Every style, guessed words too.
    {nullptr, &S, &S, DELETE, 580},
    // Patient speech: the glide of "u" goes back to the vowel.
    {nullptr, &H, &P_ANY_VOWEL, TO_U, 600},
    // Familiar speech, guessed words too: "il" before a consonant.
    {&P_WORD_START_I, &L, &P_BEFORE_CONSONANT_WORD, DELETE, 620},
    // Ordinary speech, guessed words too: "le" after an obstruent before a consonant.
    {&P_OBSTRUENT_BEFORE, &LE, &P_BEFORE_CONSONANT_WORD, DELETE, 640},
    // Careful speech, guessed words too: "eu" before a final R is open.
    {nullptr, &EU, &R, TO_OE, 660},
    // Outside careful speech, guessed words too: "ch" before a voiced obstruent.
    {nullptr, &CH, &P_VOICED, TO_J, 700},
    // Every style: a doubled nasal consonant is said once.
    {nullptr, &N, &N, DELETE, 730},
    {nullptr, &M, &M, DELETE, 732},
};

// Each block takes the next rule-count records; a block of count 0 ends the table.
const RewriteBlock frRewriteBlocks[] = {
    {nullptr, nullptr, 8, 0},
    {nullptr, "fr-x-sud\0", 1, 0},
    {nullptr, "fr-x-sud\0", 1, 0},
    {nullptr, "fr-x-familier\0", 1, 0},
    {nullptr, nullptr, 2, 0},
    {nullptr, "fr-x-sud\0", 2, REWRITE_BLOCK_INVERSE},
    {nullptr, "fr-x-familier\0", 2, 0},
    {nullptr, "fr-x-courant\0", 1, 0},
    {nullptr, "fr-x-familier\0fr-x-courant\0fr-x-soutenu\0fr-x-sud\0", 1, REWRITE_BLOCK_INVERSE},
    {nullptr, "fr-x-soutenu\0", 1, 0},
    {nullptr, nullptr, 1, 0},
    {nullptr, nullptr, 1, REWRITE_BLOCK_GUESSED},
    {nullptr, "fr-x-patient\0", 1, 0},
    {nullptr, "fr-x-familier\0", 1, REWRITE_BLOCK_GUESSED},
    {nullptr, "fr-x-courant\0", 1, REWRITE_BLOCK_GUESSED},
    {nullptr, "fr-x-soutenu\0", 1, REWRITE_BLOCK_GUESSED},
    {nullptr, "fr-x-soutenu\0", 1, REWRITE_BLOCK_GUESSED | REWRITE_BLOCK_INVERSE},
    {nullptr, nullptr, 2, 0},
    {nullptr, nullptr, 0, 0},
};

} // namespace tessivane
