#pragma once
// Checks of what the letter-to-sound front end's reader (tools/g2p_reader.h) gives for a text.
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "g2p_reader.h"
#include "support/test_util.h"
#include "tool_support.h"

namespace tessivane::test {

// The words holding a letter or a digit (any byte from 0x80 counts as a letter) that have no
// reading; punctuation and brackets need none.
inline std::vector<std::string> wordsWithoutReading(const std::vector<tools::WordReading> &words,
                                                    size_t *spoken = nullptr) {
    std::vector<std::string> out;
    size_t count = 0;
    for (const tools::WordReading &w : words) {
        bool letterOrDigit = false;
        for (unsigned char c : w.word)
            letterOrDigit = letterOrDigit || c >= 0x80 || (c >= '0' && c <= '9') ||
                            ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
        if (!letterOrDigit)
            continue;
        ++count;
        if (w.xsc.empty())
            out.push_back(w.word);
    }
    if (spoken)
        *spoken = count;
    return out;
}

// The words of an installed spelling list (one a line); empty when it is not installed.
inline std::set<std::string> spellingList(const std::string &path) {
    std::set<std::string> known;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        known.insert(line);
    return known;
}

// A test suite that reads texts through one voice's chain: the library initialised for the suite
// with a trace that counts messages, and one reader over the voice Voice::path() names.
template <class Voice> class G2pVoiceSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        trace.verbosity = 0;
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
        reader = new tools::G2pReader;
        loaded = reader->loadVoice(Voice::path()) == 0;
        loadErrors = errors();
    }
    static void TearDownTestSuite() {
        delete reader;
        reader = nullptr;
        TessivaneLibrary::terminate();
    }
    // The words of the text with their readings, and the readings joined by blanks.
    static std::string read(const std::string &text, std::vector<tools::WordReading> &words) {
        words.clear();
        EXPECT_EQ(reader->read(text, words), 0) << text;
        return tools::G2pReader::joinReadings(words);
    }
    static int errors() { return trace.counts[TessivaneTrace::TRACE_ERROR]; }
    // How many words of the list read as their references once both are scored (Scored: the
    // reading to what counts of it), how many have no reading, and the first failures.
    struct ListScore {
        size_t right = 0, unread = 0;
        std::string failures;
    };
    template <class Scored>
    static ListScore scoreList(const std::vector<WordRow> &rows, Scored scored, size_t shown = 60) {
        ListScore out;
        for (const WordRow &row : rows) {
            std::vector<tools::WordReading> words;
            const std::string reading = read(row.word, words);
            out.unread += reading.empty();
            if (scored(reading) == scored(row.reference))
                ++out.right;
            else if (shown > 0 && shown--)
                out.failures +=
                    "  " + row.word + "\t" + reading + "\t(reference " + row.reference + ")\n";
        }
        return out;
    }
    static inline tools::StderrTrace trace;
    static inline tools::G2pReader *reader = nullptr;
    static inline bool loaded = false;
    static inline int loadErrors = 0;
};

} // namespace tessivane::test
