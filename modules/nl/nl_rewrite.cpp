/*
 * Binds the shared rewrite base to the Dutch tables: the constructor fixes language and charset,
 * and the overrides hand out pointers to static tables.
 */
#include "modules/nl/nl_rewrite.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/language_tag.h"

namespace tessivane {

namespace {

using language_code::DUTCH;

} // namespace

NlRewriteModule::NlRewriteModule(const Reporter *owner)
    : RewriteModule(owner, DUTCH, TESSIVANE_CP1252) {}

const char *NlRewriteModule::rulesStamp() {
    return nlRewriteStamp;
}

const char *const *NlRewriteModule::symbolClasses() {
    return nlRewriteClasses;
}

const RewriteReplacement *NlRewriteModule::replacements() {
    return nlRewriteReplacements;
}

// Despite the name, this gives the rule array and not a number; rules() gives the blocks.
const RewriteRule *NlRewriteModule::ruleCount() {
    return nlRewriteRules;
}

const RewriteBlock *NlRewriteModule::rules() {
    return nlRewriteBlocks;
}

// Gives null instead of throwing when memory runs out.
ProcessingModule *createNlRewriteModule(const Reporter *owner) {
    return new (std::nothrow) NlRewriteModule(owner);
}

} // namespace tessivane
