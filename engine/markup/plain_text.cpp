#include "engine/markup/plain_text.h"

namespace tessivane {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
bool isSpace(char c) {
    return isBlank(c) || c == '\n';
}

// Length of the paragraph break starting at the line break at `i`, or 0.
size_t paragraphBreak(std::string_view text, size_t i) {
    size_t j = i + 1;
    while (j < text.size() && isBlank(text[j]))
        j++;
    if (j >= text.size() || text[j] != '\n')
        return 0;
    size_t end = j + 1;
    while (end < text.size() && isSpace(text[end]))
        end++;
    return end - i;
}

} // namespace

void splitPlainText(std::string_view text, size_t limit, bool utf8,
                    std::vector<std::string_view> &pieces) {
    if (limit < 8)
        limit = 8;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            size_t length = paragraphBreak(text, i);
            if (length && i + length - start <= limit) {
                i += length;
                pieces.push_back(text.substr(start, i - start));
                start = i;
                continue;
            }
        }
        if (i - start + 1 > limit) {
            size_t cut = i;
            size_t space = text.find_last_of(" \t\r\n", i - 1);
            if (space != std::string_view::npos && space >= start && space + 1 > start + limit / 2)
                cut = space + 1;
            else if (utf8)
                while (cut > start + 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                    cut--;
            pieces.push_back(text.substr(start, cut - start));
            start = cut;
            i = cut;
            continue;
        }
        i++;
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
}

} // namespace tessivane
