#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "modules/en/en_rules_source.h"
#include "modules/en/en_stress_marks.h"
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

namespace {

// Trees of plain leaves, read through the index built at load, with each kind of condition:
// "^" and "$" for the blanks at the ends, a blank literal, two conditions a side, negative
// ones, an unknown kind and an empty literal; "b" has a tree with a context and is walked.
const char *const INDEXED = R"(stamp indexed
symbol a a a
symbol a-start a\-^ ei
symbol a-end a\+$ @
symbol a-bc a\-b\+c aa
symbol a-cb a\-cb\+_ o
symbol a-not a\<b\>c e
symbol a-two a\-b\-ab\+cc\+c i
symbol a-odd a\*b u
symbol a-empty a\+ ou
symbol a-dollar a\-$ uu
symbol b b b
symbol bb b p
symbol c c k
symbol c-caret c\+^ s
symbol ca c\+a\+ab ch
pattern _
  # 1
pattern a
  a 1
  a-start 3
  a-end 2
  a-bc 4
  a-cb 4
  a-not 2
  a-two 5
  a-odd 9
  a-empty 1
  a-dollar 6
pattern b
  b 1
  bb 2 b
pattern c
  c 1
  c-caret 3
  ca 2
pattern $
  # 1
pattern ^
  # 1
)";

// Loads a rules source into rules (a second copy without its index when walked is set).
void loadSource(const char *source, const std::string &path, TransRules &rules, bool walked) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(buildTransRules(source, file, &error)) << error;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    ASSERT_EQ(loadTransRules(nullptr, rules, path.c_str()), 0);
    if (walked)
        rules.index = RuleIndex();
}

std::string read(const TransRules &rules, const std::string &word) {
    char out[768];
    return std::string(
        out, transcribeByRules(nullptr, rules, word.c_str(), nullptr, out, out + sizeof out));
}

// Every word of up to four characters of "abc$^ ", and of five or six letters a, b, c, reads in
// rules as in walked; returns the words read.
int readsAsWalked(const TransRules &rules, const TransRules &walked) {
    int words = 0;
    for (const auto &[alphabet, longest] : {std::pair<std::string, int>{"abc$^ ", 4}, {"abc", 6}}) {
        const long letters = long(alphabet.size());
        for (int length = 1; length <= longest; length++) {
            std::string word(size_t(length), 'a');
            for (long n = 0, count = 1; n < count; n++) {
                long rest = n;
                count = 1;
                for (int k = 0; k < length; k++) {
                    word[size_t(k)] = alphabet[size_t(rest % letters)];
                    rest /= letters;
                    count *= letters;
                }
                std::string blanked = " " + word + " ";
                EXPECT_EQ(read(rules, blanked), read(walked, blanked)) << '"' << blanked << '"';
                words++;
            }
        }
    }
    return words;
}

} // namespace

TEST_F(EnRuleLattice, TheIndexGivesTheCandidatesTheWalkGives) {
    TransRules walked{nullptr};
    loadSource(INDEXED,
               path = ::testing::TempDir() + "en_lattice_indexed_" + std::to_string(getpid()),
               rules, false);
    loadSource(INDEXED, path, walked, true);
    ASSERT_FALSE(rules.index.empty());
    // Patterns in file order: "_", "$", "^", then a, b, c; only b's tree is walked.
    EXPECT_NE(rules.index.patternRoot[3], RuleIndex::NONE);
    EXPECT_EQ(rules.index.patternRoot[4], RuleIndex::NONE);
    EXPECT_NE(rules.index.patternRoot[5], RuleIndex::NONE);

    const struct {
        const char *word, *reading;
    } cases[] = {
        {" a ", "* ei | "},                                // at the start, heavier than at the end
        {" ba ", "b @ | "},                                // at the end only
        {" bac ", "b * aa k | "}, {" cba ", "k b * o | "}, // "cb" then a blank literal
        {" bcc ", "b k k | "},    {" abacc ", "* ei . b i k k | "}, // two conditions on each side
        {" $a ", "| * uu | "},                                      // a literal dollar before
        {" c^ ", "s | | "},                                         // a literal caret after
        {" cab ", "ch * e b | "}, // neither after "b" nor before "c"
    };
    for (const auto &c : cases) {
        EXPECT_EQ(read(rules, c.word), c.reading) << c.word;
        EXPECT_EQ(read(walked, c.word), read(rules, c.word)) << c.word;
    }
    EXPECT_EQ(readsAsWalked(rules, walked), 6 + 36 + 216 + 1296 + 3 + 9 + 27 + 81 + 243 + 729);
}

