#pragma once
// The Italian liaison and rewrite modules: the polyglot bases over the Italian rule tables.
#include "modules/polyglot/liaison.h"
#include "modules/polyglot/rewrite.h"

namespace tessivane {

// The liaison of a cardinal numeral before "anni" or "anno" (it_liaison_rules.cpp).
extern const LiaisonRule itLiaisonRules[];
// The rewrite tables (it_rewrite_rules.cpp); two-byte symbols are written with their quote.
extern const char *const itRewriteClasses[];
extern const RewriteReplacement itRewriteReplacements[];
extern const RewriteRule itRewriteRules[];
extern const RewriteBlock itRewriteBlocks[];

class ItLiaisonModule : public LiaisonModule {
public:
    explicit ItLiaisonModule(const Reporter *owner);

    const char *rulesStamp() override;
    const LiaisonRule *liaisonRules() override;
};

class ItRewriteModule : public RewriteModule {
public:
    explicit ItRewriteModule(const Reporter *owner);

    const char *rulesStamp() override;
    const char *const *symbolClasses() override;
    const RewriteReplacement *replacements() override;
    const RewriteRule *ruleCount() override;
    const RewriteBlock *rules() override;
};

ProcessingModule *createItLiaisonModule(const Reporter *owner);
ProcessingModule *createItRewriteModule(const Reporter *owner);

} // namespace tessivane
