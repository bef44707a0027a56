#pragma once
// The Fula rewrite module: its rule set is empty, so it hands every transcription on unchanged.
// Swahili builds its own on it.
#include "modules/polyglot/rewrite.h"

namespace tessivane {

// The tables of a language without rewrite rules.
extern const char *const emptyRewriteClasses[];
extern const RewriteReplacement emptyRewriteReplacements[];
extern const RewriteRule emptyRewriteRules[];
extern const RewriteBlock emptyRewriteBlocks[];

class FfRewriteModule : public RewriteModule {
public:
    explicit FfRewriteModule(const Reporter *owner);
    ~FfRewriteModule() override;

    const char *rulesStamp() override;
    const char *const *symbolClasses() override;
    const RewriteReplacement *replacements() override;
    const RewriteRule *ruleCount() override;
    const RewriteBlock *rules() override;

protected:
    FfRewriteModule(const Reporter *owner, LanguageCode language, int encoding);
};

ProcessingModule *createFfRewriteModule(const Reporter *owner);

} // namespace tessivane
