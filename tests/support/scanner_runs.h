#pragma once
// What the tests of the languages' morphology and letter-to-sound drivers share: a driver's
// finds over a word as (code, position, length), and one transcription with its rule record.
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/polyglot/lexique_morph.h"

namespace tessivane {
class TagSet;
}

namespace tessivane::test {

struct MorphFind {
    int code, position, length;
    bool operator==(const MorphFind &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const MorphFind &f) {
    return out << "{" << f.code << " @" << f.position << " +" << f.length << "}";
}

// The form of the languages' morphology drivers (xx_runMorphScanner).
using MorphDriver = int (*)(char *word, size_t length, LexResultList &list);

// The finds of the driver over the word (followed by its newline and two NULs), codes counted
// from table; checks the driver's result is 0 and the buffer comes back as it was.
inline std::vector<MorphFind> morphFinds(MorphDriver driver, const MorphRule *table,
                                         const std::string &word) {
    std::string buffer = word + std::string("\n\0\0", 3);
    const std::string before = buffer;
    LexResultList list;
    list.table = table;
    EXPECT_EQ(driver(buffer.data(), word.size(), list), 0) << word;
    EXPECT_EQ(buffer, before) << word;
    std::vector<MorphFind> found;
    for (const LexResult &r : list.results)
        found.push_back(
            {static_cast<int>(r.record - table), r.position, static_cast<int>(r.length)});
    return found;
}

// The form of the languages' letter-to-sound drivers (xx_runTransScanner).
using TransDriver = void (*)(char *word, size_t length, char **outText, size_t *outLength,
                             uint16_t *rules, const char *tags, const TagSet *tagSet, int traceFlag,
                             Reporter *module);

struct Transcription {
    bool written = false; // a text was handed back
    std::string text;
    size_t size = 99;
    std::vector<uint16_t> rules; // the rule recorded at each byte, 0xFFFF where none
};

// The bytes as given (framed where the case needs it) with their two NULs through the driver;
// the buffer must come back as it was.
inline Transcription transcribe(TransDriver driver, const std::string &bytes,
                                Reporter *module = nullptr, int trace = 0) {
    std::string input = bytes + std::string(2, '\0');
    const std::string before = input;
    Transcription t;
    t.rules.assign(bytes.size(), 0xFFFF);
    char *text = nullptr;
    driver(input.data(), bytes.size(), &text, &t.size, t.rules.data(), nullptr, nullptr, trace,
           module);
    if (text) {
        t.written = true;
        t.text = text;
        delete[] text;
    }
    EXPECT_EQ(input, before);
    return t;
}

} // namespace tessivane::test
