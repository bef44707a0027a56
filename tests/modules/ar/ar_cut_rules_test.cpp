/*
 * Checks the table of Arabic cutting rules and the pattern programs they carry. The first test
 * walks the whole table for its order, its end record and the filters that rules share. The second
 * runs chosen programs over short cp1256 words and compares the pieces. The two meet in the
 * filter's group count, since a match must give exactly that many pieces.
 */
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "modules/ar/ar_lexique_data.h"
#include "modules/polyglot/pattern.h"

using namespace tessivane;

namespace {

const CutRule &ruleOfLine(int line) {
    return arCutRules[line - 12];
}

// The groups a rule's program cuts word into; nothing when it does not match.
std::optional<std::vector<std::string>> cut(int line, const std::string &word) {
    PatternGroups groups{};
    const char *start = nullptr;
    const char *end = nullptr;
    if (!matchPattern(groups, word.c_str(), ruleOfLine(line).program, &start, &end))
        return std::nullopt;
    // Each group is a start and end pointer into word. A group that matched no bytes still gives
    // an empty piece, so a piece's position always tells which part of the pattern it came from.
    std::vector<std::string> pieces;
    for (int g = 0; g < groups.count; ++g)
        pieces.emplace_back(groups.starts[g], groups.ends[g]);
    return pieces;
}

// Finds a program's length by trying 1, 2, 3 bytes and so on until checkPattern reports nothing
// wrong. A result of 0 means that no length below 4096 was accepted.
size_t programSize(const uint8_t *program) {
    size_t at = 0;
    for (size_t n = 1; n < 4096; ++n)
        if (!checkPattern(program, n, &at))
            return n;
    return 0;
}

} // namespace

TEST(ArCutRules, HundredRulesInLineOrderThenTheEndRecord) {
    // Holds addresses, not contents: two rules pointing at one array would leave fewer than 100
    // entries.
    std::set<const uint8_t *> programs;
    for (int i = 0; i < 100; ++i) {
        const CutRule &rule = arCutRules[i];
        EXPECT_EQ(rule.line, 12 + i);
        // Must be an ASSERT, because the lines below read through the pointer; the same goes for
        // the filter.
        ASSERT_NE(rule.program, nullptr) << rule.line; // set at static initialisation
        EXPECT_EQ(rule.program, arCutPrograms[i]);
        EXPECT_EQ(rule.program[0], PATTERN_ANCHORED) << rule.line;
        EXPECT_GT(programSize(rule.program), 0u) << rule.line;
        programs.insert(rule.program);
        ASSERT_NE(rule.filter, nullptr) << rule.line;
        EXPECT_GE(rule.filter->groupCount, 1);
        EXPECT_LE(rule.filter->groupCount, 3);
        EXPECT_GE(rule.filter->alternativeCount, 1);
    }
    EXPECT_EQ(programs.size(), 100u); // every rule has a program of its own
    EXPECT_EQ(arCutRules[100].program, nullptr);
    EXPECT_EQ(arCutRules[100].filter, nullptr);
    EXPECT_EQ(arCutRules[100].line, -1);
    // The tag pattern Q and the sets of alternatives.
    EXPECT_STREQ(ruleOfLine(14).filter->patterns[0], "Cpn_Bi/Cpn_Bi_conj/Cpn_Li/Cpn_Li_conj/Cpr");
    EXPECT_EQ(ruleOfLine(12).filter->alternativeCount, 3);
    // Compares addresses, so these rules share one filter object and an edit to it reaches all of
    // them.
    EXPECT_EQ(ruleOfLine(49).filter, ruleOfLine(51).filter);
    EXPECT_EQ(ruleOfLine(52).filter->alternativeCount, 5);
    EXPECT_EQ(ruleOfLine(64).filter->alternativeCount, 1);
    EXPECT_EQ(ruleOfLine(65).filter, ruleOfLine(52).filter);
    EXPECT_EQ(ruleOfLine(104).filter, ruleOfLine(64).filter);
}

TEST(ArCutRules, PatternsCutTheWholeWordIntoTheirGroups) {
    using Pieces = std::vector<std::string>;
    const std::string b = "\xC8", alef = "\xC7", yeh = "\xED", fatha = "\xF3", an = "\xC7\xF0";
    struct Case {
        int line;
        std::string word;
        std::optional<Pieces> pieces;
    } cases[] = {
        {12, b, std::nullopt}, // a one-byte word is never cut
        {12, b + b, Pieces{b + b}},
        {13, b + b, Pieces{"", b + b}},
        {14, b + b + b, Pieces{b, b + b}},
        {15, b + b + b, std::nullopt}, // the stem needs two bytes after a two-byte proclitic
        {15, b + b + b + b, Pieces{b + b, b + b}},
        {19, std::string(8, '\xC8'), Pieces{std::string(6, '\xC8'), b + b}},
        {20, b + alef, Pieces{b + alef, ""}},
        {20, b + yeh, Pieces{b + yeh, ""}},
        {20, b + b, std::nullopt},
        {27, std::string(8, '\xC8'), Pieces{b + b, std::string(6, '\xC8')}},
        {28, b + fatha, Pieces{"", b + fatha, ""}},
        {28, b + b, std::nullopt},
        {35, b + b + an, Pieces{"", b + b, an}},
        {35, b + fatha + an, std::nullopt}, // no short vowel before the ending
        {36, b + b + b + an, Pieces{b, b + b, an}},
        {42, b + b + fatha, Pieces{"", b + b, fatha}},
        {42, b + fatha + fatha, std::nullopt},
        {50, b + b + "\xED\xE4", Pieces{"", b + b, "\xED\xE4"}},
        {52, b + b, Pieces{b, b, ""}}, // one-byte stems from line 52 on
        {63, std::string(8, '\xC8'), Pieces{"", b + b, std::string(6, '\xC8')}},
        {64, b + b + "\xED\xE4", Pieces{b, b, "\xED\xE4"}},
        {65, b + b + alef, Pieces{b, b, alef}},
        {71, b + std::string(7, '\xC8'), Pieces{b, b, std::string(6, '\xC8')}},
        {72, b + b + b + "\xED\xE4", Pieces{b + b, b, "\xED\xE4"}},
        {111, std::string(13, '\xC8'), Pieces{std::string(6, '\xC8'), b, std::string(6, '\xC8')}},
        {111, std::string(12, '\xC8'), std::nullopt},
    };
    for (const Case &c : cases) {
        auto pieces = cut(c.line, c.word);
        EXPECT_EQ(pieces.has_value(), c.pieces.has_value()) << c.line << " " << c.word.size();
        // A mismatch in has_value is already reported above, so the pieces are compared only when
        // both sides have them.
        if (pieces && c.pieces) {
            EXPECT_EQ(*pieces, *c.pieces) << c.line;
            EXPECT_EQ(static_cast<int>(pieces->size()), ruleOfLine(c.line).filter->groupCount);
        }
    }
    // No rule takes a word of one byte.
    for (int line = 12; line <= 111; ++line)
        EXPECT_FALSE(cut(line, b)) << line;
}
