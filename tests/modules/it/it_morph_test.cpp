#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/it/it_morph_scanner.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct Found {
    int position, length, code;
};

// The results of a word, as (position, length, code); the word must come back as it was.
std::vector<Found> scan(const std::string &word, Reporter *module = nullptr) {
    static const std::vector<MorphRule> records(IT_MORPH_RECORDS);
    std::string buffer = word + std::string("\n\0\0", 3);
    LexResultList list;
    list.module = module;
    list.table = records.data();
    EXPECT_EQ(it_runMorphScanner(buffer.data(), word.size(), list), 0);
    EXPECT_EQ(buffer, word + std::string("\n\0\0", 3));
    std::vector<Found> found;
    for (const LexResult &r : list.results)
        found.push_back(
            {r.position, static_cast<int>(r.length), static_cast<int>(r.record - records.data())});
    return found;
}

// One rule's report: count codes in increasing order from first, at one position and length.
struct Report {
    int position, length, first, count;
};

// Whether the results are the reports in order, and nothing else.
std::string compare(const std::vector<Found> &found, const std::vector<Report> &reports) {
    size_t at = 0;
    for (const Report &r : reports) {
        for (int i = 0; i < r.count; i++, at++) {
            if (at >= found.size())
                return "results end at " + std::to_string(at);
            const Found &f = found[at];
            bool rising = i == 0 ? f.code == r.first : f.code > found[at - 1].code;
            if (f.position != r.position || f.length != r.length || !rising)
                return "result " + std::to_string(at) + ": " + std::to_string(f.position) + "/" +
                       std::to_string(f.length) + "/" + std::to_string(f.code);
        }
    }
    return at == found.size() ? "" : "results beyond " + std::to_string(at);
}

// The reports of the rules found in many words: the final byte's twelve endings (rule 1), the
// free prefixes added (rule 30) and the vowel-stem prefixes added (rule 31).
Report lastByte(int position) {
    return {position, 1, 68, 12};
}
constexpr Report FREE_PREFIXES{0, 1, 2547, 82};
// The endings a, sa and e, each at its position.
Report A(int position) {
    return {position, 1, 9, 27};
}
Report SA(int position) {
    return {position, 2, 375, 8};
}
Report E(int position) {
    return {position, 1, 10, 48};
}
Report vowelStems(int length) {
    return {0, length, 2573, 5};
}

} // namespace

