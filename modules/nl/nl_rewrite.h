#pragma once
#include "modules/polyglot/rewrite.h"

namespace tessivane {

// The Dutch rewrite tables (nl_rewrite_rules.cpp, generated from nl_rewrite_rules.txt): fourteen
// groups, the ninth (across words) also for words of pronType 3, the last two for the
// Netherlands and for Belgium.
extern const char nlRewriteStamp[];
extern const char *const nlRewriteClasses[];
extern const RewriteReplacement nlRewriteReplacements[];
extern const RewriteRule nlRewriteRules[];
extern const RewriteBlock nlRewriteBlocks[];

// Dutch pronunciation rewriting: the rewrite base with the Dutch tables, over cp1252 words.
class NlRewriteModule : public RewriteModule {
public:
    explicit NlRewriteModule(const Reporter *owner);

    const char *rulesStamp() override;
    const char *const *symbolClasses() override;
    const RewriteReplacement *replacements() override;
    const RewriteRule *ruleCount() override;
    const RewriteBlock *rules() override;
};

ProcessingModule *createNlRewriteModule(const Reporter *owner);

} // namespace tessivane
