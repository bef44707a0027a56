#include "modules/polyglot/vowel_letter.h"

#include <cstring>

#include "modules/polyglot/tagset.h"

namespace tessivane {

int cp1252HasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet) {
    if (tags && tagSet.matchList("N.e..", tags) == 1 && tagSet.matchList("N.c../N.n..", tags) != 1)
        return 0;
    static const char vowels[] = "a\xE0\xE1\xE4\xE2\xE5"
                                 "e\xE8\xE9\xEB\xEA"
                                 "i\xEC\xED\xEF\xEE"
                                 "o\xF2\xF3\xF6\xF4"
                                 "u\xF9\xFA\xFC\xFB"
                                 "y\xE6\x9C"
                                 "A\xC0\xC1\xC4\xC2\xC5"
                                 "E\xC8\xC9\xCB\xCA"
                                 "I\xCC\xCD\xCF\xCE"
                                 "O\xD2\xD3\xD6\xD4"
                                 "U\xD9\xDA\xDC\xDB"
                                 "Y\xC6\x8C";
    for (size_t k = 0; k < length; k++)
        if (text[k] && std::strchr(vowels, text[k]) && (k + 1 == length || text[k + 1] != '.'))
            return 1;
    return 0;
}

} // namespace tessivane
