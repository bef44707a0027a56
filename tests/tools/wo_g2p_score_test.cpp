// Scores the Wolof development list through the Wolof text chain of the test voice: every word
// is read as one utterance and its reading compared with its reference, symbol for symbol (each
// Wolof phoneme is one byte, the long mark ":" among them). The reached figure is held as a
// floor.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/g2p_checks.h"
#include "support/g2p_suite.h"

using namespace tessivane;

namespace {

// The share of the list, in tenths of a percent, read exactly: it only rises.
constexpr int kWoFloorPermille = 970;

constexpr char kWoVoice[] = TESSIVANE_BUILD_DIR "/voices-test/wo/voice-WO-text.xml";

class WoG2pScore : public test::G2pSuite<kWoVoice> {};

TEST_F(WoG2pScore, TheDevelopmentListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    const std::vector<test::WordRow> entries =
        test::readWordTable(TESSIVANE_TEST_DATA "/wo/dev_words.tsv");
    ASSERT_GE(entries.size(), 300u);
    const int errorsBefore = errors();
    const test::ListScore score = test::scoreList(*reader, entries, test::sameReading, SIZE_MAX);
    test::expectListScore(score, "Wolof", kWoFloorPermille);
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

// Ordinary sentences with numbers, dates, times and amounts: every word gets a reading and
// nothing is reported as an error.
TEST_F(WoG2pScore, SentencesWithNumbersReadCompletely) {
    ASSERT_TRUE(loaded);
    const char *const sentences[] = {
        "Ci 12:30 la. A. Ndakaaru dem na.",
        "Sama xarit dafa dem Cees ci altine ji.",
        "Am na 25 xale ci kër gi.",
        "Mu jënd ñaar mburu ci 500 FCFA.",
        "Ndaje mi ngi am ci 14/07/2023 ci 9:15.",
        "Xale yi dañu jàng ba 3 waxtu ci ngoon si.",
        "Lamin liggéey na ci Tuubaa 1 200 fan.",
    };
    const int errorsBefore = errors();
    for (const char *sentence : sentences) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader->read(sentence, words), 0) << sentence;
        size_t read = 0;
        for (const std::string &word : test::wordsWithoutReading(words, &read))
            ADD_FAILURE() << "no reading for '" << word << "' in " << sentence;
        EXPECT_GE(read, 5u) << sentence;
    }
    EXPECT_EQ(errors(), errorsBefore);
}

} // namespace
