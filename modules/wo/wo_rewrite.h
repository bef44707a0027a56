#pragma once
#include "modules/polyglot/rewrite.h"

namespace tessivane {

// The Wolof rewrite tables (wo_rewrite_rules.cpp): three sets without language or profile
// lists, the last one also for words of pronType 3.
extern const char woRewriteStamp[];
extern const char *const woRewriteClasses[];
extern const RewriteReplacement woRewriteReplacements[];
extern const RewriteRule woRewriteRules[];
extern const RewriteBlock woRewriteBlocks[];

// Wolof pronunciation rewriting: the rewrite base with the Wolof tables, over UTF-8 words.
class WoRewriteModule : public RewriteModule {
public:
    explicit WoRewriteModule(const Reporter *owner);

    const char *rulesStamp() override;
    const char *const *symbolClasses() override;
    const RewriteReplacement *replacements() override;
    const RewriteRule *ruleCount() override;
    const RewriteBlock *rules() override;
};

ProcessingModule *createWoRewriteModule(const Reporter *owner);

} // namespace tessivane
