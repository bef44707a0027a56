/*
 * Checks the two stages that divide a phrase into groups, by feeding items through a module
 * harness and comparing the output as short strings. ItSyntagmeModule reads the words and marks up
 * to a phrase end and puts numbered STG items between them. ItPromotModule takes such codes and
 * adds MEL levels and SIL pauses. Both sets of tests build their input with the same small helpers
 * and flatten the output with texts(), so the expected lists show the order of items as well as
 * their values.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/it/it_syntagme.h"
#include "modules/it/it_syntagme_tables.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

using Strings = std::vector<std::string>;

// The transcription is set only when one is given: the ItSyntagme tests pass text and tag alone,
// the ItPromot tests also need xsc.
std::unique_ptr<LngstItem> word(const char *text, const char *tag, const char *xsc = nullptr) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = text;
    w->tag = tag;
    if (xsc)
        w->xsc = xsc;
    return w;
}

// Leaves word unset, which is what makes texts() fall through to punct for a mark.
std::unique_ptr<LngstItem> mark(const char *text) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->punct = text;
    w->inputText = text;
    w->tag = "F";
    return w;
}

std::unique_ptr<SgmItem> sgm(int code, int number = -1) {
    auto s = std::make_unique<SgmItem>();
    s->code = static_cast<int16_t>(code);
    s->number = static_cast<int16_t>(number);
    return s;
}

// Items of other types are dropped without a trace in the result, so an expected list says nothing
// about them.
Strings texts(const test::ModuleHarness &h) {
    Strings out;
    for (const auto &item : h.output) {
        if (item->type == ITEM_LNGST) {
            const auto &w = static_cast<const LngstItem &>(*item);
            out.push_back(w.word ? w.word.get() : w.punct ? w.punct.get() : "?");
        } else if (item->type == ITEM_SGM) {
            const auto &s = static_cast<const SgmItem &>(*item);
            // The slash belongs to the last branch alone: an STG numbered 34 gives "STG34", while
            // the phrase end with the default number gives "SGM48/-1".
            out.push_back((s.code == SGM_STG   ? "STG"
                           : s.code == SGM_MEL ? "MEL"
                                               : "SGM" + std::to_string(s.code) + "/") +
                          std::to_string(s.number));
        } else if (item->type == ITEM_SIL) {
            out.push_back("SIL" + std::to_string(static_cast<const SilItem &>(*item).duration));
        }
    }
    return out;
}

} // namespace

TEST(ItSyntagme, TablesAndTheirOrder) {
    EXPECT_STREQ(itSyntagmeTables.stamp, "Mon May 22 16:21:10 2017");
    EXPECT_EQ(
        std::vector<int32_t>(itSyntagmeTables.kindMasks.begin(), itSyntagmeTables.kindMasks.end()),
        (std::vector<int32_t>{2, 16, 272, 1, 2048, 0}));
    EXPECT_EQ(itSyntagmeTables.wordLists.size(), 45u);
    EXPECT_EQ(itSyntagmeTables.wordLists[0], nullptr);
    ASSERT_EQ(itSyntagmeTables.syllableTests.size(), 1u);
    EXPECT_EQ(itSyntagmeTables.syllableTests[0].value, 0);
    // The leaves in the order the rules are tried, each rule once.
    std::vector<int32_t> lines;
    // Only result nodes are leaves; the inner nodes hold tests and are skipped.
    for (const SyntagmeNode &n : itSyntagmeTables.nodes)
        if ((n.test.flags & STEST_TYPE_MASK) == STEST_RESULT)
            lines.push_back(n.line);
    // Has to stop the test on failure, because the next checks take the first eight entries and
    // the last one.
    ASSERT_EQ(lines.size(), 38u);
    // The order is not that of the line numbers: 46 is tried before 43, so sorting the nodes would
    // change which rule wins.
    EXPECT_EQ((std::vector<int32_t>(lines.begin(), lines.begin() + 8)),
              (std::vector<int32_t>{34, 35, 38, 41, 42, 46, 43, 48}));
    EXPECT_EQ(lines.back(), 131);
}

TEST(ItSyntagme, BreaksAfterMarksAndBeforeWords) {
    struct Case {
        std::vector<std::pair<const char *, const char *>> words; // text, tag ("F": a mark)
        Strings expected;
    } cases[] = {
        {{{"S\xEC", "R"}, {",", "F"}, {"vengo", "VOip1s"}, {".", "F"}},
         {"S\xEC", ",", "STG34", "vengo", ".", "STG16"}},
        {{{"chi", "PT.."}, {"?", "F"}}, {"chi", "?", "STG46"}},
        // A verb follows: code 145 after the noun; the last word ends the sentence.
        {{{"la", "DDDsf"}, {"casa", "NCnsf"}, {"crolla", "VOip3s"}},
         {"la", "casa", "STG145", "crolla", "STG16"}},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h;
        h.start<ItSyntagmeModule>();
        for (const auto &[text, tag] : c.words)
            h.feed(std::string(tag) == "F" ? mark(text) : word(text, tag));
        h.feed(sgm(SGM_PHR));
        Strings out = texts(h);
        // An empty list must end the test here, since pop_back() on an empty vector is undefined.
        ASSERT_FALSE(out.empty());
        out.pop_back(); // the phrase end
        EXPECT_EQ(out, c.expected) << c.expected[0];
    }
}

namespace {

class ItPromot : public ::testing::Test {
protected:
    // The parameters are set before start(), so that they are in place when the module starts.
    void SetUp() override {
        h.param("pause.level", "syntagma");
        h.param("bisectionWeight", "0.5");
        h.param("maxBreathGroupSyllables", "7");
        h.start<ItPromotModule>();
    }
    test::ModuleHarness h;
};

} // namespace

// A break's level and pause come out ahead of its STG item: 34 gives MEL4 and SIL200 after the
// comma, 16 gives MEL6 and SIL300 after the full stop. The words before the marks take level 2.
TEST_F(ItPromot, StgCodesGiveLevelsAndPauses) {
    h.feed(word("S\xEC", "R", "si'"));
    h.feed(mark(","));
    h.feed(sgm(SGM_STG, 34));
    h.feed(word("vengo", "VOip1s", "vE'ngo"));
    h.feed(mark("."));
    h.feed(sgm(SGM_STG, 16));
    h.feed(sgm(SGM_PHR));
    EXPECT_EQ(texts(h), (Strings{"S\xEC", "MEL2", ",", "MEL4", "SIL200", "STG34", "vengo", "MEL2",
                                 ".", "MEL6", "SIL300", "STG16", "SGM48/-1"}));
}

TEST_F(ItPromot, CodesWithoutLevelsAndUnexpectedCodes) {
    // 150 sets nothing: the words get their levels from their tags; 55 warns, still pauses
    // 250 ms, and its word then takes level 4.
    h.feed(word("la", "DDDsf", "la"));
    h.feed(word("casa", "NCnsf", "ka'za"));
    h.feed(sgm(SGM_STG, 150));
    h.feed(word("tre", "DAC..", "tre'"));
    h.feed(sgm(SGM_STG, 55));
    // No STG follows this word; the phrase end itself closes the group with level 6 and a pause of
    // 450.
    h.feed(word("qui", "O/R", "kwi'"));
    h.feed(sgm(SGM_PHR));
    EXPECT_TRUE(h.trace.contains("Unexpected STG: 55")) << h.trace.texts();
    EXPECT_EQ(texts(h), (Strings{"la", "MEL1", "casa", "MEL2", "STG150", "tre", "MEL4", "SIL250",
                                 "STG55", "qui", "MEL6", "SIL450", "SGM48/-1"}));
}

// One word of 60 syllables stands against a limit of 7 per breath group, with no boundary inside
// it to break at. The test shows that the module comes to an end and keeps the word first and the
// phrase end last; what lies between is left open.
TEST_F(ItPromot, GroupWithoutBoundaryTooLongForABreathEnds) {
    std::string sixty;
    for (int i = 0; i < 60; i++)
        sixty += "ka";
    h.feed(word("lunga", "NCnsf", sixty.c_str()));
    h.feed(sgm(SGM_PHR));
    Strings out = texts(h);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "lunga");
    EXPECT_EQ(out.back(), "SGM48/-1");
}
