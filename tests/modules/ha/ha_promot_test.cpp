/*
 * Checks which break and pause the Hausa and Zarma phrasing modules put after each word, given the
 * words, their tags and the places where groups end. The cases are run through the modules' hooks
 * directly, without feeding items through a chain. Both languages must give the same answer for
 * every case.
 */
#include <gtest/gtest.h>

#include "modules/dje/dje_promot.h"
#include "modules/ha/ha_promot.h"
#include "support/module_harness.h"
#include "support/phrasing_cases.h"

using namespace tessivane;
using test::PhrasingCase;

namespace {

const PhrasingCase haCases[] = {
    {"comma ends a group",
     {{"ni", "N"}, {"na", "V"}, {",", "F"}},
     {2},
     {{-1, 0}, {-1, 0}, {1, 100}}},
    {"comma alone is no group end", {{",", "F"}, {"zo", "V"}}, {0, 1}, {{-1, 0}, {1, 50}}},
    {"question alone", {{"zo", "V"}, {"?", "F"}}, {0, 1}, {{-1, 0}, {2, 150}}},
    {"full stop alone", {{"zo", "V"}, {".", "F"}}, {0, 1}, {{-1, 0}, {3, 150}}},
    {"exclamation alone", {{"zo", "V"}, {"!", "F"}}, {0, 1}, {{-1, 0}, {3, 150}}},
    {"dots are a pause mark", {{"zo", "V"}, {"...", "F"}}, {1}, {{-1, 0}, {1, 100}}},
    {"two dots alone", {{"zo", "V"}, {"..", "F"}}, {0, 1}, {{-1, 0}, {1, 50}}},
    {"full stop and bracket", {{"zo", "V"}, {".)", "F"}}, {1}, {{-1, 0}, {3, 150}}},
    {"two exclamations", {{"zo", "V"}, {"!!", "F"}}, {1}, {{-1, 0}, {3, 150}}},
    {"exclamation and question", {{"zo", "V"}, {"!?", "F"}}, {1}, {{-1, 0}, {3, 150}}},
    {"question and exclamation", {{"zo", "V"}, {"?!", "F"}}, {1}, {{-1, 0}, {1, 50}}},
    {"two questions", {{"zo", "V"}, {"??", "F"}}, {1}, {{-1, 0}, {1, 50}}},
    {"question not tagged punctuation", {{"zo", "V"}, {"?", "N"}}, {1}, {{-1, 0}, {1, 50}}},
    {"quotation mark opens",
     {{"zo", "V"}, {"\"", "F"}, {"na", "V"}},
     {1, 2},
     {{-1, 0}, {1, 50}, {1, 50}}},
    {"apostrophe closes",
     {{"zo", "V"}, {"'", "F"}, {"na", "V"}},
     {1, 2},
     {{-1, 0}, {1, 100}, {1, 50}}},
    {"guillemets and curly quotes",
     {{"a", "N"}, {"\u00ab", "F"}, {"b", "N"}, {"\u201d", "F"}, {"c", "N"}, {"\u00a1", "F"}},
     {1, 3, 5},
     {{-1, 0}, {1, 50}, {-1, 0}, {1, 100}, {-1, 0}, {3, 150}}},
    {"ellipsis and inverted question",
     {{"a", "N"}, {"\u2026", "F"}, {"b", "N"}, {"\u00bf", "F"}},
     {1, 3},
     {{-1, 0}, {1, 100}, {-1, 0}, {2, 150}}},
    {"group without words of its own",
     {{"zo", "V"}, {",", "F"}, {"na", "V"}, {"?", "F"}},
     {1, 1, 3, 3},
     {{-1, 0}, {1, 100}, {-1, 0}, {2, 150}}},
    {"input pause inside the window", {{"zo", "V", 200}, {"na", "V"}}, {1}, {{1, 200}, {1, 50}}},
};

TEST(HaPromot, BreakKindsAndPauses) {
    // The harness only lends its reporter; the modules are built by hand and serve all the cases
    // in turn, so anything one case left behind in them could upset the next.
    test::ModuleHarness h;
    HaPromotModule ha(&h.reporter, test::phrasingTagTree);
    DjePromotModule dje(&h.reporter, test::phrasingTagTree);
    for (const PhrasingCase &c : haCases) {
        EXPECT_EQ(test::runPhrasingHooks(ha, c), c.expected) << "ha: " << c.name;
        EXPECT_EQ(test::runPhrasingHooks(dje, c), c.expected) << "dje: " << c.name;
    }
}

// The cases above tag their marks with F, which has to be the tag both modules look for.
TEST(HaPromot, PunctuationTagAndLanguage) {
    test::ModuleHarness h;
    HaPromotModule ha(&h.reporter, test::phrasingTagTree);
    DjePromotModule dje(&h.reporter, test::phrasingTagTree);
    EXPECT_STREQ(ha.punctuationTag(), "F");
    EXPECT_STREQ(dje.punctuationTag(), "F");
}

} // namespace
