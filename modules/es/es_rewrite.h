#pragma once
// Spanish pronunciation rewriting: the rewrite base with the Spanish tables, over cp1252 words.
// The seed rules make the voiced stops between vowels approximants, for Spanish voices.
#include "modules/polyglot/rewrite.h"

namespace tessivane {

// The 12 Spanish phoneme classes (es_rewrite_classes.cpp), ended by a null entry.
extern const char *const esRewriteClasses[];
extern const RewriteReplacement esRewriteReplacements[];
extern const RewriteRule esRewriteRules[];
extern const RewriteBlock esRewriteBlocks[];

class EsRewriteModule : public RewriteModule {
public:
    explicit EsRewriteModule(const Reporter *owner);

    const char *rulesStamp() override { return "Mon May 22 16:27:50 2017"; }
    const char *const *symbolClasses() override { return esRewriteClasses; }
    const RewriteReplacement *replacements() override { return esRewriteReplacements; }
    const RewriteRule *ruleCount() override { return esRewriteRules; }
    const RewriteBlock *rules() override { return esRewriteBlocks; }
};

ProcessingModule *createEsRewriteModule(const Reporter *owner);

} // namespace tessivane
