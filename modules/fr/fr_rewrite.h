#pragma once
#include "modules/polyglot/rewrite.h"

namespace tessivane {

// The French rewrite tables (fr_rewrite_rules.cpp). A block's declarations name the speaking
// styles ("fr-x-sud", ...) that it serves; they are matched against the profile parameter.
extern const char *const frRewriteClasses[];
extern const RewriteReplacement frRewriteReplacements[];
extern const RewriteRule frRewriteRules[];
extern const RewriteBlock frRewriteBlocks[];

// French pronunciation rewriting: the rewrite base with the French tables, over cp1252 words.
class FrRewriteModule : public RewriteModule {
public:
    explicit FrRewriteModule(const Reporter *owner);

    // Refuses a block declaration that is not a French language tag, then initialises the base.
    void init() override;

    const char *rulesStamp() override;
    const char *const *symbolClasses() override;
    const RewriteReplacement *replacements() override;
    const RewriteRule *ruleCount() override;
    const RewriteBlock *rules() override;
};

ProcessingModule *createFrRewriteModule(const Reporter *owner);

} // namespace tessivane
