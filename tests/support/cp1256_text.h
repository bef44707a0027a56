#pragma once
// Arabic test texts: UTF-8 literals written as code page 1256 bytes in the order the Arabic
// modules store them (a mark after its letter, a shadda before the vowel mark it carries).
#include <cstdint>
#include <string>

#include <tessivane/io.h>

#include "kernel/text/charset.h"

namespace tessivane::test {

// The cp1256 bytes of utf8. A vowel mark or tanween directly followed by a shadda is written
// after it (كُنَّ gives DF F5 E4 F8 F3). A character the code page lacks, or a broken sequence,
// becomes '?', which no test text holds.
inline std::string cp1256(const std::string &utf8) {
    const Charset &charset = charsetTable[TESSIVANE_CP1256 - 1];
    constexpr char SHADDA = '\xF8';
    auto isVowelMark = [](char b) {
        const auto u = static_cast<uint8_t>(b);
        return (u >= 0xF0 && u <= 0xF3) || u == 0xF5 || u == 0xF6;
    };
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t code = 0;
        const int n = utf8Decode(utf8.data() + i, utf8.size() - i, &code);
        if (n <= 0) {
            out += '?';
            i++;
            continue;
        }
        i += static_cast<size_t>(n);
        const uint8_t b = code < 0x80 ? static_cast<uint8_t>(code) : charset.unicodeToChar(code);
        const char c = b ? static_cast<char>(b) : '?';
        if (c == SHADDA && !out.empty() && isVowelMark(out.back()))
            out.insert(out.size() - 1, 1, SHADDA);
        else
            out += c;
    }
    return out;
}

} // namespace tessivane::test