// With every tree indexed only a pattern's heaviest leaf that holds is a candidate: the same
// words read as the walk of every candidate reads them, and so does a word long enough that the
// products of its weights overflow, where every candidate is kept.
TEST_F(EnRuleLattice, TheHeaviestLeafAloneReadsAsEveryCandidate) {
    std::string source = INDEXED;
    source.replace(source.find("  bb 2 b\n"), 9, "  bb 2\n");
    TransRules walked{nullptr};
    loadSource(source.c_str(),
               path = ::testing::TempDir() + "en_lattice_heaviest_" + std::to_string(getpid()),
               rules, false);
    loadSource(source.c_str(), path, walked, true);
    ASSERT_GT(rules.index.heaviestWord, 0u);
    EXPECT_EQ(readsAsWalked(rules, walked), 6 + 36 + 216 + 1296 + 3 + 9 + 27 + 81 + 243 + 729);

    TransRules heavy{nullptr}, heavyWalked{nullptr};
    const char *const HEAVY = "stamp heavy\nsymbol a a a\nsymbol a-b a\\+b ei\nsymbol b b b\n"
                              "pattern a\n  a 30000\n  a-b 60000\npattern b\n  b 60000\n";
    const std::string heavyPath = path + "_heavy";
    loadSource(HEAVY, heavyPath, heavy, false);
    loadSource(HEAVY, heavyPath, heavyWalked, true);
    ASSERT_LT(heavy.index.heaviestWord, 100u);
    for (size_t length : {size_t(10), heavy.index.heaviestWord, size_t(120)}) {
        std::string word = " ";
        for (size_t k = 0; k < length; k++)
            word += "ab"[k % 3 == 1];
        word += " ";
        EXPECT_EQ(read(heavy, word), read(heavyWalked, word)) << length;
    }
    unlink(heavyPath.c_str());
}

// The trained rules of the full voices read the words of the development sentences and random
// letter strings as the walk of every tree reads them.
TEST_F(EnRuleLattice, TheTrainedRulesReadTheSameIndexed) {
    std::string error;
    path = ::testing::TempDir() + "en_lattice_trained_" + std::to_string(getpid());
    ASSERT_TRUE(compileTransRulesSource(TESSIVANE_TEST_DATA "/../../data/en/en_rules.txt",
                                        path.c_str(), &error))
        << error;
    TransRules walked{nullptr};
    ASSERT_EQ(loadTransRules(nullptr, rules, path.c_str()), 0);
    ASSERT_EQ(loadTransRules(nullptr, walked, path.c_str()), 0);
    walked.index = RuleIndex();
    ASSERT_FALSE(rules.index.empty());
    // The compiled file's own index is read, not built again.
    EXPECT_TRUE(rules.index.stored);

    std::vector<std::string> words;
    std::ifstream sentences(TESSIVANE_TEST_DATA "/en/en_dev_sentences.txt");
    std::string word;
    for (char c; sentences.get(c);) {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'' || c == '-') {
            word += char(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.push_back(" " + word + " ");
            word.clear();
        }
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    ASSERT_GT(words.size(), 600u);
    uint32_t seed = 1;
    for (int n = 0; n < 300; n++) {
        std::string letters = " ";
        seed = seed * 1103515245u + 12345u;
        for (uint32_t k = 0, length = 1 + (seed >> 16) % 12; k < length; k++) {
            seed = seed * 1103515245u + 12345u;
            letters += "abcdefghijklmnopqrstuvwxyz'-"[(seed >> 16) % 28];
        }
        words.push_back(letters + " ");
    }
    for (const std::string &w : words)
        ASSERT_EQ(read(rules, w), read(walked, w)) << '"' << w << '"';
}

namespace {

std::string marked(const std::string &letters) {
    std::string out(letters.size(), '\0');
    markStressedLetters(letters.data(), letters.size(), out.data());
    return out;
}

// The phonemes of a transcription, marks and boundaries left out.
std::string phonemesOf(const std::string &text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t stop = text.find(' ', at);
        if (stop == std::string::npos)
            stop = text.size();
        std::string token = text.substr(at, stop - at);
        if (!token.empty() && token.find_first_of(".*~-+|") == std::string::npos)
            out += (out.empty() ? "" : " ") + token;
        at = stop + 1;
    }
    return out;
}

} // namespace

