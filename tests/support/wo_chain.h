#pragma once
// The Wolof text chain of the test voice: wo_cutter, wo_lexique over a lexicon (recursive
// morphology), wo_promot, wo_rewrite and wo_phonsyl over a phoneme list.
#include <string>

#include "modules/wo/wo_cutter.h"
#include "modules/wo/wo_lexique.h"
#include "modules/wo/wo_phonsyl.h"
#include "modules/wo/wo_promot.h"
#include "modules/wo/wo_rewrite.h"
#include "support/text_chain.h"

namespace tessivane::test {

class WoTextChain : public TextChain {
public:
    WoTextChain(const std::string &lexicon, const std::string &phonemeList)
        : TextChain("wo-SN", TESSIVANE_UTF8, lexicon, phonemeList, true) {}
    void start() {
        TextChain::start<WoCutterModule, WoLexiqueModule, void, WoPromotModule, WoRewriteModule,
                         WoPhonsylModule>();
    }
};

} // namespace tessivane::test
