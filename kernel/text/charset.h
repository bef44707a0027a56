#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tessivane {

class CodePointBuffer;

// One text encoding: bytes first..last map through table, other bytes to themselves.
// String operations give 1 or 0 on success as each documents; a conversion that loses anything
// says so (0 or -1, as documented), -1 is also an invalid sequence, -2 memory exhausted, -3 the
// wrong charset, a missing argument or a code point that cannot be encoded.
struct Charset {
    int32_t kind;          // encoding value minus 1; 10 is UTF-8
    const uint32_t *table; // code points of first..last, U+FFFE for undefined bytes; may be null
    uint8_t first;
    uint8_t last;

    bool isUtf8() const { return kind == 10; }
    // The byte's code point, U+FFFE for a byte the encoding leaves undefined.
    uint32_t charToUnicode(uint8_t byte) const;
    // The byte of a code point in this charset, 0 when there is none.
    uint8_t unicodeToChar(uint32_t codePoint) const;

    // Converts a string from the source charset to this one (from UTF-8 as fromUtf8 does): 1
    // converted whole, 0 an undefined byte dropped, -1 a character replaced by its base letter
    // or dropped, -3 no string. With stop, the conversion stops at the first byte that has no
    // conversion at all: *stop receives its output position (it is not written otherwise) and
    // the rest follows unconverted; the result then says why it stopped (0 or -1).
    int convert(std::string *text, const Charset &source, size_t *stop = nullptr) const;
    // UTF-8 text to this charset, in place; *length is updated. 1 converted whole, 0 an invalid
    // sequence dropped (or, with stop, stopped at), -1 a character replaced by its base letter
    // or dropped (or, with stop, stopped at when it has neither), -3 no buffer or length.
    int fromUtf8(char *buffer, size_t *length, size_t *stop = nullptr) const;
    int fromUtf8String(char *text, size_t *stop = nullptr) const;
    // Copies the character at text to out without its diacritics; returns the bytes written
    // (0 for a combining mark) and stores the bytes consumed. out may equal text.
    size_t removeDiacriticStep(const char *text, size_t available, char *out,
                               size_t *consumed) const;
    // In place: combining marks dropped, letters replaced by their base letters.
    void removeDiacritics(char *buffer, size_t *length) const;
    // 1 when the candidate carries every accent of the text at the same letter position.
    int equalsIgnoringDiacritics(const char *text, size_t textLength, const char *candidate,
                                 size_t candidateLength) const;
    // Canonical composition of UTF-8 text: output receives the new text, or stays empty when
    // nothing changed.
    int normalizeUtf8(const char *text, size_t length, std::optional<std::string> *output) const;
    int utf8ToCodePoints(const char *text, size_t length, CodePointBuffer &output) const;
    int codePointsToUtf8(const CodePointBuffer &codePoints, std::string *output,
                         size_t *outputLength = nullptr) const;
};

// The eleven charsets in encoding order (index = encoding value - 1).
extern const Charset charsetTable[11];

inline uint32_t charToUnicode(const Charset *charset, uint8_t byte) {
    return charset->charToUnicode(byte);
}
inline uint8_t unicodeToChar(const Charset *charset, uint32_t codePoint) {
    return charset->unicodeToChar(codePoint);
}

// Writes 1 to 4 bytes; 0 when room is too small or the code point is above 0x1FFFFF.
int utf8Encode(uint32_t codePoint, char *output, size_t room);
// The length 1 to 4 of the sequence at text, 0 when the bytes do not form one. Overlong forms
// and surrogates are decoded as they are; the text converters refuse overlong forms.
int utf8Decode(const char *text, size_t available, uint32_t *codePoint);
// Copies the valid sequences of text and writes every other byte as "<%02x>".
int escapeInvalidUtf8(const Charset *charset, const char *text, size_t length, std::string *output,
                      size_t *outputLength = nullptr);

} // namespace tessivane
