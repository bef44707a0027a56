#pragma once
// Suites that read texts through one voice's letter-to-sound front end (tools/g2p_reader.h), as
// tessivane-g2p does, and the scores of the development lists they read (readWordTable).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "g2p_reader.h"
#include "support/test_util.h"
#include "tool_support.h"

namespace tessivane::test {

// The words of an installed word list (/usr/share/dict/...), one a line; empty when the package
// that installs it is not there.
inline std::set<std::string> readWordList(const std::string &path) {
    std::set<std::string> known;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        known.insert(line);
    return known;
}

// The lines of a file that are neither empty nor comments ("#").
inline std::vector<std::string> readDataLines(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

// The library opened with a quiet trace and the voice at VoicePath loaded once for the suite;
// `loadErrors` counts the error lines of that load.
template <const char *VoicePath> class G2pSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        trace.verbosity = 0;
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
        reader = new tools::G2pReader;
        loaded = reader->loadVoice(VoicePath) == 0;
        loadErrors = errors();
    }
    static void TearDownTestSuite() {
        delete reader;
        reader = nullptr;
        TessivaneLibrary::terminate();
    }
    // The readings of a text joined as tessivane-g2p prints them; its words in `words`.
    static std::string read(const std::string &text, std::vector<tools::WordReading> &words) {
        words.clear();
        EXPECT_EQ(reader->read(text, words), 0) << text;
        return tools::G2pReader::joinReadings(words);
    }
    static int errors() { return trace.counts[TessivaneTrace::TRACE_ERROR]; }

    inline static tools::StderrTrace trace;
    inline static tools::G2pReader *reader = nullptr;
    inline static bool loaded = false;
    inline static int loadErrors = 0;
};

// How a list read: the words read as their reference, those with no reading at all, and the
// first failures as "  word<TAB>reading<TAB>(reference ...)" lines.
struct ListScore {
    size_t right = 0, unread = 0, words = 0;
    std::string failures;
    int permille() const { return words ? static_cast<int>(right * 1000 / words) : 0; }
};

// Reads each word of the list alone; `same(reading, reference)` says whether it is right.
template <class Same>
ListScore scoreList(tools::G2pReader &reader, const std::vector<WordRow> &entries, Same same,
                    size_t shown = 30) {
    ListScore score;
    size_t failed = 0;
    for (const WordRow &e : entries) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader.read(e.word, words), 0) << e.word;
        const std::string reading = tools::G2pReader::joinReadings(words);
        score.unread += reading.empty();
        if (same(reading, e.reference))
            ++score.right;
        else if (failed++ < shown)
            score.failures +=
                "  " + e.word + "\t" + reading + "\t(reference " + e.reference + ")\n";
    }
    score.words = entries.size();
    return score;
}

// A reading's first alternative (up to ";"), with the first branch of each "<...+...>" group
// and without the marks in `dropped` (secondary stresses, domain ends and the like: bytes of the
// voice's alphabet, found as such or in UTF-8): what the development lists of languages with
// alternatives and optional marks are scored on.
inline std::string firstAlternativeWithout(const std::string &reading, const char *dropped) {
    const std::string first = reading.substr(0, reading.find(';'));
    const std::string drop = dropped;
    std::string out;
    int depth = 0;
    bool skipping = false;
    for (size_t i = 0; i < first.size(); ++i) {
        const char c = first[i];
        // The reader shows a transcription in UTF-8: a mark of the voice's single-byte alphabet
        // from 0xA0 to 0xBF (the domain mark 0xB0, say) comes as 0xC2 and that byte.
        if (c == '\xC2' && i + 1 < first.size() && (first[i + 1] & 0xE0) == 0xA0 &&
            drop.find(first[i + 1]) != std::string::npos) {
            ++i;
            continue;
        }
        if (c == '<') {
            ++depth;
            skipping = false;
        } else if (c == '>') {
            depth -= depth > 0;
            skipping = false;
        } else if (c == '+' && depth > 0) {
            skipping = true;
        } else if (!skipping && drop.find(c) == std::string::npos) {
            out += c;
        }
    }
    return out;
}

inline bool sameReading(const std::string &reading, const std::string &reference) {
    return reading == reference;
}

// Prints "<language> development list: R of N words read as their reference (P %)" and the
// failures shown, then expects the floor (in tenths of a percent) and a reading for every word.
inline void expectListScore(const ListScore &score, const char *language, int floorPermille) {
    printf("%s development list: %zu of %zu words read as their reference (%.1f %%)\n", language,
           score.right, score.words, score.words ? 100.0 * score.right / score.words : 0.0);
    printf("first failures (word, reading, reference):\n%s", score.failures.c_str());
    EXPECT_GE(score.permille(), floorPermille);
    EXPECT_EQ(score.unread, 0u) << "words without a reading";
}

} // namespace tessivane::test
