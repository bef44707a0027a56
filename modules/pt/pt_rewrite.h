#pragma once
// Portuguese pronunciation rewriting: the rewrite base with the Portuguese tables over cp1252
// words, in rule sets for every voice, for Brazilian and for European voices.
#include "modules/polyglot/rewrite.h"

namespace tessivane {

// The 25 Portuguese symbol classes (pt_rewrite_classes.cpp), ended by a null entry. Members
// that name no phoneme of the alphabet are kept as written and match nothing.
extern const char *const ptRewriteClasses[];
extern const RewriteReplacement ptRewriteReplacements[];
extern const RewriteRule ptRewriteRules[];
extern const RewriteBlock ptRewriteSets[];

class PtRewriteModule : public RewriteModule {
public:
    static constexpr int32_t RULE_SETS = 6;

    explicit PtRewriteModule(const Reporter *owner);

    const char *rulesStamp() override { return "Mon May 22 16:21:01 2017"; }
    const char *const *symbolClasses() override { return ptRewriteClasses; }
    const RewriteReplacement *replacements() override { return ptRewriteReplacements; }
    const RewriteRule *ruleCount() override { return ptRewriteRules; }
    const RewriteBlock *rules() override { return ptRewriteSets; }
    // Sets of a country whose rules are language data may be empty.
    int32_t ruleSetCount() override { return RULE_SETS; }
};

ProcessingModule *createPtRewriteModule(const Reporter *owner);

} // namespace tessivane
