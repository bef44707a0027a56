/*
 * Plugs the Wolof tables into the shared rewriting base, which gets them through the overridden
 * getters; the class adds no state of its own.
 */
#include "modules/wo/wo_rewrite.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/language_tag.h"

namespace tessivane {

namespace {

using language_code::WOLOF;

} // namespace

WoRewriteModule::WoRewriteModule(const Reporter *owner)
    : RewriteModule(owner, WOLOF, TESSIVANE_UTF8) {}

const char *WoRewriteModule::rulesStamp() {
    return woRewriteStamp;
}

const char *const *WoRewriteModule::symbolClasses() {
    return woRewriteClasses;
}

const RewriteReplacement *WoRewriteModule::replacements() {
    return woRewriteReplacements;
}

// Returns the start of the rule array, not a number; the blocks come from rules().
const RewriteRule *WoRewriteModule::ruleCount() {
    return woRewriteRules;
}

const RewriteBlock *WoRewriteModule::rules() {
    return woRewriteBlocks;
}

ProcessingModule *createWoRewriteModule(const Reporter *owner) {
    return new (std::nothrow) WoRewriteModule(owner);
}

} // namespace tessivane
