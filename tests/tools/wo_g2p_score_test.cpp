// Scores the Wolof development list through the Wolof text chain of the test voice: every word
// is read as one utterance and its reading compared with its reference, symbol for symbol (each
// Wolof phoneme is one byte, the long mark ":" among them). The reached figure is held as a
// floor.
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

// The share of the list, in tenths of a percent, read exactly: it only rises.
constexpr int kFloorPermille = 970;

struct Entry {
    std::string word, reference;
};

std::vector<Entry> readList(const std::string &path) {
    std::vector<Entry> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t tab = line.find('\t');
        if (tab != std::string::npos)
            entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return entries;
}

class WoG2pScore : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        trace.verbosity = 0;
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
        reader = new tools::G2pReader;
        loaded = reader->loadVoice(TESSIVANE_BUILD_DIR "/voices-test/wo/voice-WO-text.xml") == 0;
    }
    static void TearDownTestSuite() {
        delete reader;
        reader = nullptr;
        TessivaneLibrary::terminate();
    }
    static tools::StderrTrace trace;
    static tools::G2pReader *reader;
    static bool loaded;
};

tools::StderrTrace WoG2pScore::trace;
tools::G2pReader *WoG2pScore::reader = nullptr;
bool WoG2pScore::loaded = false;

TEST_F(WoG2pScore, TheDevelopmentListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    std::vector<Entry> entries = readList(TESSIVANE_TEST_DATA "/wo/dev_words.tsv");
    ASSERT_GE(entries.size(), 300u);
    int errorsBefore = trace.counts[TessivaneTrace::TRACE_ERROR];
    size_t right = 0, unread = 0;
    std::string failures;
    for (const Entry &e : entries) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader->read(e.word, words), 0) << e.word;
        std::string reading = tools::G2pReader::joinReadings(words);
        unread += reading.empty();
        if (reading == e.reference)
            ++right;
        else
            failures += "  " + e.word + "\t" + reading + "\t(reference " + e.reference + ")\n";
    }
    printf("Wolof development list: %zu of %zu words read as their reference (%.1f %%)\n", right,
           entries.size(), 100.0 * right / entries.size());
    printf("failures (word, reading, reference):\n%s", failures.c_str());
    EXPECT_GE(static_cast<int>(right * 1000 / entries.size()), kFloorPermille);
    EXPECT_EQ(unread, 0u) << "words without a reading";
    EXPECT_EQ(trace.counts[TessivaneTrace::TRACE_ERROR], errorsBefore) << "error traces";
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
    int errorsBefore = trace.counts[TessivaneTrace::TRACE_ERROR];
    for (const char *sentence : sentences) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader->read(sentence, words), 0) << sentence;
        size_t read = 0;
        for (const std::string &word : test::wordsWithoutReading(words, &read))
            ADD_FAILURE() << "no reading for '" << word << "' in " << sentence;
        EXPECT_GE(read, 5u) << sentence;
    }
    EXPECT_EQ(trace.counts[TessivaneTrace::TRACE_ERROR], errorsBefore);
}

} // namespace
