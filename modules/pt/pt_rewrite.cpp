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

enum Replacement { TO_9 = 0 };

} // namespace

const RewriteReplacement ptRewriteReplacements[] = {
    {1, "9"},
    {0, nullptr},
};

// An a that ends the word, or stands before its final s, and does not begin it, becomes 9.
const RewriteRule ptRewriteRules[] = {
    {&NOT_WORD_START, &A, &BEFORE_WORD_END, TO_9, 31},
    {nullptr, nullptr, nullptr, -1, -1},
};

// Every voice, pt-BR, pt-BR guessed words too, pt-PT, pt-PT guessed words too, every voice.
const RewriteBlock ptRewriteSets[] = {
    {nullptr, nullptr, 1, 0},
    {"pt-BR\0", nullptr, 0, 0},
    {"pt-BR\0", nullptr, 0, REWRITE_BLOCK_GUESSED},
    {"pt-PT\0", nullptr, 0, 0},
    {"pt-PT\0", nullptr, 0, REWRITE_BLOCK_GUESSED},
    {nullptr, nullptr, 0, 0},
    {nullptr, nullptr, 0, REWRITE_BLOCK_GUESSED},
};

PtRewriteModule::PtRewriteModule(const Reporter *owner)
    : RewriteModule(owner, LanguageCode(3), TESSIVANE_CP1252) {}

ProcessingModule *createPtRewriteModule(const Reporter *owner) {
    return new (std::nothrow) PtRewriteModule(owner);
}

} // namespace tessivane
