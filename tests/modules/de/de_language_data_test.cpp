// The German language data read through the whole German text chain (cutter, morphology over
// the real two-level files, parser, prosody): the files load without an error line, the
// development list is scored against its hand-written references, sentences of ordinary text
// read completely, and the readings the number, title and unit readers give come out whole.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "g2p_reader.h"
#include "tool_support.h"

using namespace tessivane;

namespace {

// The share of the development list, in tenths of a percent, read exactly: it only rises.
constexpr int kFloorPermille = 916;

const std::string VOICE = std::string(TESSIVANE_TEST_DATA) + "/voices/de/voice-DE-text.xml";

struct Entry {
    std::string word, reference;
};

std::vector<Entry> readTable(const std::string &path) {
    std::vector<Entry> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return entries;
}

class GermanData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        trace.verbosity = 0;
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
        reader = new tools::G2pReader;
        loaded = reader->loadVoice(VOICE) == 0;
        loadErrors = trace.counts[TessivaneTrace::TRACE_ERROR];
    }
    static void TearDownTestSuite() {
        delete reader;
        reader = nullptr;
        TessivaneLibrary::terminate();
    }
    static std::string read(const std::string &text, std::vector<tools::WordReading> &words) {
        words.clear();
        EXPECT_EQ(reader->read(text, words), 0) << text;
        return tools::G2pReader::joinReadings(words);
    }
    static int errors() { return trace.counts[TessivaneTrace::TRACE_ERROR]; }
    static tools::StderrTrace trace;
    static tools::G2pReader *reader;
    static bool loaded;
    static int loadErrors;
};

tools::StderrTrace GermanData::trace;
tools::G2pReader *GermanData::reader = nullptr;
bool GermanData::loaded = false;
int GermanData::loadErrors = 0;

TEST_F(GermanData, TheFilesLoadWithoutAnErrorLine) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadErrors, 0);
}

TEST_F(GermanData, TheDevelopmentListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    std::vector<Entry> entries = readTable(TESSIVANE_TEST_DATA "/de/dev_words.tsv");
    ASSERT_GE(entries.size(), 1500u);
    int errorsBefore = errors();
    size_t right = 0, unread = 0, shown = 0;
    std::string failures;
    for (const Entry &e : entries) {
        std::vector<tools::WordReading> words;
        std::string reading = read(e.word, words);
        unread += reading.empty();
        if (reading == e.reference)
            ++right;
        else if (shown++ < 30)
            failures += "  " + e.word + "\t" + reading + "\t(reference " + e.reference + ")\n";
    }
    printf("German development list: %zu of %zu words read as their reference (%.1f %%)\n", right,
           entries.size(), 100.0 * right / entries.size());
    printf("first failures (word, reading, reference):\n%s", failures.c_str());
    EXPECT_GE(static_cast<int>(right * 1000 / entries.size()), kFloorPermille);
    EXPECT_EQ(unread, 0u) << "words without a reading";
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

// The reading of running text, as tessivane-g2p --text prints it: the ordinal is read in the
// dative after "am", and every word but the unstressed function words carries a stress.
TEST_F(GermanData, RunningTextReadsWithItsOrdinalAndStresses) {
    ASSERT_TRUE(loaded);
    std::vector<tools::WordReading> words;
    int errorsBefore = errors();
    std::string line = read("Am 3. Mai um 14:30 Uhr kostet die Fahrkarte 12,50\u20ac.", words);
    EXPECT_NE(line.find("d.\"r.\"^I.\"t.\"@.\"n.\""), std::string::npos) << line;
    const std::vector<std::string> unstressed = {"am", "um", "die"};
    for (const auto &w : words) {
        if (w.xsc.empty() || w.word.empty() || w.word == "(" || w.word == ")")
            continue;
        bool functionWord = false;
        for (const auto &u : unstressed)
            functionWord = functionWord || w.word == u || w.word == "Am";
        if (!functionWord) {
            EXPECT_NE(w.xsc.find('^'), std::string::npos) << w.word << " " << w.xsc;
        }
    }
    EXPECT_EQ(errors(), errorsBefore);
}

// Every sentence of the sentence list reads without an error trace and with a reading for
// every word; the table gives the whole reading of 40 of them.
TEST_F(GermanData, TheSentenceListReadsCompletely) {
    ASSERT_TRUE(loaded);
    std::ifstream in(TESSIVANE_TEST_DATA "/de/sentences.txt");
    std::string sentence;
    size_t sentences = 0;
    int errorsBefore = errors();
    while (std::getline(in, sentence)) {
        if (sentence.empty() || sentence[0] == '#')
            continue;
        ++sentences;
        std::vector<tools::WordReading> words;
        read(sentence, words);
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
        EXPECT_GT(read, 0u) << sentence;
    }
    EXPECT_GE(sentences, 100u);
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

// The development list is spelt as the German word list of Debian's wngerman (igerman98) spells
// it, read where the package installs it.
TEST(GermanWordList, TheDevelopmentListIsSpeltAsTheWordList) {
    std::ifstream dictionary("/usr/share/dict/ngerman");
    if (!dictionary)
        GTEST_SKIP() << "wngerman is not installed";
    std::set<std::string> known;
    std::string line;
    while (std::getline(dictionary, line))
        known.insert(line);
    size_t checked = 0;
    for (const Entry &e : readTable(TESSIVANE_TEST_DATA "/de/dev_words.tsv")) {
        // The list is lower case; the word list writes nouns with a capital.
        std::string capital = e.word;
        if (!capital.empty() && capital[0] >= 'a' && capital[0] <= 'z')
            capital[0] = static_cast<char>(capital[0] - 32);
        else if (capital.compare(0, 2, "\xC3\xA4") == 0 || capital.compare(0, 2, "\xC3\xB6") == 0 ||
                 capital.compare(0, 2, "\xC3\xBC") == 0)
            capital[1] = static_cast<char>(capital[1] - 32);
        EXPECT_TRUE(known.count(e.word) || known.count(capital)) << e.word;
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}

TEST_F(GermanData, SentencesReadAsTheirTable) {
    ASSERT_TRUE(loaded);
    std::vector<Entry> entries = readTable(TESSIVANE_TEST_DATA "/de/sentence_readings.tsv");
    ASSERT_GE(entries.size(), 40u);
    for (const Entry &e : entries) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(read(e.word, words), e.reference) << e.word;
    }
}

} // namespace
