/*
 * Gives the shared rewrite base class a rule set without rules: the overrides return four
 * one-entry tables and the stamp from the lexique data.
 */
#include "modules/ff/ff_rewrite.h"

#include "kernel/text/language_tag.h"
#include "modules/ff/ff_lexique_data.h"

#include <new>

#include <tessivane/io.h>

namespace tessivane {

namespace {
using language_code::FULA;
} // namespace

// The header's extern declarations give these const arrays external linkage, so other language
// modules can return them too. Each holds one entry with null pointers, so the accessors never
// return null.
const char *const emptyRewriteClasses[] = {nullptr};
const RewriteReplacement emptyRewriteReplacements[] = {{0, nullptr}};
const RewriteRule emptyRewriteRules[] = {{nullptr, nullptr, nullptr, -1, -1}};
const RewriteBlock emptyRewriteBlocks[] = {{nullptr, nullptr, 0, REWRITE_BLOCK_GUESSED}};

FfRewriteModule::FfRewriteModule(const Reporter *owner)
    : FfRewriteModule(owner, LanguageCode(FULA), TESSIVANE_UTF8) {}

FfRewriteModule::FfRewriteModule(const Reporter *owner, LanguageCode language, int encoding)
    : RewriteModule(owner, language, encoding) {}

FfRewriteModule::~FfRewriteModule() = default;

const char *FfRewriteModule::rulesStamp() {
    return fulaRewriteStamp;
}

const char *const *FfRewriteModule::symbolClasses() {
    return emptyRewriteClasses;
}

const RewriteReplacement *FfRewriteModule::replacements() {
    return emptyRewriteReplacements;
}

// Returns the rule table, not a number; the blocks come from rules().
const RewriteRule *FfRewriteModule::ruleCount() {
    return emptyRewriteRules;
}

const RewriteBlock *FfRewriteModule::rules() {
    return emptyRewriteBlocks;
}

ProcessingModule *createFfRewriteModule(const Reporter *owner) {
    // A failed allocation gives null instead of throwing.
    return new (std::nothrow) FfRewriteModule(owner);
}

} // namespace tessivane
