// The Fula and Swahili text chains of the test voices, read through the letter-to-sound front
// end's reader: the Fula and Swahili development lists are scored against their references (the
// reached shares held as floors); ordinary sentences with numbers, dates, times and amounts give
// every word a reading and report no error, and a number's input that no word of its reading stands
// for is not read a second time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "g2p_reader.h"
#include "support/g2p_checks.h"
#include "support/g2p_suite.h"
#include "tool_support.h"

using namespace tessivane;

namespace {

// The share of a development list, in tenths of a percent, read exactly: it only rises.
constexpr int kSwahiliFloorPermille = 990;
constexpr int kFulaFloorPermille = 995;

class FfSwG2p : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        trace.verbosity = 0;
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
        fula = new tools::G2pReader;
        swahili = new tools::G2pReader;
        loaded = fula->loadVoice(TESSIVANE_BUILD_DIR "/voices-test/ff/voice-FF-text.xml") == 0 &&
                 swahili->loadVoice(TESSIVANE_BUILD_DIR "/voices-test/sw/voice-SW-text.xml") == 0;
    }
    static void TearDownTestSuite() {
        delete fula;
        delete swahili;
        fula = swahili = nullptr;
        TessivaneLibrary::terminate();
    }
    // Each sentence read with a reading for every word and no error trace.
    static void readAll(tools::G2pReader &reader, const std::vector<const char *> &sentences) {
        const int errorsBefore = trace.counts[TessivaneTrace::TRACE_ERROR];
        for (const char *sentence : sentences) {
            std::vector<tools::WordReading> words;
            EXPECT_EQ(reader.read(sentence, words), 0) << sentence;
            size_t read = 0;
            for (const std::string &word : test::wordsWithoutReading(words, &read))
                ADD_FAILURE() << "no reading for '" << word << "' in " << sentence;
            EXPECT_GE(read, 3u) << sentence;
        }
        EXPECT_EQ(trace.counts[TessivaneTrace::TRACE_ERROR], errorsBefore);
    }
    // The list of at least 300 words scored against its references, every failure shown.
    static void scoreDevelopmentList(tools::G2pReader &reader, const char *list,
                                     const char *language, int floor) {
        ASSERT_TRUE(loaded);
        const std::vector<test::WordRow> entries = test::readWordTable(list);
        ASSERT_GE(entries.size(), 300u);
        const int errorsBefore = trace.counts[TessivaneTrace::TRACE_ERROR];
        const test::ListScore score = test::scoreList(reader, entries, test::sameReading, SIZE_MAX);
        test::expectListScore(score, language, floor);
        EXPECT_EQ(trace.counts[TessivaneTrace::TRACE_ERROR], errorsBefore) << "error traces";
    }
    static std::string reading(tools::G2pReader &reader, const char *text) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader.read(text, words), 0) << text;
        return tools::G2pReader::joinReadings(words);
    }
    static tools::StderrTrace trace;
    static tools::G2pReader *fula, *swahili;
    static bool loaded;
};

tools::StderrTrace FfSwG2p::trace;
tools::G2pReader *FfSwG2p::fula = nullptr;
tools::G2pReader *FfSwG2p::swahili = nullptr;
bool FfSwG2p::loaded = false;

TEST_F(FfSwG2p, TheSwahiliDevelopmentListReadsAsItsReferences) {
    scoreDevelopmentList(*swahili, TESSIVANE_TEST_DATA "/sw/dev_words.tsv", "Swahili",
                         kSwahiliFloorPermille);
}

TEST_F(FfSwG2p, TheFulaDevelopmentListReadsAsItsReferences) {
    scoreDevelopmentList(*fula, TESSIVANE_TEST_DATA "/ff/dev_words.tsv", "Fula",
                         kFulaFloorPermille);
}

TEST_F(FfSwG2p, FulaSentencesWithNumbersReadCompletely) {
    ASSERT_TRUE(loaded);
    readAll(*fula, {
                       "Mi yiɗi ɓe. Ɓe ngari!",
                       "O arii Ndakaaru ko 12/05/2017 ka 7:30.",
                       "Mi hokki mo 1000 mbuuɗu.",
                       "Ɓe ñaamii ka 19:00, ñalnde 3al.",
                       "En njoɗii ka 2,5 waktuuji.",
                       "Lekkol ngol ina woodi sukaaɓe 1.250.",
                       "Ko 1½ kilo, walla 3 kilo?",
                       "Telefon makko ko 77 123 45 67.",
                   });
    // 1000 reads "ujunere" once: the input that word has no span for is never read again.
    EXPECT_EQ(reading(*fula, "1000"), "uJunere");
    EXPECT_EQ(reading(*fula, "go'o"), "go7o");
}

TEST_F(FfSwG2p, SwahiliSentencesWithNumbersReadCompletely) {
    ASSERT_TRUE(loaded);
    readAll(*swahili, {
                          "Watu 2wa walikuja saa 9:30.",
                          "Nina shilingi 1000 na senti 50.",
                          "Tulifika tarehe 12/05/2020 saa 14:15.",
                          "Bei ni 2.5 kwa kila kilo.",
                          "Mtoto 1mu alikula 3/4 ya mkate.",
                          "Mkutano utakuwa saa 8 mchana.",
                          "Alizaliwa mwaka 1998 mjini Nairobi.",
                      });
    EXPECT_EQ(reading(*swahili, "1000"), "Elfu mOJa");
}

// A guessed noun whose only nucleus is a doubled vowel fails the phonotactic test, and Swahili
// names none of its letters: the word keeps its rules' reading instead of reading as nothing.
TEST_F(FfSwG2p, SwahiliWordsWithOnlyADoubledVowelKeepTheirRulesReading) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(reading(*swahili, "kuu"), "kuu");
    EXPECT_FALSE(reading(*swahili, "ndoo").empty());
}

} // namespace
