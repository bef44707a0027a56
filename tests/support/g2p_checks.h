#pragma once
// Checks of what the letter-to-sound front end's reader (tools/g2p_reader.h) gives for a text.
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "g2p_reader.h"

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

// A word list of "word<TAB>reference" rows; blank lines and lines opening with '#' are skipped.
struct G2pEntry {
    std::string word, reference;
};

inline std::vector<G2pEntry> readG2pList(const std::string &path) {
    std::vector<G2pEntry> entries;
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

// The words of an installed spelling list (one a line); empty when it is not installed.
inline std::set<std::string> spellingList(const std::string &path) {
    std::set<std::string> known;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        known.insert(line);
    return known;
}

} // namespace tessivane::test
