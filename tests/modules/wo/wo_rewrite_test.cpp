#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/wo/wo_rewrite.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

using Texts = std::vector<std::string>;

struct Word {
    const char *xsc;
    int pronType = -1;
};

Texts say(std::initializer_list<Word> words) {
    test::ModuleHarness h;
    h.param("profile", "");
    h.param("multitrans", "0");
    h.start<WoRewriteModule>();
    for (const Word &w : words) {
        auto item = std::make_unique<LngstItem>();
        item->encoding = TESSIVANE_UTF8;
        item->word = "w";
        item->xsc = w.xsc;
        item->pronType = w.pronType;
        h.feed(std::move(item));
    }
    h.flush();
    Texts out;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST)
            out.push_back(static_cast<const LngstItem &>(*item).xsc.get());
    return out;
}

} // namespace

TEST(WoRewrite, TablesAsStated) {
    int rules = 0;
    while (woRewriteRules[rules].line != -1)
        ++rules;
    EXPECT_EQ(rules, 61);
    int classes = 0;
    while (woRewriteClasses[classes])
        ++classes;
    EXPECT_EQ(classes, 13);
    EXPECT_STREQ(woRewriteClasses[0], "9aEe@iOou");
    int replacements = 0;
    while (woRewriteReplacements[replacements].text)
        ++replacements;
    EXPECT_EQ(replacements, 21);
    EXPECT_STREQ(woRewriteStamp, "Mon May 22 16:27:58 2017");
    EXPECT_EQ(woRewriteBlocks[0].ruleCount + woRewriteBlocks[1].ruleCount, 57);
    EXPECT_EQ(woRewriteBlocks[2].flags, REWRITE_BLOCK_GUESSED);
}

TEST(WoRewrite, FinalConsonantsByTheNextWord) {
    // A final d after a vowel becomes t whatever follows.
    EXPECT_EQ(say({{"b9d"}, {"t9"}}), (Texts{"b9t", "t9"}));
    EXPECT_EQ(say({{"b9d"}, {"9m"}}), (Texts{"b9t", "%9m"}));
    // b, g and J only before a consonant or at the end of the window.
    EXPECT_EQ(say({{"b9b"}, {"t9"}}), (Texts{"b9p", "t9"}));
    EXPECT_EQ(say({{"b9b"}, {"9m"}}), (Texts{"b9b", "%9m"}));
    EXPECT_EQ(say({{"b9g"}}), (Texts{"b9k"}));
    EXPECT_EQ(say({{"t9"}, {"b9b"}}), (Texts{"t9", "b9p"}));
    EXPECT_EQ(say({{"b9J"}, {"t9"}}), (Texts{"b9c", "t9"}));
}

TEST(WoRewrite, PronunciationTypes) {
    // pronType 3: only the last set, which puts % before a word-initial vowel; 2: untouched.
    EXPECT_EQ(say({{"b9d", 3}}), (Texts{"b9d"}));
    EXPECT_EQ(say({{"9m", 3}}), (Texts{"%9m"}));
    EXPECT_EQ(say({{"9m", 2}}), (Texts{"9m"}));
}

TEST(WoRewrite, ProtectionRetriesAndInsertions) {
    // k9t not after a nasal keeps its 9; after one, the harmony rule turns it into @.
    EXPECT_EQ(say({{"ek9t"}}), (Texts{"%ek9t"}));
    EXPECT_EQ(say({{"enk@t"}}), (Texts{"%enk@t"}));
    EXPECT_EQ(say({{"enk9t"}}), (Texts{"%enk@t"}));
    // A deletion is retried at the same place: two pairs of consonants go.
    EXPECT_EQ(say({{"9bkstpk9"}}), (Texts{"%9bk9"}));
    // An insertion happens once.
    EXPECT_EQ(say({{"ski"}}), (Texts{"%@ski"}));
}
