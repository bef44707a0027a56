#pragma once
// The phonemes of a French transcription, as the development lists are scored on them.
#include <string>
#include <vector>

namespace tessivane::test {

// The phonemes of a transcription in the French alphabet: a symbol is two letters and a double
// quote, or one letter. A liaison part in parentheses is not said in a word read alone; the
// marks of the notation (alternatives, the boundary mark "'", blanks between words) and the
// optional vowel E are dropped.
inline std::vector<std::string> frPhonemes(const std::string &text) {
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

} // namespace tessivane::test
