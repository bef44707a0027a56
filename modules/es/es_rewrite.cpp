// The Spanish rewrite module and its seed tables: the replacements the rules write and the rule
// records of one block declared for Spanish voices.
#include "modules/es/es_rewrite.h"

#include <new>

#include <tessivane/io.h>

namespace tessivane {

namespace {

constexpr int32_t VOWELS = 3;

const RewritePattern VOWEL = {REWRITE_CLASS, nullptr, VOWELS, nullptr, nullptr};
const RewritePattern B = {REWRITE_LITERAL, "B", 1, nullptr, nullptr};
const RewritePattern D = {REWRITE_LITERAL, "D", 1, nullptr, nullptr};
const RewritePattern G = {REWRITE_LITERAL, "G", 1, nullptr, nullptr};

enum Replacement { TO_BB = 5, TO_DD = 6, TO_GG = 7 };

} // namespace

const RewriteReplacement esRewriteReplacements[] = {
    {0, ""},         {3, "RR\""},     {1, "R"},        {1, "L"},        {1, "K"},
    {3, "BB\""},     {3, "DD\""},     {3, "GG\""},     {7, "<BB\"+B>"}, {7, "<DD\"+D>"},
    {7, "<GG\"+G>"}, {7, "<BB\"+P>"}, {7, "<DD\"+T>"}, {7, "<GG\"+K>"}, {4, "EE\"W"},
    {4, "OO\"J"},    {4, "OO\"W"},    {0, nullptr},
};

// The voiced stops between vowels are approximants.
const RewriteRule esRewriteRules[] = {
    {&VOWEL, &B, &VOWEL, TO_BB, 10},
    {&VOWEL, &D, &VOWEL, TO_DD, 11},
    {&VOWEL, &G, &VOWEL, TO_GG, 12},
};

const RewriteBlock esRewriteBlocks[] = {
    {"es\0", nullptr, 3, 0},
    {nullptr, nullptr, 0, 0},
};

EsRewriteModule::EsRewriteModule(const Reporter *owner)
    : RewriteModule(owner, LanguageCode(34), TESSIVANE_CP1252) {}

ProcessingModule *createEsRewriteModule(const Reporter *owner) {
    return new (std::nothrow) EsRewriteModule(owner);
}

} // namespace tessivane
