// The Dutch text chain read as tessivane-g2p reads it, over the test voice of the whole chain:
// the development list is scored against its hand-written references, and sentences of ordinary
// text with numbers, dates, times and amounts read completely without an error trace.
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "g2p_reader.h"
#include "tool_support.h"

using namespace tessivane;

namespace {

// The share of the development list, in tenths of a percent, read as its reference: it only
// rises.
constexpr int kFloorPermille = 857;

const std::string VOICE = std::string(TESSIVANE_BUILD_DIR) + "/voices-test/nl/voice-NL-text.xml";

// What a reading is scored on: its phonemes. The marks (syllables, stresses, the length before
// r) are dropped, as are what the chain's rewriting adds or drops by context: the glottal stop
// before a vowel and the n of a final -en. A two-letter symbol keeps its closing double quote,
// so EU" never reads as E and U.
std::string scored(const std::string &reading) {
    std::string out;
    for (char c : reading)
        if (c != '.' && c != ',' && c != ':' && c != '\'' && c != '%')
            out += c;
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "@n") == 0)
        out.pop_back();
    return out;
}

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
        if (tab != std::string::npos)
            entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return entries;
}

// Debian's wdutch word list, where the package installs it; empty when it is not installed.
std::set<std::string> wordList() {
    std::set<std::string> known;
    std::ifstream dictionary("/usr/share/dict/dutch");
    std::string line;
    while (std::getline(dictionary, line))
        known.insert(line);
    return known;
}

class DutchData : public ::testing::Test {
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

tools::StderrTrace DutchData::trace;
tools::G2pReader *DutchData::reader = nullptr;
bool DutchData::loaded = false;
int DutchData::loadErrors = 0;

TEST(DutchScoring, MarksAndTheContextualSoundsAreDropped) {
    const struct {
        const char *reading, *scored;
    } cases[] = {
        {"b@.lA'NG\".rEjk", "b@lANG\"rEjk"},
        {"dri,kwA'rt", "drikwArt"},
        {"dEU\":'r", "dEU\"r"},
        {"ma'.k@n", "mak@"},
        {"%o'.X@n", "oX@"},
        {"X@.ko'.m@n.de", "X@kom@nde"}, // only a final n goes
        {"@n", "@"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scored(c.reading), c.scored) << c.reading;
}

TEST_F(DutchData, TheVoiceLoadsWithoutAnErrorLine) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadErrors, 0);
}

TEST_F(DutchData, TheDevelopmentListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    const std::vector<Entry> entries = readTable(TESSIVANE_TEST_DATA "/nl/dev_words.tsv");
    ASSERT_GE(entries.size(), 1000u);
    const int errorsBefore = errors();
    size_t right = 0, unread = 0, shown = 0;
    std::string failures;
    for (const Entry &e : entries) {
        std::vector<tools::WordReading> words;
        const std::string reading = read(e.word, words);
        unread += reading.empty();
        if (scored(reading) == scored(e.reference))
            ++right;
        else if (shown++ < 40)
            failures += "  " + e.word + "\t" + reading + "\t(reference " + e.reference + ")\n";
    }
    printf("Dutch development list: %zu of %zu words read as their reference (%.1f %%)\n", right,
           entries.size(), 100.0 * right / entries.size());
    printf("first failures (word, reading, reference):\n%s", failures.c_str());
    EXPECT_GE(static_cast<int>(right * 1000 / entries.size()), kFloorPermille);
    EXPECT_EQ(unread, 0u) << "words without a reading";
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

TEST(DutchWordList, TheDevelopmentListIsSpeltAsTheWordList) {
    const std::set<std::string> known = wordList();
    if (known.empty())
        GTEST_SKIP() << "wdutch is not installed";
    std::set<std::string> seen;
    for (const Entry &e : readTable(TESSIVANE_TEST_DATA "/nl/dev_words.tsv")) {
        EXPECT_TRUE(known.count(e.word)) << e.word;
        EXPECT_TRUE(seen.insert(e.word).second) << e.word << " twice";
    }
    EXPECT_GE(seen.size(), 1000u);
}

// Ordinary sentences with numbers, dates, times and amounts: every word has a reading, and
// nothing is reported as an error.
TEST_F(DutchData, SentencesWithNumbersReadCompletely) {
    ASSERT_TRUE(loaded);
    const char *const sentences[] = {
        "Op 25 december 2016 om 14:30 uur kwam de trein aan.",
        "De vergadering begint op maandag 3 april om 9.15 uur in zaal 12.",
        "Het kaartje kost 12,50 euro en de reis duurt 2 uur.",
        "In 2015 woonden er 17 miljoen mensen in Nederland.",
        "Hij betaalde 1.250 euro voor een nieuwe fiets met 21 versnellingen.",
        "Op 1 januari werd de prijs met 3,5 procent verhoogd.",
        "De winkel is geopend van 8:00 tot 18:00 uur, behalve op zondag.",
        "Zij heeft 3 kinderen, 2 katten en een hond van 12 jaar oud.",
    };
    const int errorsBefore = errors();
    for (const char *sentence : sentences) {
        std::vector<tools::WordReading> words;
        read(sentence, words);
        size_t withLetters = 0;
        for (const auto &w : words) {
            bool hasLetter = false;
            for (unsigned char c : w.word)
                hasLetter = hasLetter || c >= 0x80 || std::isalpha(c);
            if (!hasLetter)
                continue;
            ++withLetters;
            EXPECT_FALSE(w.xsc.empty()) << "no reading for '" << w.word << "' in " << sentence;
        }
        EXPECT_GE(withLetters, 8u) << sentence;
    }
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

} // namespace
