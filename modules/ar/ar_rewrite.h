#pragma once
#include "modules/polyglot/rewrite.h"

namespace tessivane {

// The Arabic rewrite tables (generated from ar_rewrite_rules.txt): fifteen groups; the pausal
// forms act for every reading but the classical one, the last seven only for their varieties.
extern const char arRewriteStamp[];
extern const char *const arRewriteClasses[];
extern const RewriteReplacement arRewriteReplacements[];
extern const RewriteRule arRewriteRules[];
extern const RewriteBlock arRewriteBlocks[];

// Arabic pronunciation rewriting: the rewrite base with the Arabic tables, over cp1256 words.
class ArRewriteModule : public RewriteModule {
public:
    explicit ArRewriteModule(const Reporter *owner);

    const char *rulesStamp() override;
    const char *const *symbolClasses() override;
    const RewriteReplacement *replacements() override;
    const RewriteRule *ruleCount() override;
    const RewriteBlock *rules() override;
};

ProcessingModule *createArRewriteModule(const Reporter *owner);

} // namespace tessivane
