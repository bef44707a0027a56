#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/it/it_tag_scanner.h"
#include "modules/it/it_tags.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/tagset.h"
#include "support/capture_trace.h"
#include "support/tag_guess.h"

using namespace tessivane;

namespace {

class ItTagging : public ::testing::Test {
protected:
    // The tags of a word, "-" for none; checks the size and that the word is left as it was.
    std::string tags(const std::string &word, int trace = 0) {
        return test::guessTags(it_runTagScanner, word, tagSet, module, trace);
    }

    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "it_lexique"};
    TagSet tagSet{italianTagTree};
};

TEST_F(ItTagging, TheTablesAsExtracted) {
    EXPECT_STREQ(it_tagStrings[0].text, "DAC../PIp.");
    EXPECT_STREQ(it_tagStrings[77].text, "R");
    EXPECT_STREQ(it_tagStrings[99].text, "NPn.._ita");
    for (const TagRuleList &s : it_tagStrings)
        EXPECT_EQ(s.length, std::char_traits<char>::length(s.text)) << s.text;
    // Group 1: test 0 holds, none of tests 1 to 3; group 21: test 134 alone.
    EXPECT_EQ(it_tagRuleGroups[1].count, 4);
    EXPECT_EQ(it_tagConditions[it_tagRuleGroups[1].first + 3].test, 3);
    EXPECT_EQ(it_tagConditions[it_tagRuleGroups[21].first].test, 134);
    EXPECT_EQ(it_tagRuleGroups[22].first + it_tagRuleGroups[22].count, IT_TAG_CONDITIONS);
    EXPECT_EQ(it_tagGroupSuccessors[0], 0);
    EXPECT_EQ(it_tagGroupSuccessors[1], 22);
    EXPECT_EQ(it_tagGroupSuccessors[7], 21);
    for (int t = 0; t < IT_TAG_TESTS; t++) {
        size_t at = 0;
        EXPECT_EQ(checkPattern(it_tagTests[t], it_tagTestSizes[t], &at), nullptr) << t;
    }
}

TEST_F(ItTagging, WordsThroughTheCascade) {
    struct Case {
        const char *word, *tags;
    };
    const Case cases[] = {
        {"", "-"},                         // group 21 meets only the newline
        {"velocemente", "R"},              // small letters: groups 0 and 20
        {"VELOCEMENTE", "R;NPn.."},        // the rules fold case; group 21 adds
        {"B", "NCe.."},                    // test 0 fails for one letter: no group 22
        {"BCD", "NPe.."},                  // two or more consonants
        {"Smith", "NPn.._eng;NPn.._ita"},  // group 22 after group 10
        {"sette", "DAC../PIp."},           // row 74 before row 380
        {"cassette", "Apf/NCnpf"},         // row 380 from the fourth byte
        {"Giardi", "Apm/NCnpm;NPn.."},     // group 0's ending, then a tag from group 1 ends it
        {"Blanc", "NPn.._fra;NPn.._ita"},  // group 2
        {"Schulz", "NPn.._deu;NPn.._ita"}, // group 13, then group 22
        {"Jean-Luc", "-"},                 // neither test 0 nor 134
        {"A.B.", "NPe.."},                 // letter and full stop
        {"universit\xE0", "N.n.f"},        // accented letters as written
        {"vederlo", "VOnc"},
        // A second person imperative with enclitic pronouns, by the host's ending.
        {"portami", "VOm2sc"},
        {"chiamami", "VOm2sc"},
        {"prendilo", "VOm2sc"},
        {"diglielo", "VOm2sc"},
        {"dammelo", "VOm2sc"},
        // After a single s, l, g, r, f, a host in -a takes mi, one in -i or -a lo and la; a
        // consonant group before -aci makes ci a pronoun.
        {"scusami", "VOm2sc"},
        {"spiegami", "VOm2sc"},
        {"svegliami", "VOm2sc"},
        {"scrivilo", "VOm2sc"},
        {"usalo", "VOm2sc"},
        {"compralo", "VOm2sc"},
        {"portaci", "VOm2sc"},
        {"esami", "Apm/NCnpm"}, // the plurals in -ami of the nouns in -ame stay plurals
        {"legami", "Apm/NCnpm"},
        {"regalo", "Asm/NCnsm"}, // g before -alo, s before -ilo, m before -ila: no pronoun
        {"asilo", "Asm/NCnsm"},
        {"tremila", "Asf/NCnsf"},
        {"capaci", "Apm/NCnpm"},  // a single consonant before -aci: an adjective's plural
        {"mentali", "Apm/NCnpm"}, // -li, -ti, -ci and -ne are left to the plurals
    };
    for (const Case &c : cases)
        EXPECT_EQ(tags(c.word), c.tags) << c.word;
}

TEST_F(ItTagging, EveryGroupScansFromALineStart) {
    // Group 0's tag ends before the newline; group 1's rule anchored at the start still applies
    // (else group 22 would add "NPn.._ita").
    EXPECT_EQ(tags("Giamente"), "R;NPn..");
    EXPECT_EQ(tags("Moham"), "NPn.._arb;NPn.._ita");
}

TEST_F(ItTagging, TraceNamesTheRuleLines) {
    tags("Smith", 1);
    EXPECT_EQ(trace.texts(), "it_lexique_tagrules.r (1054): rule applied\n"
                             "it_lexique_tagrules.r (1713): rule applied\n");
    trace.records.clear();
    tags("Smith", 0);
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(ItTagging, ABufferWithoutItsTwoNulsIsLeftAlone) {
    test::expectUnframedBufferLeftAlone(it_runTagScanner, "sette", tagSet, module);
}

} // namespace
