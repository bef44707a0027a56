// The Fula and Swahili text chains of the test voices, read through the letter-to-sound front
// end's reader: the Swahili development list is scored against its references (the reached
// share held as a floor); ordinary sentences with numbers, dates, times and amounts give every
// word a reading and report no error, and a number's input that no word of its reading stands
// for is not read a second time.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "g2p_reader.h"
#include "support/g2p_checks.h"
#include "tool_support.h"

using namespace tessivane;

namespace {

// The share of a development list, in tenths of a percent, read exactly: it only rises.
constexpr int kSwahiliFloorPermille = 990;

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
    ASSERT_TRUE(loaded);
    std::ifstream in(TESSIVANE_TEST_DATA "/sw/dev_words.tsv");
    std::string line;
    size_t entries = 0, right = 0;
    std::string failures;
    const int errorsBefore = trace.counts[TessivaneTrace::TRACE_ERROR];
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        ++entries;
        const std::string word = line.substr(0, tab), reference = line.substr(tab + 1);
        const std::string got = reading(*swahili, word.c_str());
        if (got == reference)
            ++right;
        else
            failures += "  " + word + "\t" + got + "\t(reference " + reference + ")\n";
    }
    ASSERT_GE(entries, 300u);
    printf("Swahili development list: %zu of %zu words read as their reference (%.1f %%)\n", right,
           entries, 100.0 * right / entries);
    printf("failures (word, reading, reference):\n%s", failures.c_str());
    EXPECT_GE(static_cast<int>(right * 1000 / entries), kSwahiliFloorPermille);
    EXPECT_EQ(trace.counts[TessivaneTrace::TRACE_ERROR], errorsBefore);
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
