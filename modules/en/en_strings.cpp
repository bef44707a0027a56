/*
 * Splits text into token lists held in two heap blocks, the pointer array and one shared copy of
 * the text, and offers ASCII lowering and short digit conversion.
 */
#include "modules/en/en_strings.h"

#include <cstring>

namespace tessivane {

void freeTokenList(char **list) {
    if (!list)
        return;
    std::free(list[0]);
    std::free(list);
}

TokenList splitTokens(const char *text, const char *separators) {
    auto empty = []() {
        auto **list = static_cast<char **>(std::calloc(1, sizeof(char *)));
        return TokenList(list);
    };
    if (!text)
        return empty();
    // Without leading separators the first piece starts at the copy's first byte, the address
    // freeTokenList must hand to free().
    text += std::strspn(text, separators);
    size_t count = 0;
    for (const char *p = text; *p;) {
        size_t n = std::strcspn(p, separators);
        if (n > 0)
            count++;
        p += n;
        p += std::strspn(p, separators);
    }
    if (count == 0)
        return empty();
    char *copy = strdup(text);
    if (!copy)
        return nullptr;
    // The extra zeroed element is the terminator.
    auto **list = static_cast<char **>(std::calloc(count + 1, sizeof(char *)));
    if (!list) {
        std::free(copy);
        return nullptr;
    }
    size_t i = 0;
    for (char *p = copy; *p;) {
        size_t n = std::strcspn(p, separators);
        list[i++] = p;
        p += n;
        // Measured before the NUL is written, since strspn would stop at once on it.
        size_t gap = std::strspn(p, separators);
        if (gap > 0)
            *p = '\0';
        p += gap;
    }
    return TokenList(list);
}

void lowerCaseInPlace(char *text) {
    for (; *text; text++)
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text - 'A' + 'a');
}

// The characters are not checked to be digits; "42" with n = 2 gives 4 * 10 + 2.
int digitsValue(const char *text, int n) {
    if (!text)
        return 0;
    switch (n) {
    case 1:
        return text[0] - '0';
    case 2:
        return (text[0] - '0') * 10 + (text[1] - '0');
    case 3:
        return (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
    default:
        return 0;
    }
}

} // namespace tessivane
