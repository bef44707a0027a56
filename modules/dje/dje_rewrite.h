#pragma once
// The Zarma pronunciation rewriting: vowel length at the end of a word and before nasals, and
// the tones of a word as its neighbours' tones change them.
#include "modules/polyglot/rewrite.h"

namespace tessivane {

extern const char *const djeRewriteClasses[];
extern const RewriteReplacement djeRewriteReplacements[];
extern const RewriteRule djeRewriteRules[];
extern const RewriteBlock djeRewriteBlocks[];

class DjeRewriteModule : public RewriteModule {
public:
    explicit DjeRewriteModule(const Reporter *owner);
    ~DjeRewriteModule() override;

    const char *rulesStamp() override;
    const char *const *symbolClasses() override;
    const RewriteReplacement *replacements() override;
    const RewriteRule *ruleCount() override;
    const RewriteBlock *rules() override;
};

ProcessingModule *createDjeRewriteModule(const Reporter *owner);

} // namespace tessivane
