#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "modules/en/en_syllables.h"
#include "modules/en/en_trans_rules.h"

using namespace tessivane;

namespace {

struct Symbol {
    std::string grapheme; // letters, then conditions
    std::string phoneme;
    uint32_t length;
};
struct Node {
    uint16_t symbol, weight, context, next;
};
struct Pattern {
    std::string text;
    uint32_t firstNode;
};

// Lays out a rules file: symbol 0 and the boundary first, patterns sorted into their groups.
std::vector<uint8_t> rulesFile(const std::vector<Symbol> &given,
                               const std::vector<Pattern> &patternList,
                               const std::vector<Node> &nodes) {
    std::vector<Symbol> symbols{{"", "", 0}, {" ", " | ", 1}};
    symbols.insert(symbols.end(), given.begin(), given.end());
    std::vector<Pattern> patterns[TRANS_RULE_GROUPS];
    for (const Pattern &p : patternList) {
        char c = p.text[0];
        patterns[c >= 'a' && c <= 'z' ? c - 'a' + 1 : 0].push_back(p);
    }
    const uint32_t highest = uint32_t(symbols.size() - 1);
    const uint32_t patternsAt = 132 + 12 * (highest + 1),
                   nodesAt = patternsAt + 8 * uint32_t(patternList.size()),
                   stringsAt = nodesAt + 8 * uint32_t(nodes.size());
    std::vector<uint8_t> out;
    auto push32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    auto push16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    std::string strings;
    auto text = [&](const std::string &t) {
        uint32_t at = stringsAt + uint32_t(strings.size());
        strings += t + '\0';
        return at;
    };
    text("stamp");
    for (uint32_t v : {stringsAt, 132u, patternsAt, nodesAt, highest})
        push32(v);
    for (const auto &group : patterns)
        push32(uint32_t(group.size()));
    push32(uint32_t(nodes.size()));
    for (const Symbol &s : symbols) {
        push32(text(s.grapheme));
        push32(text(s.phoneme));
        push32(s.length);
    }
    for (const auto &group : patterns)
        for (const Pattern &p : group) {
            push32(text(p.text));
            push32(p.firstNode);
        }
    for (const Node &n : nodes)
        for (uint16_t v : {n.symbol, n.weight, n.context, n.next})
            push16(v);
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

// Loads the rules and holds the phone tables for the passes that follow the engine.
class EnRuleLattice : public ::testing::Test {
protected:
    void SetUp() override { acquirePhoneTables(nullptr); }
    void TearDown() override {
        releasePhoneTables();
        if (!path.empty())
            unlink(path.c_str());
    }

    void load(const std::vector<Symbol> &symbols, const std::vector<Pattern> &patterns,
              const std::vector<Node> &nodes) {
        std::vector<uint8_t> file = rulesFile(symbols, patterns, nodes);
        path = ::testing::TempDir() + "en_lattice_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
        ASSERT_EQ(loadTransRules(nullptr, rules, path.c_str()), 0);
    }
    std::string transcribe(const char *word, size_t room = 768) {
        std::vector<char> out(room);
        char *end =
            transcribeByRules(nullptr, rules, word, nullptr, out.data(), out.data() + out.size());
        return std::string(out.data(), end);
    }

    TransRules rules{nullptr};
    std::string path;
};

// Symbols 2 "a", 3 "b", 4 "a" read as "ei", 5 "c", 6 "e"; every pattern of one letter.
const std::vector<Symbol> letters = {
    {"a", "a ", 1}, {"b", "b ", 1}, {"a", "ei ", 1}, {"c", "k ", 1}, {"e", "e ", 1}};

} // namespace

TEST_F(EnRuleLattice, ALetterWithoutPatternIsPassedOver) {
    load(letters, {{" ", 0}, {"a", 1}}, {{1, 1, 0, 0}, {2, 1, 0, 0}});
    EXPECT_EQ(transcribe(" a1a "), "* a . a | ");
    EXPECT_EQ(transcribe(""), "");
}

TEST_F(EnRuleLattice, AnEmptyPatternNeverMatches) {
    load(letters, {{" ", 0}, {"a", 1}, {"", 1}}, {{1, 1, 0, 0}, {2, 1, 0, 0}});
    EXPECT_EQ(transcribe(" a1a "), "* a . a | ");
}

TEST_F(EnRuleLattice, TheHigherWeightWinsAndTheFirstOnATie) {
    // "a": "a" of weight 1 then "ei" of weight 3; "e": two leaves of weight 2.
    load(letters, {{" ", 0}, {"a", 1}, {"e", 3}},
         {{1, 1, 0, 0}, {2, 1, 0, 1}, {4, 3, 0, 0}, {6, 2, 0, 1}, {2, 2, 0, 0}});
    EXPECT_EQ(transcribe(" a "), "* ei | ");
    EXPECT_EQ(transcribe(" e "), "* e | ");
}

TEST_F(EnRuleLattice, ContextBoundLeavesGiveAFallbackAndUnmetOnesArePruned) {
    // "b" only after an "a" symbol: at the start it falls back to the last matching symbol.
    // "c" reads "s" (weight 4) before an "e" symbol, otherwise "k" (weight 1).
    std::vector<Symbol> symbols = letters;
    symbols.push_back({"c", "s ", 1});
    symbols.push_back({"d", "d ", 1});
    symbols.push_back({"d", "t ", 1});
    symbols.push_back({"e", "@ ", 1});
    load(symbols, {{" ", 0}, {"a", 1}, {"b", 2}, {"c", 3}, {"e", 6}, {"d", 7}},
         {{1, 1, 0, 0},
          {2, 1, 0, 0},
          {3, 1, 2, 0},
          {7, 0, 0, 2},
          {7, 4, 6, 0},
          {5, 1, 0, 0},
          {6, 1, 0, 0},
          {8, 0, 0, 0},
          {9, 3, 10, 1},
          {8, 1, 10, 0}});
    EXPECT_EQ(transcribe(" ab "), "* a b | ");
    EXPECT_EQ(transcribe(" b "), "b | ");
    EXPECT_EQ(transcribe(" ce "), "s * e | ");
    EXPECT_EQ(transcribe(" ca "), "k * a | ");
    EXPECT_EQ(transcribe(" cx "), "k | ");
    // "d" reads "t" (weight 3) or "d" (weight 1) before an "e" of symbol 10, which no pattern
    // gives: both are pruned and come back, and the heavier one beats the fallback "d".
    EXPECT_EQ(transcribe(" de "), "t * e | ");
}

TEST_F(EnRuleLattice, TheOutputIsBounded) {
    load(letters, {{" ", 0}, {"a", 1}}, {{1, 1, 0, 0}, {2, 1, 0, 0}});
    EXPECT_EQ(transcribe(" aaaa ", 4), "* a");
}
