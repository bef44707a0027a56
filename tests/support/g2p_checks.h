#pragma once
// Checks of what the letter-to-sound front end's reader (tools/g2p_reader.h) gives for a text.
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

} // namespace tessivane::test
