/*
 * Runs the phrasing hooks of the Fula and Swahili modules over tagged words and compares one pair
 * of break kind and pause for each word. The ASCII cases go through both modules with the same
 * expected pairs. The non-ASCII marks are built once in UTF-8 for Fula and once in cp1252 for
 * Swahili, then swapped to show that the results depend on the encoding.
 */
#include <gtest/gtest.h>

#include "modules/ff/ff_promot.h"
#include "modules/sw/sw_promot.h"
#include "support/module_harness.h"
#include "support/phrasing_cases.h"

using namespace tessivane;
using test::PhrasingCase;

namespace {

// Marks common to both encodings.
const PhrasingCase ffCases[] = {
    {"tags decide inside the window",
     {{"a", "D"},
      {"b", "S"},
      {"c", "C"},
      {"d", "N"},
      {"e", ""},
      {"f", "F/I"},
      {"-", "F"},
      {"g", "V"}},
     {0, 1, 2, 3, 4, 5, 6, 7},
     {{1, 0}, {1, 0}, {1, 0}, {2, 0}, {0, 0}, {0, 0}, {2, 0}, {2, 50}}},
    {"comma ends a group", {{"ni", "N"}, {",", "F"}}, {1}, {{2, 0}, {3, 100}}},
    {"comma alone", {{"ni", "N"}, {",", "F"}, {"zo", "V"}}, {0, 1, 2}, {{2, 0}, {2, 0}, {2, 50}}},
    {"question alone", {{"zo", "V"}, {"?", "F"}}, {0, 1}, {{2, 0}, {4, 150}}},
    {"full stop", {{"zo", "V"}, {".", "F"}}, {1}, {{2, 0}, {5, 150}}},
    {"exclamation alone", {{"zo", "V"}, {"!", "F"}}, {0, 1}, {{2, 0}, {5, 150}}},
    {"quotation mark opens",
     {{"zo", "V"}, {"\"", "F"}, {"na", "V"}},
     {1, 2},
     {{2, 0}, {3, 50}, {2, 50}}},
    {"apostrophe closes", {{"zo", "V"}, {"'", "F"}}, {1}, {{2, 0}, {3, 100}}},
    {"input pause inside the window, not on the last word",
     {{"zo", "N", 200}, {"na", "D", 300}},
     {1},
     {{3, 200}, {1, 50}}},
    {"question not tagged punctuation", {{"zo", "V"}, {"?", "N"}}, {1}, {{2, 0}, {2, 50}}},
};

TEST(FfPromot, BreakKindsAndPauses) {
    test::ModuleHarness h;
    FfPromotModule ff(&h.reporter, test::phrasingTagTree);
    SwPromotModule sw(&h.reporter, test::phrasingTagTree);
    // One object of each module serves all the cases, so a result must not depend on the case run
    // before it. The index list matters: "ni" and a comma listed as {1} give the comma {3, 100},
    // but listed as {0, 1} with "zo" after them they give it {2, 0}.
    for (const PhrasingCase &c : ffCases) {
        EXPECT_EQ(test::runPhrasingHooks(ff, c), c.expected) << "ff: " << c.name;
        EXPECT_EQ(test::runPhrasingHooks(sw, c), c.expected) << "sw: " << c.name;
    }
}

// The same non-ASCII marks, in each module's own encoding.
TEST(FfPromot, NonAsciiMarksInEachEncoding) {
    // Filled by position, so the order must match the initializers below; swapping the first two
    // would exchange pauses of 100 and 50.
    struct Marks {
        const char *ellipsis, *openGuillemet, *invertedQuestion, *invertedExclamation;
    };
    const Marks utf8{"\u2026", "\u00ab", "\u00bf", "\u00a1"};
    const Marks cp1252{"\x85", "\xab", "\xbf", "\xa1"};
    // The same words and expected pairs serve both encodings; only the bytes of the marks change.
    // Each mark stands at an odd index, which is also where the index list points.
    auto marksCase = [](const Marks &m) {
        return PhrasingCase{
            "marks",
            {{"a", "N"},
             {m.ellipsis, "F"},
             {"b", "N"},
             {m.openGuillemet, "F"},
             {"c", "N"},
             {m.invertedQuestion, "F"},
             {"d", "N"},
             {m.invertedExclamation, "F"}},
            {1, 3, 5, 7},
            {{2, 0}, {3, 100}, {2, 0}, {3, 50}, {2, 0}, {4, 150}, {2, 0}, {5, 150}}};
    };
    test::ModuleHarness h;
    FfPromotModule ff(&h.reporter, test::phrasingTagTree);
    SwPromotModule sw(&h.reporter, test::phrasingTagTree);
    const PhrasingCase u = marksCase(utf8), c = marksCase(cp1252);
    EXPECT_EQ(test::runPhrasingHooks(ff, u), u.expected);
    EXPECT_EQ(test::runPhrasingHooks(sw, c), c.expected);
    // Each module reads its own encoding only: the other one's bytes are no marks.
    EXPECT_NE(test::runPhrasingHooks(sw, u), u.expected);
    // One differing pair is enough for the inequality to hold.
    EXPECT_NE(test::runPhrasingHooks(ff, c), c.expected);
}

} // namespace
