#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/tagset.h"
#include "modules/pt/pt_tag_scanner.h"
#include "modules/pt/pt_tags.h"
#include "support/capture_trace.h"
#include "support/tag_guess.h"

using namespace tessivane;

namespace {

class PtTagging : public ::testing::Test {
protected:
    // The tags of a word, "-" for none; checks the size and that the word is left as it was.
    std::string tags(const std::string &word, int verbose = 0) {
        return test::guessTags(pt_runTagScanner, word, tagSet, module, verbose);
    }
    // Whether word test t matches the word.
    bool test(int t, const std::string &word) {
        std::string text = word + "\n";
        PatternGroups groups{};
        const char *start = nullptr, *end = nullptr;
        return matchPattern(groups, text.c_str(), pt_tagTests[t], &start, &end) != 0;
    }

    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "pt_lexique"};
    TagSet tagSet{portugueseTagTree};
};

TEST_F(PtTagging, TheGroupTablesAsExtracted) {
    // Group 2: test 0 holds, then tests 3 to 11 must fail.
    EXPECT_EQ(pt_tagGroups[2].count, 10);
    EXPECT_EQ(pt_tagGroups[2].first, 3);
    EXPECT_EQ(pt_tagConditions[3].test, 0);
    EXPECT_EQ(pt_tagConditions[3].negated, 0);
    EXPECT_EQ(pt_tagConditions[12].test, 11);
    EXPECT_EQ(pt_tagConditions[12].negated, 1);
    EXPECT_EQ(pt_tagGroups[20].count, 0);
    EXPECT_EQ(pt_tagConditions[pt_tagGroups[21].first].test, 43);
    EXPECT_EQ(pt_tagGroups[22].first + pt_tagGroups[22].count, PT_TAG_CONDITIONS);
    const int successors[PT_TAG_GROUPS] = {0,  22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
                                           22, 22, 22, 22, 22, 22, 22, 22, 21, 21, 22};
    for (int g = 0; g < PT_TAG_GROUPS; g++)
        EXPECT_EQ(pt_tagSuccessors[g], successors[g]) << g;
    for (int t = 0; t < PT_TAG_TESTS; t++) {
        size_t at = 0;
        EXPECT_EQ(checkPattern(pt_tagTests[t], pt_tagTestSizes[t], &at), nullptr) << t;
    }
}

TEST_F(PtTagging, EveryTagTextIsOfTheTagSet) {
    for (const TagRuleList &t : pt_tagTexts) {
        std::string text(t.text, t.length);
        for (size_t at = 0; at <= text.size();) {
            size_t end = std::min(text.find('/', at), text.size());
            std::string tag = text.substr(at, end - at);
            EXPECT_EQ(tagSet.isValid(tag.c_str(), tag.size()), 1) << tag << " in " << text;
            at = end + 1;
        }
    }
}

TEST_F(PtTagging, TheWordTests) {
    struct Case {
        int test;
        const char *word;
        bool holds;
    };
    const Case cases[] = {
        {0, "Oberhausen", true},     {0, "OBERHAUSEN", false},
        {0, "oberhausen", false},    {0, "O", false},
        {0, "D'Arc", false},         {0, "D'arc", true},
        {0, "\xC9vora", true},       {12, "Oberhausen", true},
        {12, "OberHausen", false},   {17, "Kaiserhauser", true},
        {17, "Kaiserhausern", true}, {17, "Kaiserhausers", false},
        {21, "Jeff", true},          {21, "jeff", false},
        {22, "Althof", true},        {24, "Sienkiewicz", true},
        {24, "Kowalsz", true},       {11, "Andr\xE9gui", true},
        {11, "Andr\xE9guy", true},   {11, "Andr\xE9gue", false},
        {43, "ONU", true},           {43, "", true},
        {43, "ONu", false},          {43, "\xC9VORA", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(test(c.test, c.word), c.holds) << "test " << c.test << " on " << c.word;
}

TEST_F(PtTagging, WordsThroughTheGroups) {
    struct Case {
        const char *word, *tags;
    };
    const Case cases[] = {
        {"", "-"},
        {"p\xE3o", "-"},           // no rule of group 0, no consonants only
        {"na\xE7\xE3o", "NConsf"}, // the nouns in -\xE7\xE3o and -s\xE3o are feminine
        {"vers\xF5"
         "es",
         "NConpf"},
        {"lim\xF5"
         "es",
         "NConpm"},                            // the other -\xF5es stay masculine
        {"Bellini", "NConsm;NP.n.._ita"},      // group 0 row 37, then group 8
        {"Aguiarense", "NPon.."},              // a tag from group 1 ends the walk
        {"Lisboa", "AQ.nsf/NConsf;NPon.."},    // after the feminine of -a
        {"Beaucourt", "AQ.nsm/NConsm/NP.n.."}, // "NP.n.._fra" is covered by "NP.n.."
        {"Oberhausen", "NP.n.._deu"},          // test 12 keeps groups 3 and 10 out
        {"Jeff", "NP.n.._por"},                // test 21 keeps group 11 out
        {"Althof", "NP.n.._por"},              // test 22 keeps group 11 out
        {"Rastoff", "NP.n.._sla"},
        {"Porto", "NP.n.._por"},
        {"ONU", "NP.n.."}, // capitals only: group 21, not group 22
        {"B", "NC.e.."},   // group 20 skips group 21
        {"BCD", "NP.e.."},
        {"sr", "NP.e.."},
        {"J.", "NP.e.."}, // capitals only, through group 20
        {"b\xEDpedes", "AQ.ns./NCons."},
        {"Rapidamente", "RGm;NP.n.._por"},
        {"Pedes", "AQ.ns./NCons.;NP.n.._por"},
        {"Tang\xEDvel", "AQ.ns./AQ.ns.;NP.n.._por"}, // the first text is copied whole
    };
    for (const Case &c : cases)
        EXPECT_EQ(tags(c.word), c.tags) << c.word;
}

TEST_F(PtTagging, TheTraceNamesEveryRuleThatFired) {
    tags("Bellini", 1);
    EXPECT_EQ(trace.texts(), "pt_lexique_tagrules (500): rule applied\n"
                             "pt_lexique_tagrules (1250): rule applied\n");
    trace.records.clear();
    tags("Bellini", 0);
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(PtTagging, ABufferWithoutItsTwoNulsIsLeftAlone) {
    test::expectUnframedBufferLeftAlone(pt_runTagScanner, "Porto", tagSet, module);
}

} // namespace