TEST(ItMorph, WordsAndTheOrderOfTheirResults) {
    struct Case {
        const char *word;
        std::vector<Report> reports;
    } cases[] = {
        {"", {}},
        {"casa",
         {vowelStems(4), vowelStems(2), FREE_PREFIXES, {0, 1, 2659, 1}, SA(2), lastByte(3), A(3)}},
        {"Casa", {vowelStems(4), vowelStems(2), FREE_PREFIXES, SA(2), lastByte(3), A(3)}},
        {"a", {lastByte(0), A(0), FREE_PREFIXES, vowelStems(1), {0, 1, 2548, 1}}},
        {"fxxxxxf", {FREE_PREFIXES, {0, 1, 2661, 1}, {0, 1, 2, 1}, lastByte(6), {6, 1, 2, 1}}},
        {"ridice",
         {vowelStems(6),
          {0, 6, 2646, 1},
          vowelStems(4),
          {0, 4, 2646, 1},
          vowelStems(2),
          FREE_PREFIXES,
          {0, 1, 2615, 3},
          {1, 5, 1683, 1},
          {4, 2, 59, 2},
          lastByte(5),
          E(5)}},
        {"attore",
         {vowelStems(6),
          vowelStems(4),
          {0, 2, 2556, 1},
          FREE_PREFIXES,
          vowelStems(1),
          {0, 1, 2548, 1},
          {2, 4, 22, 2},
          {2, 4, 2526, 1},
          {4, 2, 86, 1},
          {4, 2, 370, 119},
          lastByte(5),
          E(5)}},
        {"anti",
         {{0, 4, 2125, 1},
          vowelStems(4),
          {0, 4, 2566, 1},
          FREE_PREFIXES,
          vowelStems(1),
          {0, 1, 2548, 1},
          {1, 3, 919, 2},
          {2, 2, 731, 9},
          lastByte(3),
          {3, 1, 19, 12}}},
        {"sor",
         {{0, 3, 2666, 2},
          vowelStems(2),
          FREE_PREFIXES,
          {0, 1, 2650, 1},
          lastByte(2),
          {2, 1, 87, 2}}},
        {"caff\xE8",
         {vowelStems(2),
          FREE_PREFIXES,
          {0, 1, 2659, 1},
          {2, 1, 2, 1},
          {3, 1, 2, 1},
          lastByte(4),
          {4, 1, 2007, 2},
          {4, 1, 0, 1}}},
        // A newline inside the word ends the word-end rules and starts the word-start ones.
        {"cas\na",
         {vowelStems(2),
          FREE_PREFIXES,
          {0, 1, 2659, 1},
          lastByte(2),
          {2, 1, 69, 1},
          lastByte(4),
          A(4),
          {4, 1, 2547, 82},
          {4, 1, 2573, 5},
          {4, 1, 2548, 1}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(compare(scan(c.word), c.reports), "") << c.word;
    // A NUL inside the word is one of the other bytes.
    std::vector<Found> nul = scan(std::string("a\0b", 3)), one = scan("a\x01"
                                                                      "b");
    ASSERT_EQ(nul.size(), one.size());
    for (size_t i = 0; i < nul.size(); i++)
        EXPECT_EQ(nul[i].code, one[i].code);
}

TEST(ItMorph, TheLongestWordIsScannedToItsEnd) {
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "it_lexique"};
    std::vector<Found> found = scan(std::string(IT_MORPH_WORD_MAX, 'a'), &module);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().length, static_cast<int>(IT_MORPH_WORD_MAX)); // rule 31, the whole word
    EXPECT_EQ(found.back().position, static_cast<int>(IT_MORPH_WORD_MAX) - 1);
    EXPECT_FALSE(trace.contains("too long"));
    EXPECT_TRUE(scan(std::string(IT_MORPH_WORD_MAX + 1, 'a'), &module).empty());
    EXPECT_TRUE(trace.contains("too long"));
    // A buffer without its terminators is left alone.
    char unterminated[] = "casa\nxx";
    LexResultList list;
    EXPECT_EQ(it_runMorphScanner(unterminated, 4, list), 0);
    EXPECT_TRUE(list.results.empty());
    EXPECT_EQ(itMorphScanRules, 921);
}

// Records of the morphology lines as the suffix rules' table gives them: each with its line,
// offset, removed count, appended text, side and first condition.
TEST(ItMorphLines, TheGivenRecords) {
    const struct {
        int code, line, offset, removed;
        const char *text;
        int side;
        const char *from, *to;
    } given[] = {
        {8, 34, 0, 1, "a", 0, "Asm", "Asf"},
        {9, 34, 0, 1, "o", 1, "Asm", "Asf"},
        {10, 35, 1, 0, "ssa", 0, "N..sm", "N..sf"},
        {11, 35, 1, 3, "", 1, "N..sm", "N..sf"},
        {58, 62, 1, 2, "e", 0, "Asf", "Apf"},
        {78, 77, 0, 1, "issimo", 0, "Asm", "Asm"},
        {244, 216, 1, 3, "herai", 0, "V.nn", "V.if2s"},
        {245, 216, 1, 5, "are", 1, "V.nn", "V.if2s"},
        {396, 314, 0, 4, "sso", 0, "V.nn", "V.pssmn"},
        {1130, 842, 2, 2, "vo", 0, "V.nn", "V.ip1s"},
        {1546, 1126, 0, 5, "iederesti", 0, "V.nn", "V.c2s"},
        {1904, 1402, 1, 2, "va", 0, "V.nn", "V.ii3s"},
        {1911, 1405, 1, 4, "re", 1, "V.nn", "V.ii3p"},
        {1936, 1423, 5, 1, "\xF2", 0, "V.if3s", "V.if1s"},
        {2174, 1604, 0, 4, "", 0, "V.gc", "V.gn"},
        {2216, 1646, 0, 2, "", 0, "V.gc", "V.gn"},
        {2257, 1735, 0, 5, "ere", 0, "V.m2sc", "V.nn"},
        {2309, 1775, 0, 8, "re", 0, "V.m2pc", "V.nn"},
        {2349, 1796, 6, 2, "", 0, "V.pspmc", "V.pspmn"},
        {2407, 1851, 0, 1, "ino", 0, "Asm", "Asm"},
        {2446, 1870, 0, 3, "", 1, "N..sm", "N..sm"},
        {2515, 1919, 0, 1, "amente", 0, "Asm", "R"},
        {2519, 1925, 0, 2, "zione", 0, "V.nn", "NCnsf"},
        {2543, 1938, 0, 1, "ezza", 0, "Asm", "NCnsf"},
    };
    for (const auto &g : given) {
        const MorphRule &r = itMorphRules[g.code];
        EXPECT_EQ(r.line, g.line) << g.code;
        EXPECT_EQ(r.offset, g.offset) << g.code;
        EXPECT_EQ(r.removed, g.removed) << g.code;
        EXPECT_EQ(r.direction, g.side) << g.code;
        ASSERT_NE(r.replacement, nullptr) << g.code;
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(r.replacement) + 1, r.replacement[0]),
                  g.text)
            << g.code;
        ASSERT_NE(r.conditions, nullptr) << g.code;
        EXPECT_STREQ(r.conditions->first, g.from) << g.code;
        EXPECT_STREQ(r.conditions->second, g.to) << g.code;
    }
    // The clitic pronouns: one stripping record a line, codes 2174 to 2216 on lines 1604 to
    // 1646, the only ones that let the analysis run again.
    for (int code = 0; code < IT_MORPH_RECORDS; code++) {
        const bool clitic = code >= 2174 && code <= 2216;
        EXPECT_EQ(itMorphRules[code].recursive != 0, clitic) << code;
        if (clitic) {
            EXPECT_EQ(itMorphRules[code].line, 1604 + code - 2174) << code;
        }
    }
}

