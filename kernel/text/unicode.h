#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernel/text/unicode_tables.h"

namespace tessivane {

// A growable array of 32-bit code points. Operations give 0 on success and -1 on failure.
class CodePointBuffer {
public:
    CodePointBuffer() = default;
    CodePointBuffer(const CodePointBuffer &) = delete;
    CodePointBuffer &operator=(const CodePointBuffer &) = delete;
    ~CodePointBuffer();

    // Appends one code point; a full buffer grows by 16 places.
    int push(uint32_t codePoint);
    int append(const uint32_t *codePoints, size_t n);
    // Grows the capacity to at least n, keeping the contents.
    int reserve(size_t n);
    // Makes the capacity at least n (the contents are discarded when it grows) and the length 0.
    int reset(size_t n);
    int erase(size_t index, size_t count);
    // Stores a code point at an index below the length; other indexes change nothing.
    void set(size_t index, uint32_t codePoint);
    int swap(size_t a, size_t b);
    // 0 when both hold the same sequence, 1 otherwise.
    int compare(const CodePointBuffer &other) const;
    // Hands the array to the caller and leaves the buffer empty, without an array.
    std::unique_ptr<uint32_t[]> detach();

    uint32_t *data = nullptr;
    size_t capacity = 0;
    size_t length = 0;
};

// Unicode counterparts of the standard character classes, for the scripts the engine handles.
int uisalnum(uint32_t c);
int uisalpha(uint32_t c);
int uisupper(uint32_t c);
int uislower(uint32_t c);
int uisdigit(uint32_t c);
int uisspace(uint32_t c);
int uispunct(uint32_t c);
int uiscntrl(uint32_t c);
int uisgraph(uint32_t c);
int uisprint(uint32_t c);
int uisxdigit(uint32_t c);
int uiscombining(uint32_t c);

// The plain letter or sign a character is written with; the character itself when none.
uint32_t ubaseletter(uint32_t c);
uint32_t utolower(uint32_t c);
uint32_t utoupper(uint32_t c);

const DecompositionRecord *findDecomposition(uint32_t c);
// The record that composes exactly first and second, null when none or excluded.
const DecompositionRecord *findComposition(uint32_t first, uint32_t second);
// Appends the full canonical decomposition of c; 0, or -1 when memory runs out.
int decomposeCodePoint(uint32_t c, CodePointBuffer &out);
// Canonically decomposes and orders source into output, with each code point's combining class.
int decomposeCanonical(const CodePointBuffer &source, CodePointBuffer &output,
                       CodePointBuffer &classes);
// Canonical composition of source into output.
int composeCanonical(const CodePointBuffer &source, CodePointBuffer &output);

// The NFC quick-check value of a code point: its combining class when composition leaves it as
// it stands, nfcNotYes when composition may change it (or it is no code point).
inline uint8_t nfcQuickValue(uint32_t c) {
    if (c >= 0x110000)
        return nfcNotYes;
    return nfcQuickValues[nfcQuickBlocks[c >> 7] * 128u + (c & 0x7F)];
}
// True when composeCanonical would return the n code points unchanged: each one's quick check
// is Yes and the combining classes of every run of marks are in order. False says nothing.
bool isQuickComposed(const uint32_t *codePoints, size_t n);

} // namespace tessivane
