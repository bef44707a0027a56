// The Dutch front of the chain: nl_cutter, then nl_lexique over the seed lexicon of data/nl.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/nl/nl_cutter.h"
#include "modules/nl/nl_lexique.h"
#include "modules/polyglot/lexicon_source.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

using Items = std::vector<std::unique_ptr<Item>>;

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
    Items out = run(lexique, run(cutter, std::move(in)));

    std::string words;
    for (const auto &item : out) {
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        if (!w.word)
            continue;
        const std::string word = w.word.get();
        words += (words.empty() ? "" : " ") + word;
        EXPECT_TRUE(w.tag && *w.tag.get()) << word;
        EXPECT_TRUE(w.xsc && *w.xsc.get()) << word;
    }
    // Without a say-as the date reads as separated numbers.
    EXPECT_EQ(words, "Op vijfentwintig twaalf twee duizend zestien betaalde Jansen duizend twee "
                     "honderd vijftig komma vijftig euro voor de tv");
    EXPECT_EQ(cutter.trace.texts(0) + lexique.trace.texts(0), "");
}
