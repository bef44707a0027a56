// The Spanish rewrite module and its tables: the replacements the rules write and the rule
// records of a block for every Spanish voice and one for Mexican and Latin American voices.
#include "modules/es/es_rewrite.h"

#include <new>

#include <tessivane/io.h>

namespace tessivane {

namespace {

constexpr int32_t VOWELS = 3;
constexpr int32_t GLIDES = 4;
constexpr int32_t TRILLS = 7;

const RewritePattern VOWEL_PATTERN = {REWRITE_CLASS, nullptr, VOWELS, nullptr, nullptr};
const RewritePattern GLIDE = {REWRITE_CLASS, nullptr, GLIDES, nullptr, nullptr};
const RewritePattern TRILL = {REWRITE_CLASS, nullptr, TRILLS, nullptr, nullptr};
const RewritePattern B = {REWRITE_LITERAL, "B", 1, nullptr, nullptr};
const RewritePattern D = {REWRITE_LITERAL, "D", 1, nullptr, nullptr};
const RewritePattern G = {REWRITE_LITERAL, "G", 1, nullptr, nullptr};
const RewritePattern I = {REWRITE_LITERAL, "I", 1, nullptr, nullptr};
const RewritePattern U = {REWRITE_LITERAL, "U", 1, nullptr, nullptr};
const RewritePattern N = {REWRITE_LITERAL, "N", 1, nullptr, nullptr};
const RewritePattern S = {REWRITE_LITERAL, "S", 1, nullptr, nullptr};
const RewritePattern Z = {REWRITE_LITERAL, "Z", 1, nullptr, nullptr};
const RewritePattern L = {REWRITE_LITERAL, "L", 1, nullptr, nullptr};
const RewritePattern LL = {REWRITE_LITERAL, "LL\"", 3, nullptr, nullptr};
const RewritePattern P = {REWRITE_LITERAL, "P", 1, nullptr, nullptr};
const RewritePattern M = {REWRITE_LITERAL, "M", 1, nullptr, nullptr};
const RewritePattern K = {REWRITE_LITERAL, "K", 1, nullptr, nullptr};
const RewritePattern X = {REWRITE_LITERAL, "X", 1, nullptr, nullptr};
// The vowels that carry a syllable beside an unstressed i or u.
const RewritePattern A = {REWRITE_LITERAL, "A", 1, nullptr, nullptr};
const RewritePattern E = {REWRITE_LITERAL, "E", 1, nullptr, nullptr};
const RewritePattern O = {REWRITE_LITERAL, "O", 1, nullptr, nullptr};
const RewritePattern AA = {REWRITE_LITERAL, "AA\"", 3, nullptr, nullptr};
const RewritePattern EE = {REWRITE_LITERAL, "EE\"", 3, nullptr, nullptr};
const RewritePattern II = {REWRITE_LITERAL, "II\"", 3, nullptr, nullptr};
const RewritePattern OO = {REWRITE_LITERAL, "OO\"", 3, nullptr, nullptr};
const RewritePattern UU = {REWRITE_LITERAL, "UU\"", 3, nullptr, nullptr};
const RewritePattern AE = {REWRITE_ALTERNATIVE, nullptr, 0, &A, &E};
const RewritePattern AEO = {REWRITE_ALTERNATIVE, nullptr, 0, &AE, &O};
const RewritePattern AAEE = {REWRITE_ALTERNATIVE, nullptr, 0, &AA, &EE};
const RewritePattern IIOO = {REWRITE_ALTERNATIVE, nullptr, 0, &II, &OO};
const RewritePattern STRESSED_4 = {REWRITE_ALTERNATIVE, nullptr, 0, &AAEE, &IIOO};
const RewritePattern STRESSED = {REWRITE_ALTERNATIVE, nullptr, 0, &STRESSED_4, &UU};
const RewritePattern NUCLEUS = {REWRITE_ALTERNATIVE, nullptr, 0, &AEO, &STRESSED};
// A vowel, a glide or a trill before a voiced stop lets it open into an approximant; so does
// an s or a z (it, and l before b or g).
const RewritePattern OPEN_AFTER = {REWRITE_ALTERNATIVE, nullptr, 0, &VOWEL_PATTERN, &GLIDE};
const RewritePattern OPEN_AFTER_2 = {REWRITE_ALTERNATIVE, nullptr, 0, &OPEN_AFTER, &TRILL};
const RewritePattern SIBILANT = {REWRITE_ALTERNATIVE, nullptr, 0, &S, &Z};
const RewritePattern OPEN_ALWAYS = {REWRITE_ALTERNATIVE, nullptr, 0, &OPEN_AFTER_2, &SIBILANT};
const RewritePattern OPEN_BG = {REWRITE_ALTERNATIVE, nullptr, 0, &OPEN_ALWAYS, &L};
// The lips and the velum: n takes the place of the consonant that follows.
const RewritePattern PB = {REWRITE_ALTERNATIVE, nullptr, 0, &P, &B};
const RewritePattern LABIAL = {REWRITE_ALTERNATIVE, nullptr, 0, &PB, &M};
const RewritePattern KG = {REWRITE_ALTERNATIVE, nullptr, 0, &K, &G};
const RewritePattern VELAR = {REWRITE_ALTERNATIVE, nullptr, 0, &KG, &X};

enum Replacement {
    TO_BB = 5,
    TO_DD = 6,
    TO_GG = 7,
    TO_J = 17,
    TO_W = 18,
    TO_M = 19,
    TO_NG = 20,
    TO_S = 21,
    TO_Y = 22
};

} // namespace

const RewriteReplacement esRewriteReplacements[] = {
    {0, ""},         {3, "RR\""},     {1, "R"},        {1, "L"},        {1, "K"},
    {3, "BB\""},     {3, "DD\""},     {3, "GG\""},     {7, "<BB\"+B>"}, {7, "<DD\"+D>"},
    {7, "<GG\"+G>"}, {7, "<BB\"+P>"}, {7, "<DD\"+T>"}, {7, "<GG\"+K>"}, {4, "EE\"W"},
    {4, "OO\"J"},    {4, "OO\"W"},    {1, "J"},        {1, "W"},        {1, "M"},
    {3, "NG\""},     {1, "S"},        {1, "Y"},        {0, nullptr},
};

const RewriteRule esRewriteRules[] = {
    // The voiced stops between vowels are approximants.
    {&VOWEL_PATTERN, &B, &VOWEL_PATTERN, TO_BB, 10},
    {&VOWEL_PATTERN, &D, &VOWEL_PATTERN, TO_DD, 11},
    {&VOWEL_PATTERN, &G, &VOWEL_PATTERN, TO_GG, 12},
    // So are they after a vowel, a glide, a trill, s or z, and b and g after l, before anything.
    {&OPEN_BG, &B, nullptr, TO_BB, 13},
    {&OPEN_ALWAYS, &D, nullptr, TO_DD, 14},
    {&OPEN_BG, &G, nullptr, TO_GG, 15},
    // An unstressed i or u next to a vowel is a glide.
    {nullptr, &I, &NUCLEUS, TO_J, 16},
    {&NUCLEUS, &I, nullptr, TO_J, 17},
    {nullptr, &U, &NUCLEUS, TO_W, 18},
    {&NUCLEUS, &U, nullptr, TO_W, 19},
    // n before a labial is m, before a velar the velar nasal.
    {nullptr, &N, &LABIAL, TO_M, 20},
    {nullptr, &N, &VELAR, TO_NG, 21},
    // Mexican and Latin American Spanish: z is s, ll is y.
    {nullptr, &Z, nullptr, TO_S, 22},
    {nullptr, &LL, nullptr, TO_Y, 23},
};

const RewriteBlock esRewriteBlocks[] = {
    {"es\0", nullptr, 12, 0},
    {"es-MX\0es-419\0", nullptr, 2, 0},
    {nullptr, nullptr, 0, 0},
};

EsRewriteModule::EsRewriteModule(const Reporter *owner)
    : RewriteModule(owner, LanguageCode(34), TESSIVANE_CP1252) {}

ProcessingModule *createEsRewriteModule(const Reporter *owner) {
    return new (std::nothrow) EsRewriteModule(owner);
}

} // namespace tessivane
