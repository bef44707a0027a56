// The Italian rewrite rules: boundary marks dropped, unstressed open vowels closed, the silent
// i after palatals, glides, the long consonants between vowels, syntactic doubling, the length
// of a consonant at a pause, n before p and b, and i after L before a word beginning with i.
// In a left context "$" is a word edge, "|" one inside a pause group, "#" the pause; in a right
// context "\xA7" the end of a phrase group.
#include "modules/it/it_phonetics.h"

namespace tessivane {

namespace {

enum Class { BOUNDARY, PALATAL, VOWEL, P_K, N_S_T, DOUBLING, GLIDE, P_B };

enum Replacement {
    DELETE,
    TO_E,
    TO_O,
    TO_IJ,
    TO_J,
    TO_UW,
    TO_W,
    LONG_SH,
    LONG_LJ,
    LONG_NJ,
    LONG_TS,
    LONG_DZ,
    LENGTH,
    M_OR_N,
    OPTIONAL_I,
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
constexpr RewritePattern alt(const RewritePattern &a, const RewritePattern &b) {
    return {REWRITE_ALTERNATIVE, nullptr, 0, &a, &b};
}
constexpr RewritePattern neg(const RewritePattern &a) {
    return {REWRITE_NEGATION, nullptr, 0, &a, nullptr};
}

const RewritePattern C_BOUNDARY = cls(BOUNDARY), C_PALATAL = cls(PALATAL), C_VOWEL = cls(VOWEL),
                     C_P_K = cls(P_K), C_N_S_T = cls(N_S_T), C_DOUBLING = cls(DOUBLING),
                     C_GLIDE = cls(GLIDE), C_P_B = cls(P_B);
const RewritePattern NOTHING = lit("", 0), STRESS = lit("'", 1), SECONDARY = lit(",", 1),
                     LONG = lit(":", 1), EDGE = lit("|", 1), PAUSE = lit("#", 1),
                     ANY_EDGE = lit("$", 1), PHRASE_GROUP = lit("\xA7", 1);
const RewritePattern E_OPEN = lit("E", 1), O_OPEN = lit("O", 1), I = lit("i", 1), J = lit("j", 1),
                     II = lit("ii", 2), U = lit("u", 1), UU = lit("uu", 2), SH = lit("S", 1),
                     LJ = lit("L", 1), NJ = lit("J", 1), TS = lit("ts\"", 3), DZ = lit("dz\"", 3),
                     N = lit("n", 1), KWALKE = lit("kwa'lke", 7), STRESS_EDGE = lit("'|", 2),
                     STRESS_EDGE_S = lit("'|s", 3), EDGE_S = lit("|s", 2);

// Every pattern a rule names is a named constant: the patterns hold their parts' addresses.
const RewritePattern OPTIONAL_STRESS = alt(STRESS, NOTHING), OPTIONAL_LONG = alt(LONG, NOTHING),
                     OPTIONAL_EDGE = alt(EDGE, NOTHING);
const RewritePattern STRESS_OR_SECONDARY = alt(STRESS, SECONDARY);
const RewritePattern NOT_MARKED = neg(STRESS_OR_SECONDARY), NOT_STRESSED = neg(STRESS),
                     NOT_LONG = neg(LONG);
const RewritePattern AFTER_PALATAL = seq(C_PALATAL, OPTIONAL_LONG);
const RewritePattern AFTER_VOWEL = seq(C_VOWEL, OPTIONAL_STRESS);
const RewritePattern BETWEEN_VOWELS = seq(AFTER_VOWEL, OPTIONAL_EDGE);
const RewritePattern VOWEL_OR_GLIDE = alt(C_VOWEL, C_GLIDE);
// Syntactic doubling: after a stressed final vowel or after "kwa'lke", at a word's start.
const RewritePattern STRESSED_END = seq(C_VOWEL, STRESS_EDGE);
const RewritePattern WORD_KWALKE = seq(ANY_EDGE, KWALKE);
const RewritePattern KWALKE_END = seq(WORD_KWALKE, EDGE);
const RewritePattern STRESSED_P_K = seq(STRESSED_END, C_P_K);
const RewritePattern KWALKE_P_K = seq(KWALKE_END, C_P_K);
const RewritePattern STRESSED_DOUBLING = seq(STRESSED_END, C_DOUBLING);
const RewritePattern KWALKE_DOUBLING = seq(KWALKE_END, C_DOUBLING);
const RewritePattern STRESSED_S = seq(C_VOWEL, STRESS_EDGE_S);
const RewritePattern KWALKE_S = seq(WORD_KWALKE, EDGE_S);
// A long consonant at a pause, or next to a word that does not end or begin in a vowel.
const RewritePattern PAUSE_DOUBLING = seq(PAUSE, C_DOUBLING);
const RewritePattern NOT_AFTER_VOWEL = neg(AFTER_VOWEL);
const RewritePattern NO_VOWEL_EDGE = seq(NOT_AFTER_VOWEL, EDGE);
const RewritePattern NO_VOWEL_BEFORE = seq(NO_VOWEL_EDGE, C_DOUBLING);
const RewritePattern NOT_VOWEL_OR_GLIDE = neg(VOWEL_OR_GLIDE);
const RewritePattern NO_VOWEL_AFTER = seq(EDGE, NOT_VOWEL_OR_GLIDE);
const RewritePattern BEFORE_P_B = seq(OPTIONAL_EDGE, C_P_B);
const RewritePattern AFTER_LJ = seq(LJ, OPTIONAL_LONG);
const RewritePattern NOT_EDGE = neg(EDGE);
const RewritePattern GROUP_OR_NO_EDGE = alt(PHRASE_GROUP, NOT_EDGE);
const RewritePattern PLAIN_EDGE = neg(GROUP_OR_NO_EDGE);
const RewritePattern BEFORE_WORD_I = seq(PLAIN_EDGE, I);

} // namespace

const char *const itRewriteClasses[] = {
    ".\xB0", "tS\"dZ\"LS", "aeoEOiu", "pk", "nst", "pbtdkgfvts\"dz\"tS\"dZ\"mnJLlr",
    "jw",    "pb",         nullptr,
};

const RewriteReplacement itRewriteReplacements[] = {
    {0, ""},  {1, "e"},     {1, "o"},    {2, "ij"},    {1, "j"},     {2, "uw"},
    {1, "w"}, {2, "S:"},    {2, "L:"},   {2, "J:"},    {4, "ts\":"}, {4, "dz\":"},
    {1, ":"}, {5, "<m+n>"}, {4, "<+i>"}, {0, nullptr},
};

const RewriteRule itRewriteRules[] = {
    // Guessed words too: boundary marks go.
    {nullptr, &C_BOUNDARY, nullptr, DELETE, 25},
    // Open vowels without stress close; the silent i after palatals; glides.
    {nullptr, &E_OPEN, &NOT_MARKED, TO_E, 34},
    {nullptr, &O_OPEN, &NOT_MARKED, TO_O, 35},
    {&AFTER_PALATAL, &I, &C_VOWEL, DELETE, 38},
    {&AFTER_PALATAL, &J, &C_VOWEL, DELETE, 39},
    {nullptr, &II, &NOT_STRESSED, TO_IJ, 42},
    {&AFTER_VOWEL, &I, &NOT_STRESSED, TO_J, 43},
    {nullptr, &I, &C_VOWEL, TO_J, 44},
    {nullptr, &UU, &NOT_STRESSED, TO_UW, 45},
    {&AFTER_VOWEL, &U, &NOT_STRESSED, TO_W, 46},
    {nullptr, &U, &C_VOWEL, TO_W, 47},
    // Consonants long by nature between vowels.
    {&BETWEEN_VOWELS, &SH, &C_VOWEL, LONG_SH, 51},
    {&BETWEEN_VOWELS, &LJ, &C_VOWEL, LONG_LJ, 52},
    {&BETWEEN_VOWELS, &NJ, &C_VOWEL, LONG_NJ, 53},
    {&BETWEEN_VOWELS, &TS, &C_VOWEL, LONG_TS, 54},
    {&BETWEEN_VOWELS, &DZ, &C_VOWEL, LONG_DZ, 55},
    // Syntactic doubling; p and k before n, s or t are left alone.
    {&STRESSED_P_K, nullptr, &C_N_S_T, DELETE, 66},
    {&KWALKE_P_K, nullptr, &C_N_S_T, DELETE, 67},
    {&STRESSED_DOUBLING, nullptr, &NOT_LONG, LENGTH, 68},
    {&KWALKE_DOUBLING, nullptr, &NOT_LONG, LENGTH, 69},
    {&STRESSED_S, nullptr, &VOWEL_OR_GLIDE, LENGTH, 70},
    {&KWALKE_S, nullptr, &VOWEL_OR_GLIDE, LENGTH, 71},
    // Guessed words too: length at the edges, n before p and b, i after L before i.
    {&PAUSE_DOUBLING, &LONG, nullptr, DELETE, 79},
    {&NO_VOWEL_BEFORE, &LONG, nullptr, DELETE, 80},
    {&C_DOUBLING, &LONG, &PAUSE, DELETE, 82},
    {&C_DOUBLING, &LONG, &NO_VOWEL_AFTER, DELETE, 83},
    {nullptr, &N, &BEFORE_P_B, M_OR_N, 85},
    {&AFTER_LJ, &I, &BEFORE_WORD_I, OPTIONAL_I, 87},
};

const RewriteBlock itRewriteBlocks[] = {
    {nullptr, nullptr, 1, REWRITE_BLOCK_GUESSED},
    {nullptr, nullptr, 15, 0},
    {nullptr, nullptr, 6, 0},
    {nullptr, nullptr, 6, REWRITE_BLOCK_GUESSED},
    {nullptr, nullptr, 0, REWRITE_BLOCK_GUESSED},
};

} // namespace tessivane
