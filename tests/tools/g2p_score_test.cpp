// Scores the French development list through the chain of the French test voice: every word
// is read as one utterance and its reading compared, phoneme for phoneme, with its reference.
// Only phonemes count: the marks of the transcription notation (liaison parts in parentheses,
// alternatives, the boundary mark "'") are dropped, and so is the optional vowel E, which the
// chain's rewriting keeps or drops by context. The reached figure is held as a floor.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "g2p_reader.h"
#include "tool_support.h"

using namespace tessivane;

namespace {

// The share of the list, in tenths of a percent, read exactly: it only rises.
constexpr int kFloorPermille = 999;
// The test list's share as it was first measured; the rules are never tuned to raise it.
constexpr int kTestListFloorPermille = 1000;

// The phonemes of a transcription in the French alphabet: a symbol is two letters and a double
// quote, or one letter; a liaison part in parentheses is not said in a word read alone.
std::vector<std::string> phonemes(const std::string &text) {
    std::vector<std::string> out;
    int depth = 0;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '(' || c == ')') {
            depth += c == '(' ? 1 : -1;
            ++i;
            continue;
        }
        std::string symbol;
        if (i + 2 < text.size() && text[i + 2] == '"') {
            symbol = text.substr(i, 2);
            i += 3;
        } else {
            symbol = std::string(1, c);
            ++i;
        }
        if (depth > 0 || symbol == "E" || !(symbol[0] >= 'A' && symbol[0] <= 'Z'))
            continue;
        out.push_back(symbol);
    }
    return out;
}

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
        if (tab == std::string::npos)
            continue;
        entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return entries;
}

class G2pScore : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        trace.verbosity = 0;
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
        reader = new tools::G2pReader;
        loaded = reader->loadVoice(TESSIVANE_BUILD_DIR "/voices-test/fr/voice-full.xml") == 0;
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

tools::StderrTrace G2pScore::trace;
tools::G2pReader *G2pScore::reader = nullptr;
bool G2pScore::loaded = false;

TEST(G2pPhonemes, MarksAndTheOptionalVowelAreDropped) {
    using V = std::vector<std::string>;
    EXPECT_EQ(phonemes("CH\"A(T)"), (V{"CH", "A"}));
    EXPECT_EQ(phonemes("AN\"TI'SEI\"PTIKE"), (V{"AN", "T", "I", "S", "EI", "P", "T", "I", "K"}));
    EXPECT_EQ(phonemes("SIS(-Z/-)"), (V{"S", "I", "S"}));
    EXPECT_EQ(phonemes("LEI\" ZAN\"FAN\""), (V{"L", "EI", "Z", "AN", "F", "AN"}));
    EXPECT_EQ(phonemes(""), V{});
}

// Reads every word of a list; the share read as its reference, in tenths of a percent.
struct ListScore {
    size_t right = 0, unread = 0, words = 0;
    std::string failures; // the first 30
    int permille() const { return words ? static_cast<int>(right * 1000 / words) : 0; }
};

ListScore scoreList(tools::G2pReader &reader, const std::vector<Entry> &entries) {
    ListScore score;
    int shown = 0;
    for (const Entry &e : entries) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader.read(e.word, words), 0) << e.word;
        std::string reading = tools::G2pReader::joinReadings(words);
        score.unread += reading.empty();
        if (phonemes(reading) == phonemes(e.reference)) {
            ++score.right;
        } else if (shown < 30) {
            ++shown;
            score.failures +=
                "  " + e.word + "\t" + reading + "\t(reference " + e.reference + ")\n";
        }
    }
    score.words = entries.size();
    return score;
}

TEST_F(G2pScore, TheDevelopmentListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    std::vector<Entry> entries = readList(TESSIVANE_TEST_DATA "/fr/dev_words.tsv");
    ASSERT_GE(entries.size(), 3000u);
    int errorsBefore = trace.counts[TessivaneTrace::TRACE_ERROR];
    ListScore score = scoreList(*reader, entries);
    printf("French development list: %zu of %zu words read as their reference (%.1f %%)\n",
           score.right, score.words, 100.0 * score.right / score.words);
    printf("first failures (word, reading, reference):\n%s", score.failures.c_str());
    EXPECT_GE(score.permille(), kFloorPermille);
    EXPECT_EQ(score.unread, 0u) << "words without a reading";
    EXPECT_EQ(trace.counts[TessivaneTrace::TRACE_ERROR], errorsBefore) << "error traces";
}

// The test list, never tuned on, measures what the rules do with words they were not fitted to.
TEST_F(G2pScore, TheTestListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    std::vector<Entry> entries = readList(TESSIVANE_TEST_DATA "/fr/test_words.tsv");
    ASSERT_GE(entries.size(), 100u);
    ListScore score = scoreList(*reader, entries);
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
    int errorsBefore = trace.counts[TessivaneTrace::TRACE_ERROR];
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
    EXPECT_EQ(trace.counts[TessivaneTrace::TRACE_ERROR], errorsBefore);
}

} // namespace