// The committed weights mark the stressed vowel letters of words of the well-known stress
// classes (suffixes that draw or fix the stress, stress counted from the word's end); a word of
// one run of vowel letters has it marked, one of none is copied, and other characters belong to
// no run.
TEST(EnStressMarks, TheTrainedWeightsMarkTheStressedRun) {
    const struct {
        const char *word, *marked;
    } cases[] = {
        {"nation", "nAtion"},
        {"national", "nAtional"},
        {"photograph", "phOtograph"},
        {"photography", "photOgraphy"},
        {"photographic", "photogrAphic"},
        {"ability", "abIlity"},
        {"economic", "econOmic"},
        {"economy", "ecOnomy"},
        {"banana", "banAna"},
        {"develop", "devElop"},
        {"tomato", "tomAto"},
        {"information", "informAtion"},
        {"university", "univErsity"},
        {"perfection", "perfEction"},
        {"volcanic", "volcAnic"},
        {"o'brien", "O'brien"},
        {"cat", "cAt"},
        {"rhythm", "rhYthm"},
        {"psst", "psst"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(marked(c.word), c.marked) << c.word;
}

// Rules of the marks' stamp read the word with its stressed run in capitals; rules of another
// stamp read it as given.
TEST_F(EnRuleLattice, OnlyRulesOfTheMarksStampReadCapitals) {
    const std::string body = "symbol b b b\nsymbol n n n\nsymbol a a @\nsymbol A A a\n"
                             "pattern a\n  a 1\npattern A\n  A 1\npattern b\n  b 1\n"
                             "pattern n\n  n 1\n";
    path = ::testing::TempDir() + "en_lattice_marks_" + std::to_string(getpid());
    loadSource(("stamp " + std::string(EN_STRESS_MARKS_STAMP) + "\n" + body).c_str(), path, rules,
               false);
    ASSERT_TRUE(rules.marksStress);
    TransRules other{nullptr};
    const std::string otherPath = path + "_other";
    loadSource(("stamp other\n" + body).c_str(), otherPath, other, false);
    ASSERT_FALSE(other.marksStress);
    for (const char *word : {"banana", "ban", "bnn", "nabanana"}) {
        std::string expected, plain;
        for (char c : marked(word)) {
            const char *phoneme = c == 'A' ? "a" : c == 'a' ? "@" : c == 'b' ? "b" : "n";
            expected += (expected.empty() ? "" : " ") + std::string(phoneme);
            plain += (plain.empty() ? "" : " ") + std::string(c == 'A' ? "@" : phoneme);
        }
        const std::string spaced = std::string(" ") + word + " ";
        EXPECT_EQ(phonemesOf(read(rules, spaced)), expected) << word;
        EXPECT_EQ(phonemesOf(read(other, spaced)), plain) << word;
    }
    unlink(otherPath.c_str());
}
