#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/es/es_tag_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "support/capture_trace.h"
#include "support/tag_guess.h"

TESSIVANE_SCANNER(es_lex_tag, tessivane::TagScannerContext *)

using namespace tessivane;

namespace {

class EsTagScan : public ::testing::Test {
protected:
    std::vector<int> scan(const std::string &word, const std::vector<int> &groups,
                          int verbose = 0) {
        return test::scanTagGroups<es_lex_tag_traits>(word, groups, module, verbose);
    }
    int scan1(const std::string &word, int group) { return scan(word, {group})[0]; }

    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "es_lexique"};
};

TEST_F(EsTagScan, TheTagTable) {
    EXPECT_STREQ(es_tagTexts[0].text, "VOii2p");
    EXPECT_STREQ(es_tagTexts[23].text, "VOc1p");
    EXPECT_STREQ(es_tagTexts[31].text, "AQ.s./NCons.");
    EXPECT_STREQ(es_tagTexts[88].text, "VAem3pc");
    EXPECT_STREQ(es_tagTexts[92].text, "NPon..");
    EXPECT_STREQ(es_tagTexts[113].text, "NP.n.._spa");
    EXPECT_STREQ(es_tagTexts[12].text, "AQ.sf/NConsf");
    for (const TagRuleList &t : es_tagTexts) {
        EXPECT_EQ(t.length, std::char_traits<char>::length(t.text)) << t.text;
        EXPECT_TRUE(t.length >= 3 && t.length <= 13) << t.text;
    }
}

TEST_F(EsTagScan, WordsInTheirGroups) {
    struct Case {
        const char *word;
        int group, tag;
    };
    const Case cases[] = {
        {"hablar\xED"
         "amos",
         0, 24}, // the longest ending starts leftmost: not 2 or 67
        {"com\xED"
         "amos",
         0, 2},
        {"perros", 0, 67},
        {"gatos", 0, 10},
        {"r\xE1pidamente", 0, 65},
        {"naci\xF3n", 0, 11},
        {"HABLABAIS", 0, 1},     // capitals a to z match the small letters
        {"EST\xC1NDOLE", 0, 0},  // a capital accented letter matches no rule
        {"est\xE1ndola", 0, 75}, // the whole-word rule fires at the first letter
        {"habl\xE1ndola", 0, 78},
        {"est\xE9nselo", 0, 89}, // start-anchored without an end anchor
        {"verdes", 0, 0},
        {"N\xFA\xF1"
         "ez",
         0, 49},
        {"Z\xFA\xF1iga", 1, 93},
        {"Villalobos", 1, 93},
        {"N\xFA\xF1"
         "ez",
         1, 93},
        {"Garc\xED"
         "a",
         1, 0},
        {"Desjardieux", 2, 94},
        {"MacArthur", 10, 102},
        {"O'Brien", 10, 102},
        {"Goldberg", 13, 105},
        {"Ingold", 13, 0}, // a start-anchored rule fires only at the first letter
        {"M\xFCller", 13, 105},
        {"Ben", 17, 109},
        {"Bengala", 17, 0},
        {"Liszt", 19, 111},
        {"x", 20, 112},
        {"x", 21, 113},
        {"1234", 22, 114}, // bytes no rule names: the first gives the group's tag
        {"-", 22, 114},
        {"", 20, 0}, // "." never takes the newline
        {"", 22, 0},
        {"", 0, 0},
        {"hablar\xED"
         "amos",
         23, 0}, // a group outside 0 to 22
        {"hablar\xED"
         "amos",
         -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scan1(c.word, c.group), c.tag) << c.word << " in group " << c.group;
}

// Endings of verbs, nouns and adjectives, and names of several origins; words that only look
// like an ending with a clitic keep the tag of their plain ending.
TEST_F(EsTagScan, EndingsAndOriginsOfTheRuleSet) {
    struct Case {
        const char *word;
        int group;
        int tag;
    } cases[] = {
        {"cantar", 0, 38},
        {"comerlo", 0, 74},
        {"cantando", 0, 51},
        {"felicidad", 0, 11},
        {"cantaron", 0, 26},
        {"hablaremos", 0, 22},
        {"cantar\xED"
         "an",
         0, 25},
        {"famoso", 0, 6},
        {"cuernos", 0, 67},
        {"fuerte", 0, 0},
        {"M\xE1rquez", 1, 93},
        {"Beaumont", 2, 94},
        {"Andersson", 3, 95},
        {"Yamamoto", 5, 97},
        {"Hollywood", 10, 102},
        {"Nowakowski", 12, 104},
        {"Schwarz", 13, 105},
        {"Etxeberria", 14, 106},
        {"Nguyen", 16, 108},
        {"Abdallah", 17, 109},
        {"Gonzalo", 8, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scan1(c.word, c.group), c.tag) << c.word << " in group " << c.group;
}

TEST_F(EsTagScan, EachGroupSeesTheWordFromItsFirstLetter) {
    // Group 1's tag ends inside the word; groups 13 and 0 after it still start at the first letter.
    EXPECT_EQ(scan("Goldoro\xF1"
                   "os",
                   {1, 13, 0, 22}),
              (std::vector<int>{93, 105, 67, 114}));
    EXPECT_EQ(scan("Bennet", {0, 17, 22}), (std::vector<int>{0, 0, 114}));
}

TEST_F(EsTagScan, OneTraceLinePerTagReturned) {
    scan("hablar\xED"
         "amos",
         {0, 1, 22}, 1);
    EXPECT_EQ(trace.texts(), "es_lexique_tagrules (94): rule applied\n"
                             "es_lexique_tagrules (1815): rule applied\n");
    trace.records.clear();
    scan("N\xFA\xF1"
         "ez",
         {1}, 1); // the longer match at the same position wins
    EXPECT_EQ(trace.texts(), "es_lexique_tagrules (655): rule applied\n");
    trace.records.clear();
    scan("hablar\xED"
         "amos",
         {0, 22}, 0);
    EXPECT_TRUE(trace.records.empty());
}

} // namespace
