#pragma once
// The Spanish text chain of the test voice, module after module: the cutter, es_lexique over a
// lexicon, es_disambig, es_syntagme, es_promot, es_accent, es_rewrite and es_phonsyl over a phoneme
// list; each module takes all that the one before made. Failures throw the engine's codes, as in a
// chain.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/es/es_accent.h"
#include "modules/es/es_cutter.h"
#include "modules/es/es_disambig.h"
#include "modules/es/es_lexique.h"
#include "modules/es/es_phonsyl.h"
#include "modules/es/es_promot.h"
#include "modules/es/es_rewrite.h"
#include "modules/es/es_syntagme.h"
#include "support/module_harness.h"

namespace tessivane::test {

class EsTextChain {
public:
    EsTextChain(const std::string &lexicon, const std::string &phonemeList) {
        phonemes.load(&accent.reporter, phonemeList.c_str());
        cutter.param("deaccentuate", "0");
        cutter.voiceAttribute("language");
        lexique.file("lexiconFile", lexicon.c_str());
        lexique.param("recursive.morphology", "1");
        lexique.param("accentuation", "0");
        promot.param("pause.level", "syntagma");
        promot.param("bisectionWeight", "0.5");
        promot.param("maxBreathGroupSyllables", "20");
        for (ModuleHarness *h : {&accent, &phonsyl}) {
            h->phonemeList = &phonemes;
            h->voiceAttribute("phonemes_alphabet");
        }
    }
    // Runs init on every module (which may throw).
    void start() {
        cutter.start<EsCutterModule>();
        lexique.start<EsLexiqueModule>();
        disambig.param("check", "0");
        disambig.param("multitrans", "0");
        disambig.start<EsDisambigModule>();
        syntagme.start<EsSyntagmeModule>();
        promot.start<EsPromotModule>();
        accent.start<EsAccentModule>();
        rewrite.param("multitrans", "0");
        rewrite.param("profile", "");
        rewrite.start<EsRewriteModule>().voiceChange(0);
        phonsyl.start<EsPhonsylModule>();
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
    // The cutter's items for cp1252 text.
    std::vector<std::unique_ptr<Item>> cut(const std::string &text) {
        std::vector<std::unique_ptr<Item>> in;
        auto t = std::make_unique<TxtItem>();
        t->text.set(text.data(), text.size());
        t->encoding = TESSIVANE_CP1252;
        in.push_back(std::move(t));
        return pass(cutter, std::move(in));
    }
    std::vector<std::unique_ptr<Item>> run(const std::string &text) {
        std::vector<std::unique_ptr<Item>> items = cut(text);
        for (ModuleHarness *h :
             {&lexique, &disambig, &syntagme, &promot, &accent, &rewrite, &phonsyl})
            items = pass(*h, std::move(items));
        return items;
    }

    ModuleHarness cutter{"es-ES"}, lexique{"es-ES"}, disambig{"es-ES"}, syntagme{"es-ES"},
        promot{"es-ES"}, accent{"es-ES"}, rewrite{"es-ES"}, phonsyl{"es-ES"};
    PhonemeList phonemes;
};

} // namespace tessivane::test
