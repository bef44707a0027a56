// The Portuguese sentence list through the letter-to-sound reader of tessivane-g2p over the
// pt-BR and pt-PT test voices: every word of every sentence has a reading, nothing is reported as
// an error, and the number readers take each voice's national forms.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "g2p_reader.h"
#include "support/g2p_checks.h"
#include "tool_support.h"

using namespace tessivane;

namespace {

// The Brazilian sentences, then the European ones after the "[pt-PT]" line.
void readSentences(std::vector<std::string> &brazilian, std::vector<std::string> &european) {
    std::ifstream in(TESSIVANE_TEST_DATA "/pt/sentences.txt");
    std::string line;
    std::vector<std::string> *list = &brazilian;
    while (std::getline(in, line)) {
        if (line == "[pt-PT]")
            list = &european;
        else if (!line.empty() && line[0] != '#')
            list->push_back(line);
    }
}

// The words of a reading, each followed by a blank; brackets and punctuation have none.
std::string joinedWords(const std::vector<tools::WordReading> &words) {
    std::string out;
    for (const tools::WordReading &w : words)
        if (!w.word.empty())
            out += w.word + " ";
    return out;
}

class PtG2pSentences : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        trace.verbosity = 0;
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
    }
    static void TearDownTestSuite() { TessivaneLibrary::terminate(); }
    static tools::StderrTrace trace;
};

tools::StderrTrace PtG2pSentences::trace;

TEST_F(PtG2pSentences, EverySentenceReadsThroughBothVoices) {
    std::vector<std::string> brazilian, european;
    readSentences(brazilian, european);
    ASSERT_GE(brazilian.size(), 100u);
    ASSERT_GE(european.size(), 20u);
    std::vector<std::string> all = brazilian;
    all.insert(all.end(), european.begin(), european.end());
    for (const char *voice : {"voice-BR.xml", "voice-PT.xml"}) {
        tools::G2pReader reader;
        ASSERT_EQ(
            reader.loadVoice((std::string(TESSIVANE_BUILD_DIR "/voices-test/pt/") + voice).c_str()),
            0)
            << voice;
        const int errorsBefore = trace.counts[TessivaneTrace::TRACE_ERROR];
        for (const std::string &sentence : all) {
            std::vector<tools::WordReading> words;
            EXPECT_EQ(reader.read(sentence, words), 0) << voice << ": " << sentence;
            size_t spoken = 0;
            for (const std::string &word : test::wordsWithoutReading(words, &spoken))
                ADD_FAILURE() << voice << ": no reading for '" << word << "' in " << sentence;
            EXPECT_GE(spoken, 3u) << voice << ": " << sentence;
        }
        EXPECT_EQ(trace.counts[TessivaneTrace::TRACE_ERROR], errorsBefore) << voice;
    }
}

// 2017 is "2 mil e dezessete" in Brazil and "2 mil e dezassete" in Portugal, the digit read
// "dois" by the lexicon, 16 "dezesseis" and "dezasseis".
TEST_F(PtG2pSentences, NumbersTakeTheVoicesNationalForms) {
    const struct {
        const char *voice, *words;
    } cases[] = {
        {"voice-BR.xml", "Em 2 mil e dezessete havia dezesseis alunos "},
        {"voice-PT.xml", "Em 2 mil e dezassete havia dezasseis alunos "},
    };
    for (const auto &c : cases) {
        tools::G2pReader reader;
        ASSERT_EQ(reader.loadVoice(
                      (std::string(TESSIVANE_BUILD_DIR "/voices-test/pt/") + c.voice).c_str()),
                  0);
        std::vector<tools::WordReading> words;
        ASSERT_EQ(reader.read("Em 2017 havia 16 alunos.", words), 0);
        EXPECT_EQ(joinedWords(words), c.words) << c.voice;
        EXPECT_TRUE(test::wordsWithoutReading(words).empty()) << c.voice;
    }
}

} // namespace
