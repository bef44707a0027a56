// The Hausa and Zarma text chains of the test voices, read through the letter-to-sound front
// end's reader: each development list is scored against its references (the reached share held
// as a floor); ordinary sentences with numbers, dates, times and amounts give every word a
// reading and report no error.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/g2p_checks.h"
#include "support/g2p_suite.h"

using namespace tessivane;

namespace {

// The shares of the lists, in tenths of a percent, read exactly: they only rise.
constexpr int kHausaFloorPermille = 995;
constexpr int kZarmaFloorPermille = 995;

constexpr char kHausaVoice[] = TESSIVANE_BUILD_DIR "/voices-test/ha/voice-HA-text.xml";
constexpr char kZarmaVoice[] = TESSIVANE_BUILD_DIR "/voices-test/dje/voice-DJE-text.xml";

template <const char *Voice> class HzG2p : public test::G2pSuite<Voice> {
protected:
    using Suite = test::G2pSuite<Voice>;
    static void scoreDevelopmentList(const char *list, const char *language, int floor) {
        ASSERT_TRUE(Suite::loaded);
        const std::vector<test::WordRow> entries = test::readWordTable(list);
        ASSERT_GE(entries.size(), 300u);
        const int errorsBefore = Suite::errors();
        const test::ListScore score =
            test::scoreList(*Suite::reader, entries, test::sameReading, SIZE_MAX);
        test::expectListScore(score, language, floor);
        EXPECT_EQ(Suite::errors(), errorsBefore) << "error traces";
    }
    // Each sentence read with a reading for every word and no error trace.
    static void readAll(const std::vector<const char *> &sentences) {
        ASSERT_TRUE(Suite::loaded);
        const int errorsBefore = Suite::errors();
        for (const char *sentence : sentences) {
            std::vector<tools::WordReading> words;
            EXPECT_EQ(Suite::reader->read(sentence, words), 0) << sentence;
            size_t read = 0;
            for (const std::string &word : test::wordsWithoutReading(words, &read))
                ADD_FAILURE() << "no reading for '" << word << "' in " << sentence;
            EXPECT_GE(read, 3u) << sentence;
        }
        EXPECT_EQ(Suite::errors(), errorsBefore);
    }
    static std::string reading(const char *text) {
        std::vector<tools::WordReading> words;
        return Suite::read(text, words);
    }
};

class HaG2p : public HzG2p<kHausaVoice> {};
class DjeG2p : public HzG2p<kZarmaVoice> {};

TEST_F(HaG2p, TheDevelopmentListReadsAsItsReferences) {
    scoreDevelopmentList(TESSIVANE_TEST_DATA "/ha/dev_words.tsv", "Hausa", kHausaFloorPermille);
}

TEST_F(HaG2p, SentencesWithNumbersReadCompletely) {
    readAll({
        "Sannu. Ina kwana? Ya yi kyau.",
        "Yara 12 sun tafi makaranta a ranar 3/5/2021.",
        "Zan zo gobe da ƙarfe 7:30 na safe.",
        "Ya sayi mota a kan naira 250000.",
        "Mun biya dala 45,50 a kasuwar Kano.",
        "Taron zai fara ranar 15/08/2024 da 14:00.",
        "Akwai mutane 1 200 a garin nan.",
        "'Ya'yansa 3 da \u2019yar uwarsa sun zo.",
    });
    // A word opening with the apostrophe letter keeps it: 'y reads as the palatal glide.
    EXPECT_EQ(reading("'yar"), "JaR");
    // Words of the lexicon keep its lengths and tones; the flap of plain r is the lexicon's.
    EXPECT_EQ(reading("sannu"), "sa`n:u");
    EXPECT_EQ(reading("ruwa"), "Ruwa:");
}

TEST_F(DjeG2p, TheDevelopmentListReadsAsItsReferences) {
    scoreDevelopmentList(TESSIVANE_TEST_DATA "/dje/dev_words.tsv", "Zarma", kZarmaFloorPermille);
}

TEST_F(DjeG2p, SentencesWithNumbersReadCompletely) {
    readAll({
        "Ay kaa 31/12/2016 hããrì se.",
        "Boro 25 no koy Niamey.",
        "Iri ga kaa susubaa guuru 8:15.",
        "A na dala 300 no.",
        "I koy handu 5 ra, jiiri 2020.",
    });
    EXPECT_EQ(reading("Niamey"), "Na:maj");
}

} // namespace
