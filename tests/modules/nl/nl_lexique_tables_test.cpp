/*
 * Checks the Dutch cut rules and the small tables beside them without starting a module. One test
 * reads the table itself: bytes, line numbers, terminator. The other runs cutWord, which walks
 * nl_cutRules in table order, splits the word by a rule's program and looks the group parts up in
 * a set of strings. numberWords builds that set, so a case can leave "en" out and see the search
 * move on to a later rule.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "modules/nl/nl_lexique_tables.h"
#include "modules/polyglot/pattern.h"

using namespace tessivane;

namespace {

struct Cut {
    int line = 0; // 0: no rule holds
    // The pieces in word order, whether they belong to a group or not.
    std::vector<std::string> parts;
};

// The cut search over a stub lexicon: the first rule whose match leaves every group part a
// lexicon word holds.
Cut cutWord(const std::string &word, const std::set<std::string> &lexicon) {
    // A null program ends the table. The first rule that holds wins, so the order of the entries
    // decides the cut.
    for (const CutRule *rule = nl_cutRules; rule->program; ++rule) {
        OwnedList pieces;
        if (!splitByPattern(nullptr, word.c_str(), pieces, rule->program))
            continue;
        Cut cut{rule->line, {}};
        const char *begin = word.c_str();
        bool holds = true;
        // A piece stores just its end, a pointer into the word's own buffer. Its start is the end
        // of the piece before it, so the list has to be read from head to tail.
        for (auto *node = pieces.head; node; node = node->next) {
            std::string part(begin, node->value.end);
            begin = node->value.end;
            if (node->value.group && !lexicon.count(part))
                holds = false;
            cut.parts.push_back(part);
        }
        // A node is unlinked before it is deleted, so the list does not point at freed memory.
        // This runs before the verdict is used, which frees the pieces of a rejected rule too.
        while (pieces.count > 0) {
            auto *node = pieces.tail;
            pieces.remove(node);
            delete node;
        }
        if (holds)
            return cut;
    }
    return {};
}

std::set<std::string> numberWords(bool withEn) {
    std::set<std::string> words = {
        "\xE9\xE9n",  "twee",    "drie",       "vier",    "vijf",    "zes",        "zeven",
        "acht",       "negen",   "tien",       "twintig", "vijftig", "vijftigste", "honderd",
        "honderdste", "duizend", "duizendste", "havo",    "tv",      "'ers",       "'tje"};
    if (withEn)
        words.insert("en");
    return words;
}

} // namespace

TEST(NlLexiqueTables, CutRulesAreCompiledInLineOrder) {
    // "^.*honderd(en)één$", byte by byte.
    const uint8_t expected[] = {0x60, 0x09, 4,   'h',  4,   'o',  4,    'n', 4,    'd', 4,
                                'e',  4,    'r', 4,    'd', 0x02, 0x00, 4,   'e',  4,   'n',
                                0x18, 0x00, 4,   0xE9, 4,   0xE9, 4,    'n', 0x14, 0x16};
    EXPECT_EQ(nl_cutRules[0].line, 21);
    EXPECT_EQ(std::memcmp(nl_cutRules[0].program, expected, sizeof expected), 0);
    size_t at = 0;
    int previous = 0;
    size_t n = 0;
    for (; nl_cutRules[n].program; ++n) {
        const CutRule &rule = nl_cutRules[n];
        // Strictly rising from 0, so a line is positive and cannot occur twice.
        EXPECT_GT(rule.line, previous);
        previous = rule.line;
        EXPECT_EQ(rule.filter, nullptr);
        EXPECT_EQ(rule.program[0], PATTERN_ANCHORED) << rule.line;
        size_t size = 0;
        // A program carries no length, so it is measured up to PAT_ACCEPT. The count leaves that
        // byte out, hence the + 1 in the call below.
        while (rule.program[size] != PAT_ACCEPT)
            ++size;
        EXPECT_EQ(checkPattern(rule.program, size + 1, &at), nullptr) << rule.line;
    }
    EXPECT_EQ(n, NL_CUT_RULES);
    // The terminator has line -1 as well as a null program and filter.
    EXPECT_EQ(nl_cutRules[n].line, -1);
    EXPECT_EQ(nl_cutRules[n].filter, nullptr);
    EXPECT_EQ(nl_cutRules[n - 1].line, 188);
    // The letters a word needs before a rule is tried on it.
    EXPECT_EQ(requiredLiteralRun(nl_cutRules[0].program), "honderd");
    EXPECT_EQ(requiredLiteralRun(nl_cutRules[n - 1].program), "'ke");

    // Dutch restores no diacritics; the lemma step's classes.
    EXPECT_EQ(nl_diacrRules[0].program, nullptr);
    EXPECT_EQ(nl_diacrRules[0].replacement, nullptr);
    EXPECT_EQ(nl_diacrRules[0].line, -1);
    EXPECT_STREQ(nl_morphTagPatterns, "N...../V../C./A..../P.....");
}

TEST(NlLexiqueTables, CutRulesSplitNumberWordsAndSuffixes) {
    struct Case {
        const char *word;
        bool withEn;
        int line;
        std::vector<std::string> parts;
    } cases[] = {
        {"driehonderdentwee", true, 23, {"driehonderd", "en", "twee"}},
        {"honderden\xE9\xE9n", true, 21, {"honderd", "en", "\xE9\xE9n"}},
        {"vijfduizend", true, 83, {"vijf", "duizend"}},
        {"duizend", true, 83, {"duizend"}},
        {"tweeduizendvijfhonderdtwintig",
         true,
         80,
         {"twee", "duizend", "vijf", "honderd", "twintig"}},
        {"zevenhonderdvijftigste", true, 171, {"zeven", "honderd", "vijftigste"}},
        {"havo'ers", true, 185, {"havo", "'ers"}},
        {"tv'tje", true, 187, {"tv", "'tje"}},
        // A group part missing from the lexicon: the search goes on past line 23.
        {"driehonderdentwee", false, 137, {"drie", "honderd", "entwee"}},
        // Twice each: the last "duizend" followed by a "honderd", and the last such "honderd".
        {"duizendhonderdduizendhonderdtwee",
         true,
         80,
         {"duizendhonderd", "duizend", "honderd", "twee"}},
        {"honderdje", true, 0, {}},
    };
    for (const Case &c : cases) {
        Cut cut = cutWord(c.word, numberWords(c.withEn));
        EXPECT_EQ(cut.line, c.line) << c.word;
        EXPECT_EQ(cut.parts, c.parts) << c.word;
    }
}
