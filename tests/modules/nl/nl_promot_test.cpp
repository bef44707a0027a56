#include <gtest/gtest.h>

#include "modules/nl/nl_promot.h"
#include "support/module_harness.h"
#include "support/phrasing_cases.h"

using namespace tessivane;
using test::PhrasingCase;

namespace {

// Break levels and pauses: 1 after definite determiners, adpositions, conjunctions and
// pronouns, 2 after other tagged words (punctuation inside a group and other determiners
// among them), 0 after untagged words and interjection-punctuation; the group ends by their
// punctuation.
const PhrasingCase nlCases[] = {
    {"levels by tags",
     {{"de", "DDD..."},
      {"man", "NCns.."},
      {"in", "SI"},
      {"en", "CC"},
      {"hij", "PEsm3n"},
      {"een", "DAI..."},
      {"xyz", ""},
      {"o", "I/F"},
      {",", "F"},
      {"loopt", "VMip3s"}},
     {9},
     {{1, 0}, {2, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}, {0, 0}, {0, 0}, {2, 0}, {2, 50}}},
    {"full stop",
     {{"hij", "PEsm3n"}, {"loopt", "VMip3s"}, {".", "F"}},
     {2},
     {{1, 0}, {2, 0}, {5, 150}}},
    {"comma ends a group", {{"ja", "R"}, {",", "F"}}, {1}, {{2, 0}, {3, 100}}},
    {"question", {{"wie", "PT...."}, {"?", "F"}}, {1}, {{1, 0}, {4, 150}}},
    {"lone marks",
     {{"?", "F"}, {"!", "F"}, {".", "F"}, {",", "F"}, {"(", "F"}},
     {0, 1, 2, 3, 4},
     {{4, 150}, {5, 150}, {5, 150}, {2, 0}, {2, 50}}},
    {"opening and closing marks",
     {{"zegt", "VMip3s"}, {"\x84", "F"}, {"ja", "R"}, {")", "F"}, {"nu", "R"}},
     {1, 3, 4},
     {{2, 0}, {3, 50}, {2, 0}, {3, 100}, {2, 50}}},
    {"an input pause inside the window",
     {{"huis", "NCns..", 200}, {"de", "DDD..."}},
     {1},
     {{3, 200}, {1, 50}}},
};

TEST(NlPromot, BreakLevelsAndPauses) {
    test::ModuleHarness h("nl-NL");
    NlPromotModule nl(&h.reporter);
    EXPECT_STREQ(nl.punctuationTag(), "F");
    for (const PhrasingCase &c : nlCases)
        EXPECT_EQ(test::runPhrasingHooks(nl, c), c.expected) << c.name;
}

} // namespace
