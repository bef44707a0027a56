#pragma once
// The pieces a language's data tests share when they read through the letter-to-sound front
// end's reader (tools/g2p_reader.h): word tables and plain lists read from files, a spelling
// list, and a fixture that loads one voice for a whole test suite and counts its error traces.
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "g2p_reader.h"
#include "tool_support.h"

namespace tessivane::test {

struct WordEntry {
    std::string word, reference;
};

// The "word<TAB>reference" lines of a file; empty lines and "#" comments are skipped.
inline std::vector<WordEntry> readWordTable(const std::string &path) {
    std::vector<WordEntry> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return entries;
}

// The lines of a file that are neither empty nor comments.
inline std::vector<std::string> readDataLines(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

// The words of a spelling list, one a line (a Debian word list); empty when it is not installed.
inline std::set<std::string> readSpellingList(const std::string &path) {
    std::set<std::string> known;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        known.insert(line);
    return known;
}

// Loads Voice::path() once for the suite; read() gives the words of a text and their readings
// joined by blanks as tessivane-g2p prints them.
template <class Voice> class G2pVoiceData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        trace.verbosity = 0;
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
        reader = new tools::G2pReader;
        loaded = reader->loadVoice(Voice::path()) == 0;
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
    static inline tools::StderrTrace trace;
    static inline tools::G2pReader *reader = nullptr;
    static inline bool loaded = false;
    static inline int loadErrors = 0;
};

} // namespace tessivane::test
