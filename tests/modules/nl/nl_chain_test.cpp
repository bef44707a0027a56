// The Dutch chain: nl_cutter, then nl_lexique over the seed lexicon of data/nl, and the whole
// text chain to phonemes and syllables.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/nl/nl_cutter.h"
#include "modules/nl/nl_lexique.h"
#include "modules/polyglot/lexicon_source.h"
#include "support/module_harness.h"
#include "support/nl_chain.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

using Items = std::vector<std::unique_ptr<Item>>;

// Feeds the items in order, handing over ownership of each, then flushes so that items still held
// back come out too. The output is moved out of the harness, so it can be taken only once, after
// the last feed.
Items run(test::ModuleHarness &h, Items in) {
    for (auto &item : in)
        h.feed(std::move(item));
    h.flush();
    return std::move(h.output);
}

} // namespace

TEST(NlChain, EveryWordOfASentenceGetsTagsAndATranscription) {
    test::ScratchDir dir;
    std::string error;
    const std::string lexicon = dir.path + "/nl.lex";
    ASSERT_TRUE(compileLexiconSource(
        std::string(TESSIVANE_TEST_DATA) + "/../../data/nl/nl_lexicon.txt", lexicon, &error))
        << error;
    test::ModuleHarness cutter, lexique;
    cutter.param("deaccentuate", "0");
    cutter.voiceAttribute("language");
    cutter.start<NlCutterModule>();
    lexique.file("lexiconFile", lexicon.c_str());
    lexique.param("recursive.morphology", "0");
    lexique.param("accentuation", "1");
    lexique.voiceAttribute("language");
    lexique.start<NlLexiqueModule>();

    auto text = std::make_unique<TxtItem>();
    const std::string sentence = "Op 25-12-2016 betaalde Jansen 1.250,50 euro voor de tv.";
    text->text = sentence.c_str();
    text->encoding = TESSIVANE_CP1252;
    Items in;
    in.push_back(std::move(text));
    // The cutter's complete output is collected first and then fed to the lexicon module, so each
    // stage has its own harness and trace.
    Items out = run(lexique, run(cutter, std::move(in)));

    std::string words;
    for (const auto &item : out) {
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        // A null word has no text to build a string from, so such an item is left out of the
        // sentence and of the checks.
        if (!w.word)
            continue;
        const std::string word = w.word.get();
        words += (words.empty() ? "" : " ") + word;
        // Both the pointer and its first character are tested, since an empty tag or transcription
        // counts as missing.
        EXPECT_TRUE(w.tag && *w.tag.get()) << word;
        EXPECT_TRUE(w.xsc && *w.xsc.get()) << word;
    }
    // Without a say-as the date reads as separated numbers.
    EXPECT_EQ(words, "Op vijfentwintig twaalf twee duizend zestien betaalde Jansen duizend twee "
                     "honderd vijftig komma vijftig euro voor de tv");
    // Joining the two texts lets one comparison require that both are empty.
    EXPECT_EQ(cutter.trace.texts(0) + lexique.trace.texts(0), "");
}

TEST(NlChain, SentencesWithNumbersReachPhonemesAndSyllables) {
    test::ScratchDir dir;
    std::string error;
    const std::string lexicon = dir.path + "/nl.lex";
    ASSERT_TRUE(compileLexiconSource(
        std::string(TESSIVANE_TEST_DATA) + "/../../data/nl/nl_lexicon.txt", lexicon, &error))
        << error;
    const char *const sentences[] = {
        "Op 25 december 2016 om 14:30 uur kwam de trein aan.",
        "Hij betaalde 1.250,50 euro voor 3,5 kg appels.",
        "Waar is de kat? Ze ligt op de bank!",
    };
    for (const char *sentence : sentences) {
        // Declared before the harness, the list is destroyed after it and so outlives the chain
        // started with it. Each sentence gets a new pair.
        PhonemeList phonemes;
        test::ModuleHarness h("nl-NL");
        test::startNlChain(h, TESSIVANE_TEST_DATA "/../..", lexicon, phonemes);
        auto text = std::make_unique<TxtItem>();
        text->text = sentence;
        text->encoding = TESSIVANE_CP1252;
        h.feed(std::move(text));
        h.flush();
        // Every word with a transcription is followed by its phonemes, its syllables closed by
        // SLB items; the first after the start (and after each pause) opens with SLB -1.
        int words = 0, phonemesOfWord = 0, opening = 0;
        // Whether the last word seen has a transcription; a word without one is not required to
        // have phonemes.
        bool spoken = false;
        std::string last;
        for (const auto &item : h.output) {
            const auto *w =
                item->type == ITEM_LNGST ? static_cast<const LngstItem *>(item.get()) : nullptr;
            if (w && w->word) {
                // A word's phonemes come after it, so their count is complete only when the next
                // word arrives: in "Hij betaalde", the item for betaalde triggers the check of
                // Hij. At the first word the counter is still 0 and there is nothing to check.
                if (words++ && spoken) {
                    EXPECT_GT(phonemesOfWord, 0) << last;
                }
                last = w->word.get();
                spoken = w->xsc && *w->xsc.get();
                phonemesOfWord = 0;
            } else if (item->type == ITEM_PHO) {
                ++phonemesOfWord;
            } else if (item->type == ITEM_SGM &&
                       static_cast<const SgmItem &>(*item).code == SGM_SLB &&
                       static_cast<const SgmItem &>(*item).number == -1) {
                ++opening;
            }
        }
        // Without a minimum of words, an almost empty output would pass the loop above unnoticed.
        EXPECT_GT(words, 3) << sentence;
        // No further word follows the last one, so its count is checked here.
        if (spoken) {
            EXPECT_GT(phonemesOfWord, 0) << last;
        }
        EXPECT_GE(opening, 1) << sentence;
        EXPECT_EQ(h.trace.texts(0), "") << sentence;
    }
}
