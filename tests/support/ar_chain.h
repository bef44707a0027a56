#pragma once
// The Arabic text chain of the test voice, module after module: ar_cutter, ar_transliterate,
// ar_lexique over a lexicon, ar_morpheme and ar_tashkeel over their models, the two
// disambiguations, ar_syntagme, ar_promot, ar_rewrite and ar_prosod over a phoneme list; each
// module takes all that the one before made. Failures throw the engine's codes, as in a chain.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/ar/ar_cutter.h"
#include "modules/ar/ar_disambig.h"
#include "modules/ar/ar_lexique.h"
#include "modules/ar/ar_morpheme.h"
#include "modules/ar/ar_promot.h"
#include "modules/ar/ar_prosod.h"
#include "modules/ar/ar_rewrite.h"
#include "modules/ar/ar_syntagme.h"
#include "modules/ar/ar_tashkeel.h"
#include "modules/ar/ar_transliterate.h"
#include "support/module_harness.h"

namespace tessivane::test {

struct ArChainFiles {
    std::string lexicon, groups, trigrams, phonemes;
};

class ArTextChain {
public:
    explicit ArTextChain(const ArChainFiles &files, const char *language = "ar")
        : cutter(language), transliterate(language), lexique(language), morpheme(language),
          predisambig(language), tashkeel(language), disambig(language), syntagme(language),
          promot(language), rewrite(language), prosod(language) {
        phonemes.load(&prosod.reporter, files.phonemes.c_str());
        cutter.param("deaccentuate", "0");
        cutter.voiceAttribute("language");
        lexique.file("lexiconFile", files.lexicon.c_str());
        lexique.param("recursive.morphology", "1");
        lexique.param("accentuation", "1");
        morpheme.file("groupFile", files.groups.c_str());
        tashkeel.file("modelFile", files.trigrams.c_str());
        for (ModuleHarness *h : {&predisambig, &disambig}) {
            h->param("check", "0");
            h->param("multitrans", "1");
        }
        promot.param("pause.level", "syntagma");
        promot.param("bisectionWeight", "0.5");
        promot.param("maxBreathGroupSyllables", "30");
        rewrite.param("multitrans", "0");
        rewrite.param("profile", "");
        prosod.phonemeList = &phonemes;
        prosod.voiceAttribute("phonemes_alphabet");
    }
    // Runs init on every module (which may throw); the modules that read the voice's language
    // are told it.
    void start() {
        cutter.start<ArCutterModule>();
        transliterate.start<ArTransliterateModule>();
        lexique.start<ArLexiqueModule>();
        morpheme.start<ArMorphemeModule>();
        predisambig.start<ArPredisambigModule>();
        tashkeel.start<ArTashkeelModule>();
        disambig.start<ArDisambigModule>();
        syntagme.start<ArSyntagmeModule>();
        promot.start<ArPromotModule>();
        rewrite.start<ArRewriteModule>().voiceChange(0);
        prosod.start<ArProsodModule>().voiceChange(0);
    }

    // The items of the whole chain for cp1256 text.
    std::vector<std::unique_ptr<Item>> run(const std::string &text) {
        std::vector<std::unique_ptr<Item>> items;
        auto t = std::make_unique<TxtItem>();
        t->text.set(text.data(), text.size());
        t->encoding = TESSIVANE_CP1256;
        items.push_back(std::move(t));
        for (ModuleHarness *h : {&cutter, &transliterate, &lexique, &morpheme, &predisambig,
                                 &tashkeel, &disambig, &syntagme, &promot, &rewrite, &prosod})
            items = passItems(*h, std::move(items));
        return items;
    }

    ModuleHarness cutter, transliterate, lexique, morpheme, predisambig, tashkeel, disambig,
        syntagme, promot, rewrite, prosod;
    PhonemeList phonemes;
};

} // namespace tessivane::test
