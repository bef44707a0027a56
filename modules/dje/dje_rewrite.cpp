#include "modules/dje/dje_rewrite.h"

#include "modules/dje/dje_lexique_data.h"

#include <new>

#include <tessivane/io.h>

namespace tessivane {

namespace {

constexpr int ZARMA = 2270;

enum Class { VOWEL, TONE, CONSONANT, CONTOUR, NASAL_VOWEL, NASAL };
enum Replacement { DELETE, TO_LENGTH, TO_HIGH, TO_LOW };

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

const RewritePattern P_VOWEL = cls(VOWEL), P_TONE = cls(TONE), P_CONSONANT = cls(CONSONANT),
                     P_CONTOUR = cls(CONTOUR), P_NASAL_VOWEL = cls(NASAL_VOWEL),
                     P_NASAL = cls(NASAL);
const RewritePattern P_NOTHING = lit("", 0), P_LENGTH = lit(":", 1), P_EDGE = lit("$", 1),
                     P_STRONG = lit("#", 1), P_WEAK = lit("|", 1), P_HIGH = lit("'", 1),
                     P_LOW = lit("`", 1), P_FALLING = lit("^", 1), P_RISING = lit("v", 1);
// A literal that no transcription holds: it stands in the data as written, so that the
// alternative it belongs to is the one the rules give.
const RewritePattern P_VOWEL_WORD = lit("Vowel", 5);
const RewritePattern P_MAYBE_LENGTH = alt(P_LENGTH, P_NOTHING);
const RewritePattern P_MAYBE_TONE = alt(P_TONE, P_NOTHING);
const RewritePattern P_CONSONANT_LONG = seq(P_CONSONANT, P_MAYBE_LENGTH);

// The first syllable of the next word: a consonant and its vowel, or a nasal.
const RewritePattern P_CV = seq(P_CONSONANT_LONG, P_VOWEL);
const RewritePattern P_CV_LONG = seq(P_CV, P_MAYBE_LENGTH);
const RewritePattern P_CV_OR_VOWEL = alt(P_CV_LONG, P_VOWEL_WORD);
const RewritePattern P_NEXT = alt(P_CV_OR_VOWEL, P_NASAL);

// Rules 21 to 24.
const RewritePattern P_FINAL_CONSONANT = seq(P_CONSONANT_LONG, P_EDGE);
const RewritePattern P_CLOSED_END = seq(P_MAYBE_TONE, P_FINAL_CONSONANT);
const RewritePattern P_CONTOUR_END = seq(P_CONTOUR, P_EDGE);
const RewritePattern P_NOT_LENGTH = neg(P_LENGTH);

// Before the next word with a low, a high or a falling or high first tone.
const RewritePattern P_WEAK_NEXT = seq(P_WEAK, P_NEXT);
const RewritePattern P_NEXT_LOW = seq(P_WEAK_NEXT, P_LOW);
const RewritePattern P_NEXT_HIGH = seq(P_WEAK_NEXT, P_HIGH);
const RewritePattern P_FALLING_OR_HIGH = alt(P_FALLING, P_HIGH);
const RewritePattern P_NEXT_FALLING_OR_HIGH = seq(P_WEAK_NEXT, P_FALLING_OR_HIGH);
const RewritePattern P_CODA_NEXT_LOW = seq(P_CONSONANT_LONG, P_NEXT_LOW);
const RewritePattern P_CODA_NEXT_HIGH = seq(P_CONSONANT_LONG, P_NEXT_HIGH);
const RewritePattern P_CODA_STRONG = seq(P_CONSONANT_LONG, P_STRONG);
const RewritePattern P_WORD_GA = lit("$ga", 3), P_WORD_SI = lit("$si", 3),
                     P_WORD_KA = lit("$ka", 3);

} // namespace

const char *const djeRewriteClasses[] = {
    "aAeEiIoOuU", "'`^v", "wjpbtdcJkgfszhmnNGlr", "v^", "AEIOU", "nNG", nullptr,
};

const RewriteReplacement djeRewriteReplacements[] = {
    {0, ""}, {1, ":"}, {1, "'"}, {1, "`"}, {0, nullptr},
};

const RewriteRule djeRewriteRules[] = {
    // Vowel length: short before a final consonant, long under a final contour tone, A E I O U
    // always long; a nasal consonant carries no contour.
    {&P_VOWEL, &P_LENGTH, &P_CLOSED_END, DELETE, 21},
    {&P_VOWEL, nullptr, &P_CONTOUR_END, TO_LENGTH, 22},
    {&P_NASAL_VOWEL, nullptr, &P_NOT_LENGTH, TO_LENGTH, 23},
    {&P_NASAL, &P_CONTOUR, nullptr, DELETE, 24},
    // Tones across the word edge: a falling tone before a low one is high, a rising tone
    // before a high one or at a strong break is low.
    {nullptr, &P_FALLING, &P_NEXT_LOW, TO_HIGH, 33},
    {nullptr, &P_FALLING, &P_CODA_NEXT_LOW, TO_HIGH, 34},
    {nullptr, &P_RISING, &P_NEXT_HIGH, TO_LOW, 36},
    {nullptr, &P_RISING, &P_CODA_NEXT_HIGH, TO_LOW, 37},
    {nullptr, &P_RISING, &P_STRONG, TO_LOW, 39},
    {nullptr, &P_RISING, &P_CODA_STRONG, TO_LOW, 40},
    // The high tone of ga, si and ka falls before a falling or high tone.
    {&P_WORD_GA, &P_HIGH, &P_NEXT_FALLING_OR_HIGH, TO_LOW, 44},
    {&P_WORD_SI, &P_HIGH, &P_NEXT_FALLING_OR_HIGH, TO_LOW, 45},
    {&P_WORD_KA, &P_HIGH, &P_NEXT_FALLING_OR_HIGH, TO_LOW, 46},
    // A tone mark written twice is said once.
    {nullptr, &P_HIGH, &P_HIGH, DELETE, 49},
    {nullptr, &P_LOW, &P_LOW, DELETE, 50},
    {nullptr, &P_FALLING, &P_FALLING, DELETE, 51},
    {nullptr, &P_RISING, &P_RISING, DELETE, 52},
    {nullptr, nullptr, nullptr, -1, -1},
};

const RewriteBlock djeRewriteBlocks[] = {
    {nullptr, nullptr, 4, 0},
    {nullptr, nullptr, 13, 0},
    {nullptr, nullptr, 0, 0},
};

DjeRewriteModule::DjeRewriteModule(const Reporter *owner)
    : RewriteModule(owner, LanguageCode(ZARMA), TESSIVANE_UTF8) {}

DjeRewriteModule::~DjeRewriteModule() = default;

const char *DjeRewriteModule::rulesStamp() {
    return zarmaRewriteStamp;
}

const char *const *DjeRewriteModule::symbolClasses() {
    return djeRewriteClasses;
}

const RewriteReplacement *DjeRewriteModule::replacements() {
    return djeRewriteReplacements;
}

const RewriteRule *DjeRewriteModule::ruleCount() {
    return djeRewriteRules;
}

const RewriteBlock *DjeRewriteModule::rules() {
    return djeRewriteBlocks;
}

ProcessingModule *createDjeRewriteModule(const Reporter *owner) {
    return new (std::nothrow) DjeRewriteModule(owner);
}

} // namespace tessivane
