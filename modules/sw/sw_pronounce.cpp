#include "modules/sw/sw_pronounce.h"

#include <cstring>

namespace tessivane {

// The number of "$Revision: 27352 $", with its blank and dollar sign.
const char swahiliPronounceTestRevision[] = "27352 $";

namespace {

// The 58 vowel letters in cp1252.
constexpr char VOWELS[] = "a\xE0\xE1\xE4\xE2\xE5"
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
static_assert(sizeof(VOWELS) - 1 == 58);

} // namespace

int swHasVowelLetter(const char *text, size_t length, const char *, const TagSet &) {
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != 0 && std::memchr(VOWELS, text[i], sizeof(VOWELS) - 1) &&
            (i + 1 == length || text[i + 1] != '.'))
            return 1;
    }
    return 0;
}

} // namespace tessivane
