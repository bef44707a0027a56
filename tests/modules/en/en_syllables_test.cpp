#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/en/en_syllables.h"

using namespace tessivane;

namespace {

HeapText heap(const char *text) {
    return HeapText(strdup(text));
}

// Holds the shared phone tables for the length of a test.
class EnSyllables : public ::testing::Test {
protected:
    void SetUp() override { acquirePhoneTables(nullptr); }
    void TearDown() override { releasePhoneTables(); }

    static std::string schwas(const char *in) { return insertSchwas(nullptr, heap(in)).get(); }
    static std::string syllables(const char *in) { return syllabify(nullptr, heap(in)).get(); }
    static std::string stress(const char *in, const char *tag) {
        return placeStress(nullptr, heap(in), tag).get();
    }
};

struct Case {
    const char *in;
    const char *out;
};

} // namespace

TEST_F(EnSyllables, SchwasGoBeforeAnUnsupportedNgAndAfterAnHBeforeAConsonant) {
    const Case cases[] = {
        {"ng a", "@ ng a"},           // word-initial ng
        {"s i ng", "s i ng"},         // ng after a vowel stays
        {"t ng", "t @ ng"},           // ng after a consonant
        {"h t", "h @ t"},             // h before a consonant
        {"h a t", "h a t"},           // h before a vowel stays
        {"h w ai", "h w ai"},         // before a glide too
        {"* h . t i", "* h @ . t i"}, // marks are passed over
    };
    for (const Case &c : cases)
        EXPECT_EQ(schwas(c.in), c.out) << c.in;
}

TEST_F(EnSyllables, SyllableBoundariesFollowTheLegalClusters) {
    const Case cases[] = {
        {"e k s t r a", "e k . s t r a"},   // "s t r" is the next onset, "k" stays behind
        {"a s t r a", "a . s t r a"},       // a legal onset moves whole
        {"w i n t @", "w i n . t @"},       // two consonants split between them
        {"a ng k a", "a ng k . a"},         // ng k: the search finds the coda ng k
        {"f i ng g @", "f i ng . g @"},     // ng g: before the lowest sonority
        {"b a t", "b a t"},                 // one syllable
        {"s t r ii t s", "s t r ii t s"},   // legal onset and coda untouched
        {"p ou i t", "p ou . i t"},         // two vowels meeting
        {"p ou @ t", "p ou @ t"},           // but a bare schwa joins the vowel before it
        {"m * ai n @ s", "m * ai . n @ s"}, // stress marks are nuclei
        {"k a + t a", "k a + t a"},         // a morph boundary is kept as it stands
        {"b a t ", "b a t "},               // a final blank is kept only when given
    };
    for (const Case &c : cases)
        EXPECT_EQ(syllables(c.in), c.out) << c.in;
}

TEST_F(EnSyllables, StressComesFromTheTagsPatternsOrTheDefaultRule) {
    const struct {
        const char *in;
        const char *tag;
        const char *out;
    } cases[] = {
        {"b i . t ii", "CC", "b i . t * ii"},    // CC with L H: the second syllable
        {"b i . t ii", nullptr, "b * i . t ii"}, // default with L H: the first
        {"b i . t ii", "ZZ", "b * i . t ii"},    // a tag not in the table
        {"k a t", nullptr, "k * a t"},           // one syllable
        {"k a t", "NN", "k * a t"},
        {"t @", nullptr, "t @"},                     // a schwa gets no mark
        {"b n=", nullptr, "b n="},                   // nor a syllabic consonant
        {"b * i . t ~ ii", nullptr, "b * i . t ii"}, // old marks are replaced
        // Default rule over four syllables: antepenultimate not weak; weak, so the leftmost
        // heavy before it; none heavy, so the leftmost not weak but the last.
        {"a . b ii . b i . b i", nullptr, "a . b * ii . b i . b i"},
        {"b ii . b @ . b i . b i", nullptr, "b * ii . b @ . b i . b i"},
        {"b @ . b i . b i", nullptr, "b @ . b * i . b i"},
        {"b ii . b i . b ii . b i", nullptr, "b ii . b i . b * ii . b i"}, // heavy penultimate
    };
    for (const auto &c : cases)
        EXPECT_EQ(stress(c.in, c.tag), c.out) << c.in << " " << (c.tag ? c.tag : "-");
    EXPECT_EQ(stress("", nullptr), "");
}

TEST(EnPhoneTables, AreBuiltByTheFirstHolderAndFreedByTheLast) {
    ASSERT_EQ(phoneTableUsers(), 0);
    int before = phoneTableBuilds();
    acquirePhoneTables(nullptr);
    acquirePhoneTables(nullptr);
    EXPECT_EQ(phoneTableBuilds(), before + 1);
    EXPECT_EQ(vowelIndex("@"), 1);
    EXPECT_EQ(vowelIndex("t"), 0);
    releasePhoneTables();
    EXPECT_NE(vowelIndex("@"), 0);
    releasePhoneTables();
    EXPECT_EQ(phoneTableUsers(), 0);
    EXPECT_EQ(vowelIndex("@"), 0);
    acquirePhoneTables(nullptr);
    EXPECT_EQ(phoneTableBuilds(), before + 2);
    releasePhoneTables();
}
