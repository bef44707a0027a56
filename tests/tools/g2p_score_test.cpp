// Scores the French development list through the chain of the French test voice: every word
// is read as one utterance and its reading compared, phoneme for phoneme, with its reference.
// Only phonemes count: the marks of the transcription notation (liaison parts in parentheses,
// alternatives, the boundary mark "'") are dropped, and so is the optional vowel E, which the
// chain's rewriting keeps or drops by context. The reached figure is held as a floor.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/fr_phonemes.h"
#include "support/g2p_suite.h"

using namespace tessivane;

namespace {

// The share of the list, in tenths of a percent, read exactly: it only rises.
constexpr int kFloorPermille = 999;
// The test list's share as it was first measured; the rules are never tuned to raise it.
constexpr int kTestListFloorPermille = 1000;

constexpr char kVoice[] = TESSIVANE_BUILD_DIR "/voices-test/fr/voice-full.xml";

class G2pScore : public test::G2pSuite<kVoice> {};

bool samePhonemes(const std::string &reading, const std::string &reference) {
    return test::frPhonemes(reading) == test::frPhonemes(reference);
}

TEST(G2pPhonemes, MarksAndTheOptionalVowelAreDropped) {
    using V = std::vector<std::string>;
    EXPECT_EQ(test::frPhonemes("CH\"A(T)"), (V{"CH", "A"}));
    EXPECT_EQ(test::frPhonemes("AN\"TI'SEI\"PTIKE"),
              (V{"AN", "T", "I", "S", "EI", "P", "T", "I", "K"}));
    EXPECT_EQ(test::frPhonemes("SIS(-Z/-)"), (V{"S", "I", "S"}));
    EXPECT_EQ(test::frPhonemes("LEI\" ZAN\"FAN\""), (V{"L", "EI", "Z", "AN", "F", "AN"}));
    EXPECT_EQ(test::frPhonemes(""), V{});
}

TEST_F(G2pScore, TheDevelopmentListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    const std::vector<test::WordRow> entries =
        test::readWordTable(TESSIVANE_TEST_DATA "/fr/dev_words.tsv");
    ASSERT_GE(entries.size(), 3000u);
    const int errorsBefore = errors();
    test::expectListScore(test::scoreList(*reader, entries, samePhonemes), "French",
                          kFloorPermille);
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

// The test list, never tuned on, measures what the rules do with words they were not fitted to.
TEST_F(G2pScore, TheTestListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    const std::vector<test::WordRow> entries =
        test::readWordTable(TESSIVANE_TEST_DATA "/fr/test_words.tsv");
    ASSERT_GE(entries.size(), 100u);
    const test::ListScore score = test::scoreList(*reader, entries, samePhonemes, SIZE_MAX);
    printf("French test list: %zu of %zu words read as their reference (%.1f %%)\n", score.right,
           score.words, 100.0 * score.right / score.words);
    printf("failures (word, reading, reference):\n%s", score.failures.c_str());
    EXPECT_GE(score.permille(), kTestListFloorPermille);
    EXPECT_EQ(score.unread, 0u) << "words without a reading";
}

// A news paragraph: every word gets a reading and nothing is reported as an error.
TEST_F(G2pScore, ProseReadsCompletely) {
    ASSERT_TRUE(loaded);
    const char *const sentences[] = {
        "Le gouvernement a présenté mardi un nouveau projet de loi sur la protection de "
        "l'environnement.",
        "Selon le ministre, les entreprises devront réduire leurs émissions de gaz à effet de "
        "serre "
        "avant la fin de la décennie.",
        "Les syndicats estiment que cette réforme risque de coûter cher aux travailleurs des "
        "régions "
        "industrielles.",
        "À Marseille, plusieurs milliers de personnes ont manifesté dans le calme samedi "
        "après-midi.",
        "Les enfants ont été accueillis par des bénévoles qui leur ont distribué des boissons "
        "chaudes.",
        "Dans les hôpitaux, les médecins s'inquiètent d'une épidémie de grippe qui pourrait "
        "s'étendre rapidement.",
    };
    const int errorsBefore = errors();
    for (const char *sentence : sentences) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader->read(sentence, words), 0) << sentence;
        size_t read = 0;
        for (const auto &w : words) {
            bool hasLetter = false;
            for (unsigned char c : w.word)
                hasLetter = hasLetter || c >= 0x80 || isalpha(c);
            if (hasLetter) {
                EXPECT_FALSE(w.xsc.empty()) << "no reading for '" << w.word << "' in " << sentence;
                ++read;
            }
        }
        EXPECT_GE(read, 8u) << sentence;
    }
    EXPECT_EQ(errors(), errorsBefore);
}

} // namespace
