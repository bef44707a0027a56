#pragma once
// What the tests of the languages' tag guesses share: one guess over a framed word, the check
// that an unframed buffer is left alone, and the groups of a tag scanner run one by one.
#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/tagset.h"

namespace tessivane::test {

// The form every language's tag guess (xx_runTagScanner) has.
using TagGuess = void (*)(char *word, size_t length, std::string *outText, size_t *outSize,
                          const TagSet *tagSet, int trace, Reporter *module);

// A word framed as the scanners read it: the word, a newline and two NULs.
inline std::vector<char> framedWord(const std::string &word) {
    std::vector<char> buffer(word.begin(), word.end());
    buffer.push_back('\n');
    buffer.push_back(0);
    buffer.push_back(0);
    return buffer;
}

// The tags the guess gives the word, "-" for none. Checks the size it reports and that the
// buffer is left as it was: the whole frame, or only the word's bytes when wordOnly.
inline std::string guessTags(TagGuess guess, const std::string &word, const TagSet &tagSet,
                             Reporter &module, int trace = 0, bool wordOnly = false) {
    std::vector<char> buffer = framedWord(word);
    std::string out = "unset";
    size_t size = 99;
    guess(buffer.data(), word.size(), &out, &size, &tagSet, trace, &module);
    EXPECT_EQ(size, out.empty() ? 0u : out.size() + 1) << word;
    if (wordOnly)
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + word.size()), word);
    else
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), word + std::string("\n\0\0", 3));
    return out.empty() ? "-" : out;
}

// A buffer without its two NULs leaves the guess's text and size untouched.
inline void expectUnframedBufferLeftAlone(TagGuess guess, const std::string &word,
                                          const TagSet &tagSet, Reporter &module) {
    std::string buffer = word + "\nxx";
    std::string out = "unset";
    size_t size = 7;
    guess(buffer.data(), word.size(), &out, &size, &tagSet, 0, &module);
    EXPECT_EQ(out, "unset");
    EXPECT_EQ(size, 7u);
}

// The results the groups give for the word, scanned one after another over one scanner rewound
// to the word's start in the start-of-line state after each scan; checks the frame is left as it
// was.
template <class Traits>
std::vector<int> scanTagGroups(const std::string &word, const std::vector<int> &groups,
                               Reporter &module, int verbose = 0) {
    std::vector<char> buffer = framedWord(word);
    TagScannerContext context{verbose, &module, 0};
    ScannerRun<Traits> run(&context);
    EXPECT_TRUE(run.scan(buffer.data(), buffer.size()));
    std::vector<int> out;
    for (int g : groups) {
        context.group = g;
        out.push_back(run.lex());
        run.rewind(true);
    }
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), word + std::string("\n\0\0", 3));
    return out;
}

} // namespace tessivane::test
