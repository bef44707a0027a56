#pragma once
// A language's text chain of the test voices, module after module: the cutter, the lexique over
// a lexicon, the disambiguation where the language has one, promot, rewrite and phonsyl over a
// phoneme list; each module takes all that the one before made. Failures throw the engine's
// codes, as in a chain.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "support/module_harness.h"

namespace tessivane::test {

class TextChain {
public:
    // Text of the encoding, in the language of the tag; the lexique's morphology recursive when
    // recursiveMorphology is set.
    TextChain(const char *language, int encoding, const std::string &lexicon,
              const std::string &phonemeList, bool recursiveMorphology)
        : cutter{language}, lexique{language}, disambig{language}, promot{language},
          rewrite{language}, phonsyl{language}, encoding_(encoding) {
        phonemes.load(&phonsyl.reporter, phonemeList.c_str());
        cutter.param("deaccentuate", "0");
        cutter.voiceAttribute("language");
        lexique.file("lexiconFile", lexicon.c_str());
        lexique.param("recursive.morphology", recursiveMorphology ? "1" : "0");
        lexique.param("accentuation", "0");
        disambig.param("check", "0");
        disambig.param("multitrans", "0");
        promot.param("pause.level", "syntagma");
        promot.param("bisectionWeight", "0.5");
        promot.param("maxBreathGroupSyllables", "20");
        rewrite.param("multitrans", "0");
        rewrite.param("profile", "");
        phonsyl.phonemeList = &phonemes;
        phonsyl.voiceAttribute("phonemes_alphabet");
    }
    // Runs init on every module (which may throw); Disambig void for a chain without one.
    // promotArgs follow the promot module's owner.
    template <class Cutter, class Lexique, class Disambig, class Promot, class Rewrite,
              class Phonsyl, class... PromotArgs>
    void start(PromotArgs &&...promotArgs) {
        cutter.start<Cutter>();
        lexique.start<Lexique>();
        if constexpr (!std::is_void_v<Disambig>) {
            disambig.start<Disambig>();
            disambiguates_ = true;
        }
        promot.start<Promot>(std::forward<PromotArgs>(promotArgs)...);
        rewrite.start<Rewrite>().voiceChange(0);
        phonsyl.start<Phonsyl>();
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
    // The cutter's items for text of the chain's encoding.
    std::vector<std::unique_ptr<Item>> cut(const std::string &text) {
        std::vector<std::unique_ptr<Item>> in;
        auto t = std::make_unique<TxtItem>();
        t->text.set(text.data(), text.size());
        t->encoding = encoding_;
        in.push_back(std::move(t));
        return pass(cutter, std::move(in));
    }
    std::vector<std::unique_ptr<Item>> run(const std::string &text) {
        std::vector<std::unique_ptr<Item>> items = cut(text);
        items = pass(lexique, std::move(items));
        if (disambiguates_)
            items = pass(disambig, std::move(items));
        for (ModuleHarness *h : {&promot, &rewrite, &phonsyl})
            items = pass(*h, std::move(items));
        return items;
    }

    ModuleHarness cutter, lexique, disambig, promot, rewrite, phonsyl;
    PhonemeList phonemes;

private:
    int encoding_;
    bool disambiguates_ = false;
};

} // namespace tessivane::test
