#pragma once
// The Wolof text chain of the test voice, module after module: wo_cutter, wo_lexique over a
// lexicon, wo_promot, wo_rewrite and wo_phonsyl over a phoneme list; each module takes all that
// the one before made. Failures throw the engine's codes, as in a chain.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/wo/wo_cutter.h"
#include "modules/wo/wo_lexique.h"
#include "modules/wo/wo_phonsyl.h"
#include "modules/wo/wo_promot.h"
#include "modules/wo/wo_rewrite.h"
#include "support/module_harness.h"

namespace tessivane::test {

class WoTextChain {
public:
    WoTextChain(const std::string &lexicon, const std::string &phonemeList) {
        phonemes.load(&phonsyl.reporter, phonemeList.c_str());
        cutter.param("deaccentuate", "0");
        cutter.voiceAttribute("language");
        lexique.file("lexiconFile", lexicon.c_str());
        lexique.param("recursive.morphology", "1");
        lexique.param("accentuation", "0");
        promot.param("pause.level", "syntagma");
        promot.param("bisectionWeight", "0.5");
        promot.param("maxBreathGroupSyllables", "20");
        rewrite.param("multitrans", "0");
        rewrite.param("profile", "");
        phonsyl.phonemeList = &phonemes;
        phonsyl.voiceAttribute("phonemes_alphabet");
    }
    // Runs init on every module (which may throw).
    void start() {
        cutter.start<WoCutterModule>();
        lexique.start<WoLexiqueModule>();
        promot.start<WoPromotModule>();
        rewrite.start<WoRewriteModule>().voiceChange(0);
        phonsyl.start<WoPhonsylModule>();
    }

    // What one module made of the items, in order.
    static std::vector<std::unique_ptr<Item>> pass(ModuleHarness &h,
                                                   std::vector<std::unique_ptr<Item>> items) {
        h.output.clear();
        for (auto &item : items)
            h.feed(std::move(item));
        h.flush();
        return std::move(h.output);
    }
    // The cutter's items for UTF-8 text.
    std::vector<std::unique_ptr<Item>> cut(const std::string &text) {
        std::vector<std::unique_ptr<Item>> in;
        auto t = std::make_unique<TxtItem>();
        t->text.set(text.data(), text.size());
        t->encoding = TESSIVANE_UTF8;
        in.push_back(std::move(t));
        return pass(cutter, std::move(in));
    }
    std::vector<std::unique_ptr<Item>> run(const std::string &text) {
        std::vector<std::unique_ptr<Item>> items = cut(text);
        for (ModuleHarness *h : {&lexique, &promot, &rewrite, &phonsyl})
            items = pass(*h, std::move(items));
        return items;
    }

    ModuleHarness cutter{"wo-SN"}, lexique{"wo-SN"}, promot{"wo-SN"}, rewrite{"wo-SN"},
        phonsyl{"wo-SN"};
    PhonemeList phonemes;
};

} // namespace tessivane::test
