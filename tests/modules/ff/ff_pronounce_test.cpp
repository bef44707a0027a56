#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "modules/ff/ff_pronounce.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/phonotactics.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/vowel_letter.h"
#include "modules/sw/sw_pronounce.h"

using namespace tessivane;

namespace {

constexpr int FULA = 222;

// N with its numbers s and p, and VT; "." closes each position's values.
const TagNode tree[9] = {
    {1, "N", &tree[1], &tree[3]}, {1, "V", &tree[2], &tree[6]}, {1, ".", nullptr, &tree[8]},
    {1, "s", &tree[4], &tree[8]}, {1, "p", &tree[5], &tree[8]}, {1, ".", nullptr, &tree[8]},
    {1, "T", &tree[7], &tree[8]}, {1, ".", nullptr, &tree[8]},  {0, "", nullptr, nullptr},
};

// The ids of a sequence written as symbols separated by blanks; "-" is a separator id.
std::vector<int32_t> ids(const PhonemeAlphabet &alphabet, const std::string &text) {
    std::vector<int32_t> out;
    for (size_t s = 0; s < text.size();) {
        size_t e = text.find(' ', s);
        if (e == std::string::npos)
            e = text.size();
        std::string symbol = text.substr(s, e - s);
        out.push_back(symbol == "-" ? -2 : alphabet.find(symbol.c_str()));
        EXPECT_TRUE(symbol == "-" || out.back() >= 0) << symbol;
        s = e + 1;
    }
    return out;
}

TEST(FfPronounce, PhonotacticRuns) {
    PhonemeAlphabet alphabet(FULA);
    struct Case {
        const char *sequence;
        int passes;
    } cases[] = {
        {"s t r a", 1},     {"s t r k a", 0},     {"s t 7 r k a", 1}, {"s t - r k a", 0},
        {"k a", 1},         {"k a i", 1},         {"k a a", 0},       {"k a i u", 0},
        {"k a 7 a", 1},     {"k 7 s :", 0},       {"j a", 1},         {"w", 0},
        {"s t w k r a", 1}, {"k r w s t p a", 0}, {"a w a", 1},       {"a j j s t a", 0},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> seq = ids(alphabet, c.sequence);
        EXPECT_EQ(checkPhonotactics(alphabet, seq.data(), seq.size()), c.passes) << c.sequence;
    }
    EXPECT_EQ(checkPhonotactics(alphabet, nullptr, 0), 0);
}

TEST(FfPronounce, OnlyNounTranscriptionsAreTested) {
    PhonemeAlphabet alphabet(FULA);
    TagSet tags(tree);
    auto test = [&](const std::string &x, const char *wordTags) {
        return isPronounceableNoun(alphabet, tags, x.data(), x.size(), wordTags);
    };
    EXPECT_EQ(test("strk", nullptr), 1);
    EXPECT_EQ(test("strk", "VT;Ns"), 1);
    EXPECT_EQ(test("strk", "Ns"), 0);
    EXPECT_EQ(test("stra", "Np"), 1);
    EXPECT_EQ(test("kaa", "Ns"), 0);
    // Alternatives: a later passing sequence is enough; none passing is not.
    EXPECT_EQ(test("k<aa+ii>", "Ns"), 0);
    EXPECT_EQ(test("k<aa+a>", "Ns"), 1);
    // Long transcriptions go through an allocated buffer, at 127 bytes and past it alike.
    for (size_t n : {127u, 128u, 300u}) {
        std::string x(n, 'k');
        for (size_t i = 1; i < n; i += 2)
            x[i] = i % 4 == 1 ? 'a' : 'i';
        EXPECT_EQ(test(x, "Ns"), 1) << n;
        x[0] = x[1] = x[2] = 's';
        x[3] = 't';
        EXPECT_EQ(test(x, "Ns"), 0) << n;
    }
}

TEST(FfPronounce, RevisionsAndSwahiliVowelLetters) {
    EXPECT_STREQ(fulaPronounceTestRevision, "26028 $");
    EXPECT_STREQ(swahiliPronounceTestRevision, "27352 $");
    TagSet tags(tree);
    struct Case {
        const char *text;
        size_t length;
        int vowel;
    } cases[] = {
        {"kbd", 3, 0}, {"a", 1, 1},     {"a.", 2, 0},
        {"a.", 1, 1},  {"\xFD", 1, 0},  {"\x9C", 1, 1},
        {"Y", 1, 1},   {"", 0, 0},      {"\xE3\xF5\xF8\xFF", 4, 0},
        {"k.a", 3, 1}, {"\xC6.", 2, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(swHasVowelLetter(c.text, c.length, nullptr, tags), c.vowel) << c.text;
    int count = 0;
    for (int b = 1; b < 256; ++b) {
        char letter = static_cast<char>(b);
        count += swHasVowelLetter(&letter, 1, nullptr, tags);
    }
    EXPECT_EQ(count, 58);
}

// Letters by their base letter in cp1252; characters cp1252 lacks count as vowel letters.
TEST(FfPronounce, Utf8VowelLetters) {
    TagSet tags(tree);
    struct Case {
        const char *text;
        int vowel;
    } cases[] = {
        {"kbd", 0},
        {"a", 1},
        {"a.", 0},
        {"k.a", 1},
        {"\u00e0", 1},       // a with grave
        {"\u01b4", 1},       // hooked y, by its base letter
        {"\u0253\u0257", 0}, // hooked b and d
        {"\u0153", 1},       // oe
        {"\u00c6.", 0},      // AE before a period
        {"\u0300", 1},       // a combining grave has no cp1252 form
        {"\u02bc.", 0},      // nor the modifier apostrophe, here before a period
        {"\xff\xfek", 0},    // invalid bytes are skipped
        {"\xff"
         "a",
         1},
        {"\u00f1", 0}, // n with tilde is a consonant
        {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hasVowelLetterUtf8(c.text, std::strlen(c.text), "N", tags), c.vowel) << c.text;
}

} // namespace
