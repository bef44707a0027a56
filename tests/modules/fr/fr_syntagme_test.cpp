/*
 * Runs the French grouping module in a test harness and checks where its group marks land among
 * the words. The helpers build the input items, which a test feeds in text order: words, then a
 * punctuation word tagged "F", then an SGM_PHR mark. The fixture flattens the items that come out
 * into strings, so a whole sentence is checked with one comparison. The first test needs no module
 * and pins fixed entries of the rule tables instead.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/fr/fr_syntagme.h"
#include "modules/fr/fr_syntagme_tables.h"
#include "support/module_harness.h"
#include "support/zz_language.h"

using namespace tessivane;

namespace {

using Strings = std::vector<std::string>;

// The encoding is set to TESSIVANE_CP1252 because the module groups only such words; a test that
// needs another encoding overwrites the field before feeding the item.
std::unique_ptr<LngstItem> syntagmeWord(const char *text, const char *tag = "NCtesm") {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = text;
    w->tag = tag;
    return w;
}

std::unique_ptr<SgmItem> syntagmeSgm(int code, int number = -1) {
    auto s = std::make_unique<SgmItem>();
    s->code = static_cast<int16_t>(code);
    s->number = static_cast<int16_t>(number);
    return s;
}

// The French tree over the test language's tag tree, which knows the punctuation tag "F".
class TestSyntagme : public FrSyntagmeModule {
public:
    // The tag set is a member of the base class, so it can only be replaced in the body, once the
    // base constructor has run.
    explicit TestSyntagme(const Reporter *owner) : FrSyntagmeModule(owner) {
        tagSet = TagSet(test::zzTagTree);
    }
};

class FrSyntagme : public ::testing::Test {
protected:
    void SetUp() override { h.start<TestSyntagme>(); }

    // Items that are neither words nor segment marks are skipped. An STG mark shows its number and
    // other marks their code: group 112 becomes "STG112" and SGM_PHR becomes "SGM48".
    Strings output() const {
        Strings out;
        for (const auto &item : h.output) {
            if (item->type == ITEM_LNGST) {
                out.push_back(static_cast<const LngstItem &>(*item).word.get());
            } else if (item->type == ITEM_SGM) {
                const auto &s = static_cast<const SgmItem &>(*item);
                out.push_back(s.code == SGM_STG ? "STG" + std::to_string(s.number)
                                                : "SGM" + std::to_string(s.code));
            }
        }
        return out;
    }

    test::ModuleHarness h;
};

} // namespace

TEST(FrSyntagmeTables, FixedSlotsAndStatedRows) {
    EXPECT_STREQ(frSyntagmeTables.stamp, "Mon May 22 16:22:44 2017");
    EXPECT_EQ(
        std::vector<int32_t>(frSyntagmeTables.kindMasks.begin(), frSyntagmeTables.kindMasks.end()),
        (std::vector<int32_t>{0, 0x1, 0x2, 0x4000, 0xf000, 0x8000, 0x1f000, 0x2400, 0x40000,
                              0x1400}));
    const SyllableTest syllables[] = {{'>', 5}, {'>', 2}, {'>', 3}, {'<', 3}, {'=', 1}};
    // Stops the test on a size mismatch, since the loop below indexes both tables by the same
    // count.
    ASSERT_EQ(frSyntagmeTables.syllableTests.size(), std::size(syllables));
    for (size_t i = 0; i < std::size(syllables); i++) {
        EXPECT_EQ(frSyntagmeTables.syllableTests[i].op, syllables[i].op) << i;
        EXPECT_EQ(frSyntagmeTables.syllableTests[i].value, syllables[i].value) << i;
    }
    // This is the row (0, 1, 112) that "si" takes in the module test below.
    const SyntagmeResult &first = frSyntagmeTables.results[0];
    EXPECT_EQ(first.before, 0);
    EXPECT_EQ(first.after, 1);
    EXPECT_EQ(first.value, 112);
    auto lists = frSyntagmeTables.wordLists;
    EXPECT_EQ(lists[0], nullptr);
    EXPECT_STREQ(lists[2], "CC/RGq");
    EXPECT_STREQ(lists[3], "si/aussi");
    EXPECT_STREQ(lists[4], "PM..");
    for (const SyntagmeResult &r : frSyntagmeTables.results) {
        EXPECT_GE(r.value, 0);
        EXPECT_LE(r.value, 155);
    }
}

TEST_F(FrSyntagme, ResultMarksTheWordAndClosesTheWordAfterIt) {
    // "si" takes (0, 1, 112): it ends group 112 and the word after it ends none, so that word
    // is not examined again, although it stands before the punctuation.
    for (const char *w : {"il", "vient", "si"})
        h.feed(syntagmeWord(w));
    h.feed(syntagmeWord("tu", "VCnn"));
    h.feed(syntagmeWord(".", "F"));
    h.feed(syntagmeSgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"il", "vient", "si", "STG112", "tu", ".", "SGM48"}));
}

// The mark follows "dort", the word just before the punctuation, and no other word gets one.
TEST_F(FrSyntagme, ZeroSpanResultMarksOnlyTheCurrentWord) {
    for (const char *w : {"le", "chat", "dort"})
        h.feed(syntagmeWord(w));
    h.feed(syntagmeWord(".", "F"));
    h.feed(syntagmeSgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"le", "chat", "dort", "STG1", ".", "SGM48"}));
}

// "dort" again stands before the punctuation, where the test above gets STG1. In UTF-8 it passes
// through unchanged and unmarked.
TEST_F(FrSyntagme, OnlyWordsInTheFrenchEncoding) {
    auto w = syntagmeWord("dort");
    w->encoding = TESSIVANE_UTF8;
    h.feed(std::move(w));
    h.feed(syntagmeWord(".", "F"));
    h.feed(syntagmeSgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"dort", ".", "SGM48"}));
}
