#pragma once
// The Hausa pronunciation rewriting: glides after vowels, nasals before labials, vowel length
// before a consonant and the glottal onset of a word that starts with a vowel.
#include "modules/polyglot/rewrite.h"

namespace tessivane {

extern const char *const haRewriteClasses[];
extern const RewriteReplacement haRewriteReplacements[];
extern const RewriteRule haRewriteRules[];
extern const RewriteBlock haRewriteBlocks[];

class HaRewriteModule : public RewriteModule {
public:
    explicit HaRewriteModule(const Reporter *owner);
    ~HaRewriteModule() override;

    const char *rulesStamp() override;
    const char *const *symbolClasses() override;
    const RewriteReplacement *replacements() override;
    const RewriteRule *ruleCount() override;
    const RewriteBlock *rules() override;
};

ProcessingModule *createHaRewriteModule(const Reporter *owner);

} // namespace tessivane
