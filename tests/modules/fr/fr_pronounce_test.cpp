/*
 * Checks three judgements on whether a French text can be spoken as a word: whether its consonant
 * clusters are allowed, whether a transcription passes for a given tag, and whether the spelling
 * holds a vowel letter. One constant alphabet turns phoneme symbols into ids for the tests. The
 * cluster rules also show through the transcription test, where RTA is refused for a common noun
 * just as R T A is refused on its own.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "modules/fr/fr_language.h"
#include "modules/fr/fr_pronounce.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"

using namespace tessivane;

namespace {

const PhonemeAlphabet &french() {
    static const PhonemeAlphabet alphabet(33);
    return alphabet;
}

// The ids of blank-separated French phoneme symbols.
int judge(const std::string &symbols) {
    // An unknown symbol fails the test, but its negative id is still passed on with the others.
    std::vector<int32_t> ids;
    std::istringstream in(symbols);
    for (std::string s; in >> s;) {
        int32_t id = french().find(s.c_str());
        EXPECT_GE(id, 0) << s;
        ids.push_back(id);
    }
    return fr_checkPhonotactics(french(), ids.data(), static_cast<int>(ids.size()));
}

TEST(FrPronounce, Clusters) {
    struct Case {
        const char *sequence;
        int expected;
    } cases[] = {
        {"S T R", 0}, // no vowel
        {"P S A", 1},   {"P N A", 1},   {"G N A", 1},   {"S P A", 1},   {"S T A", 1},
        {"S K A", 1},   {"P T A", 1},   {"P F A", 1},   {"D J A", 1},   {"T CH\" A", 1},
        {"B R A", 1},   {"F L A", 1},   {"R T A", 0},   {"A S T", 1},   {"A K S", 1},
        {"A P S", 1},   {"A N T", 1},   {"A R T", 1},   {"A R D", 1},   {"A T P", 0},
        {"S T R A", 1}, {"S P L A", 1}, {"T R S A", 0}, {"A . T A", 0}, {"A HH\"", 0},
        {"A T A", 1},   {"Y A", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(judge(c.sequence), c.expected) << c.sequence;
    // No phonemes means no vowel, so the answer is 0 and the null pointer is accepted.
    EXPECT_EQ(fr_checkPhonotactics(french(), nullptr, 0), 0);
}

// Only common nouns are tested; one allowed reading among the alternatives is enough.
TEST(FrPronounce, Transcriptions) {
    // The second pointer leads to the next character of a tag, the first to an alternative at the
    // same place, so the tree spells V, N.c.. and N.p.. only.
    static const TagNode tree[] = {
        {1, "N", &tree[1], &tree[2]}, {1, "V", nullptr, nullptr},  {1, ".", nullptr, &tree[3]},
        {1, "c", &tree[4], &tree[5]}, {1, "p", nullptr, &tree[5]}, {1, ".", nullptr, &tree[6]},
        {1, ".", nullptr, nullptr},
    };
    TagSet tags(tree);
    auto test = [&](const char *text, const char *t) {
        return frIsPronounceable(french(), tags, text, std::strlen(text), t);
    };
    EXPECT_EQ(test("STR", nullptr), 1);
    EXPECT_EQ(test("STR", "V"), 1);
    EXPECT_EQ(test("STR", "N.c.."), 0);
    EXPECT_EQ(test("STRA", "N.c.."), 1);
    EXPECT_EQ(test("RTA", "N.c.."), 0);
    // Expands to RTA, refused above, and STA, which the cluster cases allow.
    EXPECT_EQ(test("<RT+ST>A", "N.c.."), 1);
}

TEST(FrPronounce, VowelLetters) {
    TagSet tags(frenchTagTree);
    EXPECT_EQ(frHasVowelLetter("A.", 2, nullptr, tags), 0);
    EXPECT_EQ(frHasVowelLetter("TV", 2, nullptr, tags), 0);
    EXPECT_EQ(frHasVowelLetter("ok", 2, nullptr, tags), 1);
    // One byte per letter: \xE9 is the accented e of Latin-1, so the length is 3.
    EXPECT_EQ(frHasVowelLetter("\xE9t\xE9", 3, nullptr, tags), 1);
    EXPECT_EQ(frHasVowelLetter("", 0, nullptr, tags), 0);
}

} // namespace
