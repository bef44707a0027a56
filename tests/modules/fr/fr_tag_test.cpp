/*
 * Checks the scanner that guesses French tags from the spelling of a word, along with the tables
 * behind it. The fixture sends each word through the shared guessing helper with one tag set and
 * one reporter, whose messages land in a capture trace. The tests cover the shape of the tables,
 * the guesses for sample words, the rule trace and a badly framed buffer. The last test leaves the
 * scanner out and checks the result texts against the tag tree.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/fr/fr_language.h"
#include "modules/fr/fr_tag_scanner.h"
#include "modules/fr/fr_tag_tables.h"
#include "modules/polyglot/tagset.h"
#include "support/capture_trace.h"
#include "support/tag_guess.h"

using namespace tessivane;

namespace {

class FrTagging : public ::testing::Test {
protected:
    // The tags of a word, "-" for none; checks the size and that the word is left as it was.
    std::string tags(const std::string &word, int trace = 0) {
        return test::guessTags(fr_runTagScanner, word, tagSet, module, trace, true);
    }

    // Must be declared before the reporter, which keeps its address: members are built in this
    // order and destroyed in reverse.
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "fr_lexique"};
    TagSet tagSet{frenchTagTree};
};

TEST_F(FrTagging, TheGroupsAndResultRows) {
    EXPECT_STREQ(frTagRuleResults[0].text, "NConsf");
    EXPECT_STREQ(frTagRuleResults[80].text, "AQ.pm");
    EXPECT_STREQ(frTagRuleResults[102].text, "NP.n.._fra");
    EXPECT_EQ(frTagRuleResults[12].length, 26u);
    EXPECT_EQ(frTagGroups[0].skipTo, 0);
    EXPECT_EQ(frTagGroups[1].skipTo, 22);
    EXPECT_EQ(frTagGroups[22].skipTo, 22);
    // Groups 2 to 21 share one skip target, 21, while group 1 skips past them to 22.
    for (int g = 2; g <= 21; g++)
        EXPECT_EQ(frTagGroups[g].skipTo, 21) << g;
    EXPECT_EQ(frTagGroups[20].admission, FR_TAG_ADMIT_MARK);
    EXPECT_EQ(frTagGroups[21].admission, FR_TAG_ADMIT_SHORT_CAPITALS);
    EXPECT_EQ(frTagGroups[13].exclusions, 18);
    // The sum over all groups changes when a rule is added to or dropped from one of them, so this
    // total has to follow the tables.
    int rules = 0;
    for (const FrTagGroup &g : frTagGroups)
        rules += g.rules;
    EXPECT_EQ(rules, 1190);
}

// Near pairs show the limits of the rules: five capitals, "ABCDE", get a tag but six, "ABCDEF",
// get none.
TEST_F(FrTagging, Words) {
    struct Case {
        const char *word, *tags;
    } cases[] = {
        {"", "-"},
        {"xyz", "-"},
        {"promenade", "NConsf"},
        {"chantaient", "VOii3p"},
        {"parleraient", "VOc3p"},
        {"rapidement", "NConsm/RGm"},
        {"Legrand", "NPon.."},
        {"Johnson", "NConsm;NP.n.._swe;NP.n.._fra"},
        {"Dubois", "AQn.m/NCon.m;NPon.."},
        {"Champion", "NConsf;NP.n.._fra"},
        {"Champvert", "NPon.."},
        {"S.N.C.F.", "NPoe.."},
        {"ABCDE", "NPoc.."},
        {"ABCDEF", "-"},
        {"X", "NP.n.._fra"},
        {"Jean-Pierre", "-"},
        {"Le", "NPon.."},
        // An exclusion of group 1 sends the name on to the origin groups.
        {"Grandheim", "NP.n.._fra"},
        {"Djgrand", "NP.n.._fra"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tags(c.word), c.tags) << c.word;
}

TEST_F(FrTagging, TraceNamesTheRuleLine) {
    tags("promenade", 1);
    EXPECT_EQ(trace.texts(), "fr_lexique_tagrules (44): rule applied\n");
    // The capture keeps earlier records, so without this the run with tracing off would still see
    // the first message.
    trace.records.clear();
    tags("promenade", 0);
    EXPECT_TRUE(trace.records.empty());
}

// A flex scanner works in place on a buffer only if its last two bytes are NUL.
TEST_F(FrTagging, ABufferWithoutItsTwoNulsIsLeftAlone) {
    test::expectUnframedBufferLeftAlone(fr_runTagScanner, "ade", tagSet, module);
}

} // namespace

// Splits each result at "/" and checks every piece: "NConsm/RGm" gives "NConsm", then "RGm". The
// end test comes after the check, so the last piece is covered too, and an empty result would fail
// as an empty tag.
TEST(FrTagResults, EveryResultAlternativeIsAFrenchTag) {
    TagSet tagSet(frenchTagTree);
    for (const FrTagResult &r : frTagRuleResults) {
        std::string text(r.text, r.length);
        size_t start = 0;
        for (;;) {
            size_t end = text.find('/', start);
            std::string tag = text.substr(start, end == std::string::npos ? end : end - start);
            EXPECT_EQ(tagSet.isValid(tag.data(), tag.size()), 1) << tag << " in " << text;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
}
