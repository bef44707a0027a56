#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/pt/pt_tag_scanner.h"
#include "support/capture_trace.h"
#include "support/tag_guess.h"

TESSIVANE_SCANNER(pt_lex_tag, tessivane::TagScannerContext *)

using namespace tessivane;

namespace {

class PtTagScan : public ::testing::Test {
protected:
    std::vector<int> scan(const std::string &word, const std::vector<int> &groups,
                          int verbose = 0) {
        return test::scanTagGroups<pt_lex_tag_traits>(word, groups, module, verbose);
    }
    int scan1(const std::string &word, int group) { return scan(word, {group})[0]; }

    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "pt_lexique"};
};

TEST_F(PtTagScan, TheResultTable) {
    EXPECT_STREQ(pt_tagTexts[0].text, "DACp.");
    EXPECT_STREQ(pt_tagTexts[60].text, "AQ.ns./AQ.ns.");
    // Rows 65 and 77 as the driver's table gives them.
    EXPECT_STREQ(pt_tagTexts[64].text, "V.si1s/V.si3s/V.si4s");
    EXPECT_STREQ(pt_tagTexts[76].text, "V.ii1s/V.ii3s/V.ii4s");
    EXPECT_STREQ(pt_tagTexts[112].text, "NP.n.._ita");
    EXPECT_STREQ(pt_tagTexts[127].text, "NP.n.._por");
    size_t longest = 0;
    for (const TagRuleList &t : pt_tagTexts) {
        EXPECT_EQ(t.length, std::char_traits<char>::length(t.text)) << t.text;
        longest = std::max(longest, t.length);
    }
    EXPECT_EQ(longest, 39u);
}

TEST_F(PtTagScan, WordsInTheirGroups) {
    struct Case {
        const char *word;
        int group, result;
    };
    const Case cases[] = {
        {"oito", 0, 1},
        {"dezoito", 0, 1}, // the ending found at its later position
        {"d\xE9"
         "cimas",
         0, 2},
        {"D\xE9"
         "cima",
         0, 3}, // A-Z match a-z
        {"d\xE9"
         "cima",
         0, 3},
        {"D\xC9"
         "CIMA",
         0, 13}, // an accented capital is no letter of group 0: only "ma" is left
        {"D\xC9"
         "CIMAS",
         0, 97},               // only "as" is left
        {"b\xEDpedes", 0, 18}, // "pedes" starts before "es"
        {"rapidamente", 0, 63},
        {"cantar\xED"
         "amos",
         0, 87},
        {"cansado", 0, 99},
        {"falando", 0, 105},
        {"fot\xF3grafos", 0, 38}, // the anywhere rule at "grafos"
        {"p\xE3o", 0, 0},
        {"na\xE7\xE3o", 0, 35}, // a feminine in -\xE7\xE3o
        {"raz\xF5"
         "es",
         0, 36},
        {"lim\xF5"
         "es",
         0, 38}, // the rule of the other plurals, masculine
        {"Lisboa", 1, 106},
        {"Aguiarense", 1, 106}, // "uiar" before any ending
        {"Beaucourt", 2, 107},
        {"Yamagata", 5, 110},
        {"Puglia", 8, 113},
        {"Kensington", 10, 115},
        {"Mc", 10, 115},      // the line end inside the match
        {"McAllen", 10, 115}, // a letter after "Mc"
        {"Szczecin", 12, 117},
        {"Mannheim", 13, 118},
        {"M\xFChlhausen", 13, 118},
        {"B", 20, 125},
        {"sr", 20, 126},
        {"xyz", 20, 126},
        {"J.", 20, 126},
        {"abc", 20, 0},
        {"ONU", 21, 127},
        {"Porto", 22, 128},
        {"x", 21, 127},
        {"x", 22, 128},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scan1(c.word, c.group), c.result) << c.word << " in group " << c.group;
}

// Endings of frequent words: the longest ending that has a rule decides.
TEST_F(PtTagScan, EndingsOfNounsAdjectivesAndVerbForms) {
    struct Case {
        const char *word, *tags;
    };
    const Case cases[] = {
        {"cidade", "NConsf"},
        {"cidades", "NConpf"},
        {"turismo", "NConsm"},
        {"momentos", "NConpm"},
        {"certeza", "NConsf"},
        {"condi\xE7\xF5"
         "es",
         "NConpf"}, // before the plain "\xF5" "es"
        {"viagem", "NConsf"},
        {"mensagens", "NConpf"},
        {"prov\xE1vel", "AQ.ns./AQ.ns."},
        {"poss\xEDveis", "AQ.np./AQ.np."},
        {"famosas", "AQ.npf"},
        {"falavam", "V.ii3p/V.ii4p"},
        {"fal\xE1vamos", "V.ii1p"},
        {"falaram", "V.im3p/V.im4p/V.is3p/V.is4p"},
        {"chegadas", "AQ.npf/V.pspf"}, // before the plain "as"
        {"partidos", "AQ.npm/V.pspm"},
        {"comendo", "V.g"},
        {"garrafa", "AQ.nsf/NConsf"}, // a word in -a is feminine
        {"Puglia", nullptr},          // but -glia, left to the Italian names
        {"significa", nullptr},       // and the verbs in -ica
        {"vaca", "AQ.nsf/NConsf"},
        {"problema", "NConsm"}, // and -ema and -grama
        {"telegrama", "NConsm"},
        {"artista", "AQ.ns./NCons."}, // and -ista of either gender
        {"importante", "AQ.ns./NCons."},
        {"ideal", "AQ.ns./NCons."},
        {"mal", nullptr}, // -al after two letters at least
        {"decisivo", "AQ.nsm/NConsm"},
        {"hist\xF3rico", "AQ.nsm/NConsm"}, // stressed on the third syllable from the end
    };
    for (const Case &c : cases) {
        int result = scan1(c.word, 0);
        if (!c.tags) {
            EXPECT_EQ(result, 0) << c.word;
            continue;
        }
        ASSERT_GT(result, 0) << c.word;
        EXPECT_STREQ(pt_tagTexts[result - 1].text, c.tags) << c.word;
    }
}

TEST_F(PtTagScan, GroupsOutOfRangeAndTheEmptyWord) {
    EXPECT_EQ(scan("Porto", {23, -1}), (std::vector<int>{0, 0}));
    std::vector<int> all;
    for (int g = 0; g < PT_TAG_GROUPS; g++)
        all.push_back(g);
    EXPECT_EQ(scan("", all), std::vector<int>(PT_TAG_GROUPS, 0));
}

TEST_F(PtTagScan, ARewoundScanGivesTheSameResult) {
    EXPECT_EQ(scan("b\xEDpedes", {0, 0, 22, 0}), (std::vector<int>{18, 18, 128, 18}));
}

TEST_F(PtTagScan, TheTraceNamesTheRuleLine) {
    scan("b\xEDpedes", {0}, 1);
    EXPECT_EQ(trace.texts(), "pt_lexique_tagrules (554): rule applied\n");
    trace.records.clear();
    scan("p\xE3o", {0, 23, -1}, 1); // no rule, or no group: nothing traced
    scan("b\xEDpedes", {0}, 0);
    EXPECT_TRUE(trace.records.empty());
}

} // namespace
