/*
 * Hands the Arabic tables to the shared rewrite base through its virtual getters; the constructor
 * fixes language 96 and cp1256.
 */
#include "modules/ar/ar_rewrite.h"

#include <new>

#include <tessivane/io.h>

namespace tessivane {

ArRewriteModule::ArRewriteModule(const Reporter *owner)
    : RewriteModule(owner, 96, TESSIVANE_CP1256) {}

const char *ArRewriteModule::rulesStamp() {
    return arRewriteStamp;
}

const char *const *ArRewriteModule::symbolClasses() {
    return arRewriteClasses;
}

const RewriteReplacement *ArRewriteModule::replacements() {
    return arRewriteReplacements;
}

// Gives the rule table itself, not a number; the block table comes from rules().
const RewriteRule *ArRewriteModule::ruleCount() {
    return arRewriteRules;
}

const RewriteBlock *ArRewriteModule::rules() {
    return arRewriteBlocks;
}

ProcessingModule *createArRewriteModule(const Reporter *owner) {
    // Null when memory runs out.
    return new (std::nothrow) ArRewriteModule(owner);
}

} // namespace tessivane
