/*
 * Exposes the static Italian rewrite tables through accessors, so nothing returned is the caller's
 * to free. The block counts 1 + 15 + 6 + 6 + 0 equal the 28 entries of itRewriteRules; adding a
 * rule means raising its block's count too.
 */
#include <new>

#include <tessivane/io.h>

#include "modules/it/it_phonetics.h"

namespace tessivane {

ItRewriteModule::ItRewriteModule(const Reporter *owner)
    : RewriteModule(owner, LanguageCode(39), TESSIVANE_CP1252) {}

const char *ItRewriteModule::rulesStamp() {
    return "Mon May 22 16:27:48 2017";
}
const char *const *ItRewriteModule::symbolClasses() {
    return itRewriteClasses;
}
const RewriteReplacement *ItRewriteModule::replacements() {
    return itRewriteReplacements;
}
const RewriteRule *ItRewriteModule::ruleCount() {
    return itRewriteRules;
}
const RewriteBlock *ItRewriteModule::rules() {
    return itRewriteBlocks;
}

ProcessingModule *createItRewriteModule(const Reporter *owner) {
    return new (std::nothrow) ItRewriteModule(owner);
}

} // namespace tessivane
