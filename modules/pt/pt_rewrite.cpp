// The Portuguese rewrite module and its seed tables: the replacements the rules write, the rule
// records and the six rule sets by variety.
#include "modules/pt/pt_rewrite.h"

#include <new>

#include <tessivane/io.h>

namespace tessivane {

namespace {

const RewritePattern WORD_EDGE = {REWRITE_LITERAL, "$", 1, nullptr, nullptr};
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
const RewritePattern FINAL_FRICATIVE = {REWRITE_SEQUENCE, nullptr, 0, &FRICATIVE, &WORD_EDGE};
const RewritePattern WORD_FINAL = {REWRITE_ALTERNATIVE, nullptr, 0, &WORD_EDGE, &FINAL_FRICATIVE};
const RewritePattern VOICELESS_CODA = {REWRITE_ALTERNATIVE, nullptr, 0, &WORD_EDGE, &VOICELESS};

// pt-PT's unstressed vowels: a vowel followed by neither stress mark is unstressed.
const RewritePattern SECONDARY = {REWRITE_LITERAL, ",", 1, nullptr, nullptr};
const RewritePattern EITHER_STRESS = {REWRITE_ALTERNATIVE, nullptr, 0, &STRESS, &SECONDARY};
const RewritePattern NOT_STRESSED = {REWRITE_NEGATION, nullptr, 0, &EITHER_STRESS, nullptr};
const RewritePattern GLIDE_J = {REWRITE_LITERAL, "j", 1, nullptr, nullptr};
const RewritePattern GLIDE_W = {REWRITE_LITERAL, "w", 1, nullptr, nullptr};
const RewritePattern U = {REWRITE_LITERAL, "u", 1, nullptr, nullptr};
const RewritePattern NASAL_E = {REWRITE_LITERAL, "en\"", 3, nullptr, nullptr};
const RewritePattern NASAL_VOWEL = {REWRITE_CLASS, nullptr, 3, nullptr, nullptr};
const RewritePattern NASAL_CONSONANT = {REWRITE_CLASS, nullptr, 8, nullptr, nullptr};
const RewritePattern ANY_VOWEL = {REWRITE_ALTERNATIVE, nullptr, 0, &VOWEL, &NASAL_VOWEL};
const RewritePattern STRESSED_J = {REWRITE_SEQUENCE, nullptr, 0, &STRESS, &GLIDE_J};
const RewritePattern BEFORE_J = {REWRITE_ALTERNATIVE, nullptr, 0, &GLIDE_J, &STRESSED_J};
// o keeps its quality in ou and oi, a in au and before an l that closes the syllable.
const RewritePattern GLIDE = {REWRITE_ALTERNATIVE, nullptr, 0, &GLIDE_J, &GLIDE_W};
const RewritePattern O_KEPT = {REWRITE_ALTERNATIVE, nullptr, 0, &EITHER_STRESS, &GLIDE};
const RewritePattern O_REDUCED = {REWRITE_NEGATION, nullptr, 0, &O_KEPT, nullptr};
const RewritePattern L_CODA = {REWRITE_SEQUENCE, nullptr, 0, &L, &CODA};
const RewritePattern A_BEFORE_W_OR_L = {REWRITE_ALTERNATIVE, nullptr, 0, &GLIDE_W, &L_CODA};
const RewritePattern A_KEPT = {REWRITE_ALTERNATIVE, nullptr, 0, &EITHER_STRESS, &A_BEFORE_W_OR_L};
const RewritePattern A_REDUCED = {REWRITE_NEGATION, nullptr, 0, &A_KEPT, nullptr};
const RewritePattern UNSTRESSED_BEFORE_VOWEL = {REWRITE_SEQUENCE, nullptr, 0, &NOT_STRESSED,
                                                &ANY_VOWEL};
const RewritePattern STRESSED_O = {REWRITE_SEQUENCE, nullptr, 0, &O, &STRESS};
const RewritePattern O_BEFORE = {REWRITE_ALTERNATIVE, nullptr, 0, &STRESSED_O, &O};
const RewritePattern STRESS_BEFORE_NASAL = {REWRITE_SEQUENCE, nullptr, 0, &STRESS,
                                            &NASAL_CONSONANT};
// The palatal consonants nh, lh, j and ch, before which Lisbon's stressed e is 9.
const RewritePattern NH = {REWRITE_LITERAL, "J", 1, nullptr, nullptr};
const RewritePattern LH = {REWRITE_LITERAL, "L", 1, nullptr, nullptr};
const RewritePattern ZH = {REWRITE_LITERAL, "G", 1, nullptr, nullptr};
const RewritePattern SH = {REWRITE_LITERAL, "S", 1, nullptr, nullptr};
const RewritePattern NH_OR_LH = {REWRITE_ALTERNATIVE, nullptr, 0, &NH, &LH};
const RewritePattern ZH_OR_SH = {REWRITE_ALTERNATIVE, nullptr, 0, &ZH, &SH};
const RewritePattern PALATAL = {REWRITE_ALTERNATIVE, nullptr, 0, &NH_OR_LH, &ZH_OR_SH};
const RewritePattern STRESS_BEFORE_PALATAL = {REWRITE_SEQUENCE, nullptr, 0, &STRESS, &PALATAL};
const RewritePattern J_AT_END = {REWRITE_SEQUENCE, nullptr, 0, &GLIDE_J, &BEFORE_WORD_END};
const RewritePattern STRESSED_J_AT_END = {REWRITE_SEQUENCE, nullptr, 0, &STRESS, &J_AT_END};
const RewritePattern FINAL_NASAL_GLIDE = {REWRITE_ALTERNATIVE, nullptr, 0, &J_AT_END,
                                          &STRESSED_J_AT_END};

// A clitic: a word whose reading the lexicon leads with the stress-domain mark (por, pelo). The
// mark goes in every voice, once pt-PT has reduced the clitic's stressed vowel; so does the mark
// the letter-to-sound rules leave after a prefix (auto-, foto-, micro-), wherever it stands.
const RewritePattern DOMAIN = {REWRITE_LITERAL, "\xB0", 1, nullptr, nullptr};
const RewritePattern CLITIC_PE = {REWRITE_LITERAL, "\xB0pe'", 4, nullptr, nullptr};
const RewritePattern CLITIC_PO = {REWRITE_LITERAL, "\xB0po'", 4, nullptr, nullptr};
const RewritePattern CLITIC_PA = {REWRITE_LITERAL, "\xB0pa'", 4, nullptr, nullptr};
// The crasis a (the lexicon's "\xB0a"), open in every voice, unlike the article a: no rule that
// reduces an a takes it.
const RewritePattern DOMAIN_FIRST = {REWRITE_SEQUENCE, nullptr, 0, &WORD_EDGE, &DOMAIN};
const RewritePattern WORD_OR_CLITIC_START = {REWRITE_ALTERNATIVE, nullptr, 0, &WORD_EDGE,
                                             &DOMAIN_FIRST};
const RewritePattern NOT_WORD_OR_CLITIC_START = {REWRITE_NEGATION, nullptr, 0,
                                                 &WORD_OR_CLITIC_START, nullptr};
const RewritePattern NOT_CLITIC_START = {REWRITE_NEGATION, nullptr, 0, &DOMAIN_FIRST, nullptr};
// The hundreds of sete and nove keep the open vowel of their stem (setecentos, novecentos).
const RewritePattern N = {REWRITE_LITERAL, "n", 1, nullptr, nullptr};
const RewritePattern N_FIRST = {REWRITE_SEQUENCE, nullptr, 0, &WORD_EDGE, &N};
const RewritePattern S_FIRST = {REWRITE_SEQUENCE, nullptr, 0, &WORD_EDGE, &S};
const RewritePattern VE_HUNDREDS = {REWRITE_LITERAL, "vesen\"", 6, nullptr, nullptr};
const RewritePattern TE_HUNDREDS = {REWRITE_LITERAL, "tesen\"", 6, nullptr, nullptr};
// The unstressed i of a word-initial dis- before a consonant (disponivel, distribuir).
const RewritePattern D_FIRST = {REWRITE_SEQUENCE, nullptr, 0, &WORD_EDGE, &D};
const RewritePattern S_BEFORE_CONSONANT = {REWRITE_SEQUENCE, nullptr, 0, &S, &CONSONANT};
// The glide the letter-to-sound rules write for the x of ex before a consonant (extra, texto),
// which pt-PT keeps (9jS) and pt-BR drops.
const RewritePattern STRESSED_E = {REWRITE_SEQUENCE, nullptr, 0, &E, &STRESS};
const RewritePattern E_BEFORE = {REWRITE_ALTERNATIVE, nullptr, 0, &STRESSED_E, &E};
// An unstressed e before a stressed u is no glide (conteudo kon"t@u'du).
const RewritePattern STRESSED_U = {REWRITE_SEQUENCE, nullptr, 0, &U, &STRESS};
// The o of -iona (funciona, seleciona), open in Lisbon; idioma keeps it closed.
const RewritePattern STRESSED_N = {REWRITE_SEQUENCE, nullptr, 0, &STRESS, &N};
// The doubled nasal diphthong the letter-to-sound rules write for the final -em of the plural
// (tem and contem with their circumflex): Lisbon says both halves (9n"'j9n"j), Brazil the first.
const RewritePattern STRESSED_NASAL_E_J = {REWRITE_LITERAL, "en\"'j", 5, nullptr, nullptr};
const RewritePattern NASAL_E_J = {REWRITE_LITERAL, "en\"j", 4, nullptr, nullptr};
const RewritePattern DOUBLED_NASAL_END = {REWRITE_LITERAL, "'jen\"j$", 7, nullptr, nullptr};
// The unstressed e that Lisbon keeps open before a k closing its syllable, a consonant but l or r
// after it (seccao sEks9n"'w, tecnologia), and before a final n (hifen i'fEn).
const RewritePattern K = {REWRITE_LITERAL, "k", 1, nullptr, nullptr};
const RewritePattern NOT_LIQUID = {REWRITE_CLASS, nullptr, 5, nullptr, nullptr};
const RewritePattern K_CODA = {REWRITE_SEQUENCE, nullptr, 0, &K, &NOT_LIQUID};
const RewritePattern N_AT_END = {REWRITE_SEQUENCE, nullptr, 0, &N, &WORD_EDGE};
// The stressed a written with a circumflex before a nasal consonant (parametro), which the
// letter-to-sound rules write @ and Lisbon says 9.
const RewritePattern SCHWA = {REWRITE_LITERAL, "@", 1, nullptr, nullptr};
// The stressed a of cada, which Lisbon closes (k9'd9).
const RewritePattern K_FIRST = {REWRITE_SEQUENCE, nullptr, 0, &WORD_EDGE, &K};
const RewritePattern CADA_END = {REWRITE_LITERAL, "'d9$", 4, nullptr, nullptr};
// The e and o the letter-to-sound rules mark with the secondary stress where the spelling dropped
// a consonant mute in Lisbon before t, c or c cedilla (selecao, adotar): the mark, then t or s.
// A secondary stress of the lexicon (the compounds, the letters of an acronym) leaves them be.
const RewritePattern T_OR_S = {REWRITE_ALTERNATIVE, nullptr, 0, &T, &S};
const RewritePattern DROPPED_CONSONANT_MARK = {REWRITE_SEQUENCE, nullptr, 0, &SECONDARY, &T_OR_S};
// The o the letter-to-sound rules mark before an r that closes its syllable (normal): the mark, r
// and a consonant. The lexicon's secondary stress before r and a vowel (p.ex.) is no such mark.
const RewritePattern R_CODA = {REWRITE_SEQUENCE, nullptr, 0, &R, &CONSONANT};
const RewritePattern MARKED_BEFORE_R_CODA = {REWRITE_SEQUENCE, nullptr, 0, &SECONDARY, &R_CODA};
// A stressed e or o that Lisbon opens where Brazil closes it before a nasal consonant or keeps it
// closed (toma, come, fome, homem, planeta): the lexicon writes the secondary mark after the
// primary one, which every voice then drops.
const RewritePattern OPEN_IN_LISBON = {REWRITE_LITERAL, "',", 2, nullptr, nullptr};

// The unstressed final e of an adverb's base before -mente, which Brazil says i as in the base
// (recentemente, simplesmente, fortemente): after a vowel and one or two consonants, so that a
// word whose first vowel it is (semente, demente, clemente) keeps its e.
const RewritePattern NUCLEUS = {REWRITE_ALTERNATIVE, nullptr, 0, &ANY_VOWEL, &SECONDARY};
const RewritePattern TWO_CONSONANTS = {REWRITE_SEQUENCE, nullptr, 0, &CONSONANT, &CONSONANT};
const RewritePattern NUCLEUS_CONSONANT = {REWRITE_SEQUENCE, nullptr, 0, &NUCLEUS, &CONSONANT};
const RewritePattern NUCLEUS_TWO_CONSONANTS = {REWRITE_SEQUENCE, nullptr, 0, &NUCLEUS,
                                               &TWO_CONSONANTS};
const RewritePattern BEFORE_BASE_E = {REWRITE_ALTERNATIVE, nullptr, 0, &NUCLEUS_CONSONANT,
                                      &NUCLEUS_TWO_CONSONANTS};
const RewritePattern BEFORE_BASE_T = {REWRITE_ALTERNATIVE, nullptr, 0, &NUCLEUS,
                                      &NUCLEUS_CONSONANT};
const RewritePattern MENTE_END = {REWRITE_LITERAL, "men\"'ti$", 8, nullptr, nullptr};
const RewritePattern AFTER_BASE_E = {REWRITE_SEQUENCE, nullptr, 0, &S_OR_NOTHING, &MENTE_END};
const RewritePattern BASE_E = {REWRITE_SEQUENCE, nullptr, 0, &E, &AFTER_BASE_E};

enum Replacement {
    TO_9 = 0,
    TO_TS,
    TO_DZ,
    TO_W,
    TO_X,
    TO_SCHWA,
    TO_U,
    TO_SH,
    TO_ZH,
    TO_Z,
    TO_I,
    TO_J,
    TO_NOTHING,
    TO_NASAL_9,
    TO_OPEN_O,
    TO_OPEN_E,
    TO_P_SCHWA,
    TO_P_U,
    TO_P_9
};

} // namespace

const RewriteReplacement ptRewriteReplacements[] = {
    {1, "9"}, {3, "tS\""}, {3, "dZ\""}, {1, "w"},  {1, "X"},  {1, "@"},     {1, "u"},
    {1, "S"}, {1, "G"},    {1, "z"},    {1, "i"},  {1, "j"},  {0, ""},      {3, "9n\""},
    {1, "O"}, {1, "E"},    {2, "p@"},   {2, "pu"}, {2, "p9"}, {0, nullptr},
};

// Every voice: an a that ends the word, or stands before its final s, and does not begin it or
// follow the mark that leads a clitic (the crasis), becomes 9.
// pt-BR: t and d before i are palatal, and the final e of an adverb's base before -mente is i,
// the t or d before it palatal (recentemente Resen"tS"imen"'tS"i); l that closes a syllable is w; r
// that closes a syllable is X; the glide of ex before a consonant goes (ejstra estra); s before a
// voiced consonant is z; the second half of the doubled diphthong of the plural -em goes (ten"'j).
// pt-PT: an e or o the letter-to-sound rules mark with the secondary stress before t or s is
// open (the vowel before a consonant the spelling dropped, mute in Lisbon: selecao s@lE,s9n"'w),
// and so is a marked o before r and a consonant (normal nO,rma'l), and a stressed e or o marked
// with the secondary stress after the primary (toma tO'm9, planeta pl9nE't9);
// e before j (ei) is 9, as is a stressed a before a nasal consonant (the @ of a written circumflex
// too), a stressed e before nh, lh, j or ch and the a of cada; an unstressed e is i at the word's
// start, @ before a stressed u (conteudo), j before another vowel, E before an l that closes its
// syllable (-vel, -velmente), before a k that closes it (seccao) and before a final n (hifen), @
// elsewhere; an unstressed o before an l that closes its syllable is open (resolver, voltar); a
// stressed o before n after j is open (funciona, seleciona); an unstressed i or u before a vowel is
// a glide; o is u (O at the word's start) and a is 9 when unstressed (but ou, oi, au and al keep
// theirs), and the w of ou goes; the final -em and -ens are 9n"j, both halves of the plural -em too
// (t9n"'j9n"j); a final i (the final e) is @, after j too (serie), as is the unstressed i of a
// word-initial dis- before a consonant (d@Spuni'vEl); s that closes a syllable is S, or G before a
// voiced consonant. A clitic's vowel is reduced as an unstressed one, its stress mark gone (pelo
// p@lu, por pur, para p9r9), and the o of novecentos and e of setecentos stay open. Every voice,
// last: every stress-domain mark goes, the one that leads a clitic as the one a prefix leaves
// inside the word, and so does a secondary mark after the primary one.
const RewriteRule ptRewriteRules[] = {
    {&NOT_WORD_OR_CLITIC_START, &A, &BEFORE_WORD_END, TO_9, 31},
    {nullptr, &T, &FRONT_HIGH, TO_TS, 40},
    {nullptr, &D, &FRONT_HIGH, TO_DZ, 41},
    {&BEFORE_BASE_T, &T, &BASE_E, TO_TS, 101},
    {&BEFORE_BASE_T, &D, &BASE_E, TO_DZ, 102},
    {&BEFORE_BASE_E, &E, &AFTER_BASE_E, TO_I, 103},
    {nullptr, &L, &WORD_EDGE, TO_W, 42},
    {nullptr, &L, &CONSONANT, TO_W, 43},
    {nullptr, &R, &CODA, TO_X, 44},
    {&E_BEFORE, &GLIDE_J, &S_BEFORE_CONSONANT, TO_NOTHING, 84},
    {nullptr, &S, &VOICED, TO_Z, 45},
    {&STRESSED_NASAL_E_J, &NASAL_E_J, &WORD_EDGE, TO_NOTHING, 89},
    {nullptr, &SCHWA, &STRESS, TO_9, 93},
    {&WORD_EDGE, &CLITIC_PE, nullptr, TO_P_SCHWA, 77},
    {&WORD_EDGE, &CLITIC_PO, nullptr, TO_P_U, 78},
    {&WORD_EDGE, &CLITIC_PA, nullptr, TO_P_9, 82},
    {&K_FIRST, &A, &CADA_END, TO_9, 88},
    {&N_FIRST, &O, &VE_HUNDREDS, TO_OPEN_O, 79},
    {&S_FIRST, &E, &TE_HUNDREDS, TO_OPEN_E, 80},
    {nullptr, &E, &DROPPED_CONSONANT_MARK, TO_OPEN_E, 94},
    {nullptr, &O, &DROPPED_CONSONANT_MARK, TO_OPEN_O, 95},
    {nullptr, &O, &MARKED_BEFORE_R_CODA, TO_OPEN_O, 97},
    {nullptr, &E, &OPEN_IN_LISBON, TO_OPEN_E, 98},
    {nullptr, &O, &OPEN_IN_LISBON, TO_OPEN_O, 99},
    {nullptr, &E, &BEFORE_J, TO_9, 66},
    {nullptr, &A, &STRESS_BEFORE_NASAL, TO_9, 67},
    {nullptr, &E, &STRESS_BEFORE_PALATAL, TO_9, 68},
    {&WORD_EDGE, &E, &NOT_STRESSED, TO_I, 69},
    {nullptr, &E, &STRESSED_U, TO_SCHWA, 86},
    {nullptr, &E, &UNSTRESSED_BEFORE_VOWEL, TO_J, 70},
    {nullptr, &E, &L_CODA, TO_OPEN_E, 76},
    {nullptr, &E, &K_CODA, TO_OPEN_E, 91},
    {nullptr, &E, &N_AT_END, TO_OPEN_E, 92},
    {nullptr, &E, &NOT_STRESSED, TO_SCHWA, 60},
    {nullptr, &I, &UNSTRESSED_BEFORE_VOWEL, TO_J, 71},
    {nullptr, &U, &UNSTRESSED_BEFORE_VOWEL, TO_W, 72},
    {&GLIDE_J, &O, &STRESSED_N, TO_OPEN_O, 87},
    {nullptr, &O, &L_CODA, TO_OPEN_O, 96},
    {&WORD_EDGE, &O, &O_REDUCED, TO_OPEN_O, 75},
    {nullptr, &O, &O_REDUCED, TO_U, 61},
    {&O_BEFORE, &GLIDE_W, nullptr, TO_NOTHING, 73},
    {&NOT_CLITIC_START, &A, &A_REDUCED, TO_9, 62},
    {nullptr, &NASAL_E, &DOUBLED_NASAL_END, TO_NASAL_9, 90},
    {nullptr, &NASAL_E, &FINAL_NASAL_GLIDE, TO_NASAL_9, 74},
    {&CONSONANT, &I, &WORD_FINAL, TO_SCHWA, 63},
    {&GLIDE_J, &I, &WORD_FINAL, TO_SCHWA, 85},
    {&D_FIRST, &I, &S_BEFORE_CONSONANT, TO_SCHWA, 83},
    {nullptr, &S, &VOICELESS_CODA, TO_SH, 64},
    {nullptr, &S, &VOICED, TO_ZH, 65},
    {nullptr, &DOMAIN, nullptr, TO_NOTHING, 81},
    {&STRESS, &SECONDARY, nullptr, TO_NOTHING, 100},
    {nullptr, nullptr, nullptr, -1, -1},
};

// Every voice, pt-BR, pt-BR guessed words too, pt-PT, pt-PT guessed words too, every voice.
const RewriteBlock ptRewriteSets[] = {
    {nullptr, nullptr, 1, 0},
    {"pt-BR\0", nullptr, 0, 0},
    {"pt-BR\0", nullptr, 11, REWRITE_BLOCK_GUESSED},
    {"pt-PT\0", nullptr, 0, 0},
    {"pt-PT\0", nullptr, 37, REWRITE_BLOCK_GUESSED},
    {nullptr, nullptr, 2, 0},
    {nullptr, nullptr, 0, REWRITE_BLOCK_GUESSED},
};

PtRewriteModule::PtRewriteModule(const Reporter *owner)
    : RewriteModule(owner, LanguageCode(3), TESSIVANE_CP1252) {}

ProcessingModule *createPtRewriteModule(const Reporter *owner) {
    return new (std::nothrow) PtRewriteModule(owner);
}

} // namespace tessivane
