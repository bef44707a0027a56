/*
 * Checks the break level and pause that Wolof phrasing gives each word. A table row holds the
 * words with their tags, the word indices that delimit the windows, and one pair of level and
 * pause per word. Punctuation raises both, so a full stop gives 5 and 150, while a last word
 * without it gets 3 and 50.
 */
#include <gtest/gtest.h>

#include "modules/wo/wo_promot.h"
#include "support/module_harness.h"
#include "support/phrasing_cases.h"

using namespace tessivane;
using test::PhrasingCase;

namespace {

// Break levels and pauses of each word; -1 and 0 where nothing was given.
const PhrasingCase woCases[] = {
    {"tags decide inside the window",
     {{"bi", "DD"},
      {"ci", "S"},
      {"te", "CC"},
      {"noonu", "RP"},
      {"xale", "NC"},
      {"rafet", "A"},
      {"lool", "RG"},
      {"moo", "PT3sep"},
      {"dem", "V"},
      {"w", "W"},
      {"x", ""}},
     {10},
     {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {-1, 0}, {3, 50}}},
    {"a level-1 tag wins over a level-2 one",
     {{"bi", "NC/DD"}, {"dem", "V"}},
     {1},
     {{1, 0}, {3, 50}}},
    {"no final punctuation", {{"dem", "V"}, {"na", "V"}}, {1}, {{2, 0}, {3, 50}}},
    {"question alone", {{"dem", "V"}, {"?", "F"}}, {0, 1}, {{2, 0}, {4, 150}}},
    {"comma alone keeps its level",
     {{"dem", "V"}, {",", "F"}, {"na", "V"}},
     {0, 1, 2},
     {{2, 0}, {-1, 0}, {3, 50}}},
    {"comma", {{"dem", "V"}, {",", "F"}, {"na", "V"}}, {1, 2}, {{2, 0}, {3, 100}, {3, 50}}},
    {"opening bracket",
     {{"dem", "V"}, {"(", "F"}, {"na", "V"}},
     {1, 2},
     {{2, 0}, {3, 50}, {3, 50}}},
    {"closing bracket", {{"dem", "V"}, {")", "F"}}, {1}, {{2, 0}, {3, 100}}},
    {"full stop", {{"dem", "V"}, {".", "F"}}, {1}, {{2, 0}, {5, 150}}},
    {"ellipsis", {{"dem", "V"}, {"...", "F"}}, {1}, {{2, 0}, {3, 100}}},
    {"exclamation then question", {{"dem", "V"}, {"!?", "F"}}, {1}, {{2, 0}, {5, 150}}},
    {"question then exclamation", {{"dem", "V"}, {"?!", "F"}}, {1}, {{2, 0}, {3, 50}}},
    {"punctuation without its tag", {{"dem", "V"}, {"?", "NC"}}, {1}, {{2, 0}, {3, 50}}},
    {"input pause", {{"dem", "V", 200}, {"na", "V"}}, {1}, {{3, 200}, {3, 50}}},
};

TEST(WoPromot, BreakLevelsAndPauses) {
    // Declared before the module, which keeps to its reporter, so that it is destroyed after it.
    test::ModuleHarness h;
    // One module object serves all rows, so a row also fails if the hooks carry state over from
    // the row before.
    WoPromotModule wo(&h.reporter);
    for (const PhrasingCase &c : woCases)
        EXPECT_EQ(test::runPhrasingHooks(wo, c), c.expected) << c.name;
}

} // namespace
