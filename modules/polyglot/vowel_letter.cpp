/*
 * Looks for a vowel that is not directly followed by a period, so that "a.m." fails while "U.S.A"
 * passes on its last letter. The single-byte tests compare raw bytes with a NUL-ended set, after
 * an optional check of the word's tags. The UTF-8 test decodes each character and reduces it to a
 * cp1252 base letter before a similar comparison.
 */
#include "modules/polyglot/vowel_letter.h"

#include <cstdint>
#include <cstring>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

// The literals are split because a hex escape takes in every hex digit after it: "\xE5e" would be
// read as one escape.
const char cp1252VowelLetters[] = "a\xE0\xE1\xE4\xE2\xE5"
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
// 29 letters in each case; the subtraction drops the closing NUL.
static_assert(sizeof cp1252VowelLetters - 1 == 58);

int hasVowelLetterOf(const char *text, size_t length, const char *vowels) {
    // strchr also finds the set's own terminator, so without the text[k] test a NUL byte would
    // count as a vowel.
    for (size_t k = 0; k < length; k++)
        if (text[k] && std::strchr(vowels, text[k]) && (k + 1 == length || text[k + 1] != '.'))
            return 1;
    return 0;
}

int properNounOrVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet,
                            const char *properNoun, const char *otherNouns, const char *vowels) {
    // Null tags, or tags matching both lists, leave the decision to the letters.
    if (tags && tagSet.matchList(properNoun, tags) == 1 && tagSet.matchList(otherNouns, tags) != 1)
        return 0;
    return hasVowelLetterOf(text, length, vowels);
}

int cp1252HasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet) {
    return properNounOrVowelLetter(text, length, tags, tagSet, "N.e..", "N.c../N.n..",
                                   cp1252VowelLetters);
}

int hasVowelLetterUtf8(const char *text, size_t length, const char *, const TagSet &) {
    static const char vowels[] = "aeiouy\xE6\x9C"
                                 "AEIOUY\xC6\x8C";
    const Charset &cp1252 = charsetTable[TESSIVANE_CP1252 - 1];
    size_t k = 0;
    while (k < length) {
        uint32_t c = 0;
        const int n = utf8Decode(text + k, length - k, &c);
        if (n <= 0) {
            k++;
            continue;
        }
        // k moves on before the period test, so text[k] is the byte after the whole character: in
        // a two-byte "é" at 0, the test reads text[2].
        k += static_cast<size_t>(n);
        const uint8_t byte = cp1252.unicodeToChar(ubaseletter(c));
        if ((byte == 0 || std::strchr(vowels, static_cast<char>(byte))) &&
            (k == length || text[k] != '.'))
            return 1;
    }
    return 0;
}

} // namespace tessivane