// The records of each block of lines, as the families of the suffix rules count them (those on
// the context, letter-variant and word-start rules included).
TEST(ItMorphLines, RecordsOfEachBlock) {
    const struct {
        int first, last, records;
    } blocks[] = {{12, 15, 8},      {34, 86, 82},      {112, 1361, 1758}, {1368, 1583, 326},
                  {1604, 1646, 43}, {1715, 1796, 134}, {1811, 1939, 196}, {1948, 2049, 194}};
    int total = 0;
    for (const auto &b : blocks) {
        int n = 0;
        for (const MorphRule &r : itMorphRules)
            n += r.line >= b.first && r.line <= b.last;
        EXPECT_EQ(n, b.records) << b.first;
        total += n;
    }
    EXPECT_EQ(total, IT_MORPH_RECORDS);
}

// The suffix rules of the scanner's rule source (a literal and "$"), each with the codes the
// source gives it, and the codes of the context rules, which also report at a word's end.
struct SuffixRules {
    std::vector<std::pair<std::string, std::vector<int>>> rules;
    std::vector<int> contextCodes;
};

SuffixRules readSuffixRules() {
    SuffixRules out;
    std::ifstream in(TESSIVANE_TEST_DATA "/../../modules/it/it_lexique_morphrules.tsv");
    std::string row;
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#')
            continue;
        std::istringstream fields(row);
        int number = 0;
        std::string pattern, code;
        fields >> number >> pattern;
        std::vector<int> codes;
        while (fields >> code)
            if (code != "-")
                codes.push_back(std::stoi(code));
        if (number <= 29)
            out.contextCodes.insert(out.contextCodes.end(), codes.begin(), codes.end());
        if (number < 134 || number > 913 || pattern.back() != '$')
            continue;
        std::string literal;
        for (size_t i = 0; i + 1 < pattern.size(); i++) {
            if (pattern.compare(i, 2, "\\x") == 0) {
                literal += static_cast<char>(std::stoi(pattern.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                literal += pattern[i];
            }
        }
        out.rules.emplace_back(literal, codes);
    }
    return out;
}

// Every suffix rule reports at a word's end the codes its rule lines give it; the lines give
// the 776 rules 2475 codes in the shape of their lists: 480 rules with one code, 110 with two,
// 49 with three, 45 with four, 30 with five and 62 with more, the infinitive endings longest.
TEST(ItMorphLines, TheSuffixRulesCodesAndTheirShape) {
    const SuffixRules source = readSuffixRules();
    ASSERT_EQ(source.rules.size(), 776u);
    int total = 0;
    int shape[6] = {};
    std::map<std::string, size_t> counts;
    for (const auto &[literal, codes] : source.rules) {
        ASSERT_FALSE(codes.empty()) << literal;
        total += static_cast<int>(codes.size());
        shape[std::min<size_t>(codes.size(), 6) - 1]++;
        counts[literal] = codes.size();
        // Behind a letter no rule begins with, the literal's match is the one at position 1
        // with its length, beside the context rules that end there too.
        std::vector<int> reported;
        for (const Found &f : scan("q" + literal))
            if (f.position == 1 && f.length == static_cast<int>(literal.size()) &&
                std::find(source.contextCodes.begin(), source.contextCodes.end(), f.code) ==
                    source.contextCodes.end())
                reported.push_back(f.code);
        EXPECT_EQ(reported, codes) << literal;
    }
    EXPECT_EQ(total, 2475);
    EXPECT_EQ(std::vector<int>(shape, shape + 6), (std::vector<int>{480, 110, 49, 45, 30, 62}));
    const std::pair<const char *, size_t> longest[] = {
        {"ere", 181}, {"re", 119}, {"rre", 101}, {"ire", 90}, {"are", 78},
        {"e", 48},    {"o", 48},   {"lere", 29}, {"a", 27},   {"vere", 27}};
    for (const auto &[literal, n] : longest)
        EXPECT_EQ(counts[literal], n) << literal;
}
