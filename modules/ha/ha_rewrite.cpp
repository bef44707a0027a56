#include "modules/ha/ha_rewrite.h"

#include "kernel/text/language_tag.h"
#include "modules/ha/ha_lexique_data.h"

#include <new>

#include <tessivane/io.h>

namespace tessivane {

namespace {

using language_code::HAUSA;

enum Class { VOWEL, TONE, LABIAL, CONSONANT, MID_VOWEL };
enum Replacement { TO_W, TO_J, TO_M, TO_LENGTH, DELETE, TO_GLOTTAL };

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

const RewritePattern P_VOWEL = cls(VOWEL), P_TONE = cls(TONE), P_LABIAL = cls(LABIAL),
                     P_CONSONANT = cls(CONSONANT), P_MID = cls(MID_VOWEL);
const RewritePattern P_NOTHING = lit("", 0), P_LENGTH = lit(":", 1), P_EDGE = lit("$", 1),
                     P_U = lit("u", 1), P_I = lit("i", 1), P_N = lit("n", 1),
                     P_GLOTTAL = lit("%", 1);
const RewritePattern P_MAYBE_LENGTH = alt(P_LENGTH, P_NOTHING);
const RewritePattern P_MAYBE_TONE = alt(P_TONE, P_NOTHING);
// A vowel, its length mark and its tone: what a glide or a length follows.
const RewritePattern P_VOWEL_LONG = seq(P_VOWEL, P_MAYBE_LENGTH);
const RewritePattern P_SYLLABLE_END = seq(P_VOWEL_LONG, P_MAYBE_TONE);
const RewritePattern P_BEFORE_MID1 = seq(P_SYLLABLE_END, P_CONSONANT);
const RewritePattern P_BEFORE_LENGTH = seq(P_BEFORE_MID1, P_MID);
const RewritePattern P_TONE_CONSONANT = seq(P_MAYBE_TONE, P_CONSONANT);
const RewritePattern P_OPEN_SYLLABLE = seq(P_TONE_CONSONANT, P_VOWEL);
const RewritePattern P_CLOSED_END = seq(P_TONE_CONSONANT, P_EDGE);
const RewritePattern P_NOT_EDGE = neg(P_EDGE);
const RewritePattern P_EDGE_OR_VOWEL = alt(P_EDGE, P_VOWEL);
const RewritePattern P_NOT_EDGE_OR_VOWEL = neg(P_EDGE_OR_VOWEL);

} // namespace

const char *const haRewriteClasses[] = {
    "aeiou", "'`^", "pbBfm", "wjpbBtdDkKgfsts\"zStS\"dZ\"hmnlRrJ%", "eo", nullptr,
};

const RewriteReplacement haRewriteReplacements[] = {
    {1, "w"}, {1, "j"}, {1, "m"}, {1, ":"}, {0, ""}, {1, "%"}, {0, nullptr},
};

const RewriteRule haRewriteRules[] = {
    // A high vowel after a vowel is a glide.
    {&P_SYLLABLE_END, &P_U, nullptr, TO_W, 20},
    {&P_SYLLABLE_END, &P_I, nullptr, TO_J, 21},
    // n takes the place of the labial after it.
    {nullptr, &P_N, &P_LABIAL, TO_M, 23},
    // e and o inside a word, after a consonant and before an open syllable, are long.
    {&P_BEFORE_LENGTH, nullptr, &P_OPEN_SYLLABLE, TO_LENGTH, 24},
    // A vowel before a final consonant is short.
    {&P_VOWEL, &P_LENGTH, &P_CLOSED_END, DELETE, 25},
    // Words too whose transcription was guessed: a glottal onset before a first vowel, and
    // no glottal stop inside a word before a consonant.
    {&P_EDGE, nullptr, &P_VOWEL, TO_GLOTTAL, 31},
    {&P_NOT_EDGE, &P_GLOTTAL, &P_NOT_EDGE_OR_VOWEL, DELETE, 32},
    {nullptr, nullptr, nullptr, -1, -1},
};

const RewriteBlock haRewriteBlocks[] = {
    {nullptr, nullptr, 5, 0},
    {nullptr, nullptr, 2, REWRITE_BLOCK_GUESSED},
    {nullptr, nullptr, 0, 0},
};

HaRewriteModule::HaRewriteModule(const Reporter *owner)
    : RewriteModule(owner, LanguageCode(HAUSA), TESSIVANE_UTF8) {}

HaRewriteModule::~HaRewriteModule() = default;

const char *HaRewriteModule::rulesStamp() {
    return hausaRewriteStamp;
}

const char *const *HaRewriteModule::symbolClasses() {
    return haRewriteClasses;
}

const RewriteReplacement *HaRewriteModule::replacements() {
    return haRewriteReplacements;
}

const RewriteRule *HaRewriteModule::ruleCount() {
    return haRewriteRules;
}

const RewriteBlock *HaRewriteModule::rules() {
    return haRewriteBlocks;
}

ProcessingModule *createHaRewriteModule(const Reporter *owner) {
    return new (std::nothrow) HaRewriteModule(owner);
}

} // namespace tessivane
