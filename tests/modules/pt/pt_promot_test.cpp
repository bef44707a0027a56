/*
 * Checks the break level and pause that the Portuguese phrasing hooks give each word, working from
 * tags and punctuation. A table row holds the tagged words, some with an input pause, the indexes
 * where groups end, and one level and pause per word. The single test runs the rows through one
 * module and compares whole results. For "casa foi ," the group ends at index 2, and only the
 * comma carries a pause, 100 at level 3.
 */
#include <gtest/gtest.h>

#include "modules/pt/pt_promot.h"
#include "support/module_harness.h"
#include "support/phrasing_cases.h"

using namespace tessivane;
using test::PhrasingCase;

namespace {

// Break levels and pauses: 1 after determiners, prepositions and conjunctions, 2 after other
// tagged words, 0 after untagged ones and interjection-punctuation; the group ends by their
// punctuation.
const PhrasingCase ptCases[] = {
    {"levels by tags",
     {{"a", "DACsf"},
      {"casa", "NConsf"},
      {"de", "SP"},
      {"e", "CC"},
      {"ali", ""},
      {"x", "I/F"},
      {"foi", "VOis3s"}},
     {6},
     {{1, 0}, {2, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 0}, {2, 50}}},
    {"comma ends a group",
     {{"casa", "NConsf"}, {"foi", "VOis3s"}, {",", "F"}},
     {2},
     {{2, 0}, {2, 0}, {3, 100}}},
    {"dots are a pause mark", {{"foi", "VOis3s"}, {"...", "F"}}, {1}, {{2, 0}, {3, 100}}},
    {"question", {{"foi", "VOis3s"}, {"?", "F"}}, {1}, {{2, 0}, {4, 150}}},
    {"inverted question alone", {{"\xBF", "F"}}, {0}, {{4, 150}}},
    {"exclamations and full stop",
     {{"foi", "VOis3s"},
      {"!", "F"},
      {"foi", "VOis3s"},
      {"!!", "F"},
      {"foi", "VOis3s"},
      {"\xA1", "F"},
      {"foi", "VOis3s"},
      {".", "F"}},
     {1, 3, 5, 7},
     {{2, 0}, {5, 150}, {2, 0}, {5, 150}, {2, 0}, {5, 150}, {2, 0}, {5, 150}}},
    {"opening and closing marks",
     {{"foi", "VOis3s"}, {"(", "F"}, {"foi", "VOis3s"}, {"\x94", "F"}, {"foi", "VOis3s"}},
     {1, 3, 4},
     {{2, 0}, {3, 50}, {2, 0}, {3, 100}, {2, 50}}},
    {"a lone comma or bracket keeps its level",
     {{",", "F"}, {"(", "F"}, {"foi", "VOis3s"}},
     {0, 1, 2},
     {{2, 0}, {2, 0}, {2, 50}}},
    {"a quote not tagged punctuation",
     {{"foi", "VOis3s"}, {"\"", "NConsf"}},
     {1},
     {{2, 0}, {2, 50}}},
    {"an input pause inside the window, and at its end",
     {{"casa", "NConsf", 200}, {"a", "DACsf", 300}},
     {1},
     {{3, 200}, {1, 50}}},
};

TEST(PtPromot, BreakLevelsAndPauses) {
    test::ModuleHarness h("pt-BR");
    // The module keeps to the harness's reporter by address, so h is declared first and destroyed
    // last.
    PtPromotModule pt(&h.reporter);
    // The rows rely on this exact tag: "x" tagged "I/F" gets level 0 and no pause.
    EXPECT_STREQ(pt.punctuationTag(), "F");
    // The module is shared, so no row may depend on state left by another.
    for (const PhrasingCase &c : ptCases)
        EXPECT_EQ(test::runPhrasingHooks(pt, c), c.expected) << c.name;
}

} // namespace
