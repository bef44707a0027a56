/*
 * Binds the French rewrite tables to the polyglot rewrite base and checks their style declarations
 * before the base starts. The overrides hand out the constant tables, and init reads blocks and
 * records through those same overrides. Records carry no block number, so a running sum of block
 * sizes ties each block to its first record.
 */
#include "modules/fr/fr_rewrite.h"

#include <cstring>
#include <new>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/text/language_tag.h"

namespace tessivane {

namespace {
using language_code::FRENCH;
// Declarations of one block read at most; a list without its empty end is not read on.
constexpr int MAX_DECLARATIONS = 64;
} // namespace

FrRewriteModule::FrRewriteModule(const Reporter *owner)
    : RewriteModule(owner, LanguageCode(FRENCH), TESSIVANE_CP1252) {}

void FrRewriteModule::init() {
    const RewriteBlock *blocks = rules();
    const RewriteRule *records = ruleCount();
    size_t used = 0;
    for (size_t b = 0; blocks && blocks[b].ruleCount > 0; ++b) {
        int line = records ? records[used].line : 0;
        used += static_cast<size_t>(blocks[b].ruleCount);
        const char *p = blocks[b].profiles;
        // Declarations lie back to back, each ended by a NUL, and an empty one ends the list; the
        // literal's own NUL supplies it.
        for (int n = 0; p && *p && n < MAX_DECLARATIONS; p += std::strlen(p) + 1, ++n) {
            LanguageTag tag;
            if (tag.parse(p) != 0) {
                reportError("%s (%d): invalid language declaration %s", "fr_rewrite", line, p);
                fail(this, ERR_MISUSE, "Failed to initialise rewrite rules");
            }
            if (getMacroLanguageCode(tag) != getMacroLanguageCode(LanguageCode(FRENCH))) {
                reportError("%s (%d): rule language declaration %s incompatible with %s",
                            "fr_rewrite", line, p, getModuleId());
                fail(this, ERR_MISUSE, "Failed to initialise rewrite rules");
            }
        }
    }
    RewriteModule::init();
}

const char *FrRewriteModule::rulesStamp() {
    return "Mon May 22 16:22:40 2017";
}

const char *const *FrRewriteModule::symbolClasses() {
    return frRewriteClasses;
}

const RewriteReplacement *FrRewriteModule::replacements() {
    return frRewriteReplacements;
}

const RewriteRule *FrRewriteModule::ruleCount() {
    return frRewriteRules;
}

const RewriteBlock *FrRewriteModule::rules() {
    return frRewriteBlocks;
}

// Null if the allocation fails.
ProcessingModule *createFrRewriteModule(const Reporter *owner) {
    return new (std::nothrow) FrRewriteModule(owner);
}

} // namespace tessivane
