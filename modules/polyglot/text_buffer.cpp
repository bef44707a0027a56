/*
 * Grows a NUL-terminated byte text, and compares or folds words without regard to case. In the
 * text, a zero capacity means that nothing is allocated. The word comparisons and foldings step
 * over a backslash and then read a character through foldedAt, which takes it from a per-charset
 * table or decodes it. The list functions cut at unescaped slashes but leave the backslashes in
 * the pieces, for the word functions to skip.
 */
#include "modules/polyglot/text_buffer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "kernel/core/errors.h"

namespace tessivane {

namespace {
// First allocation of an append, so that short texts built piecewise allocate once.
constexpr size_t MIN_CAPACITY = 32;
} // namespace

TextBuffer *newTextBuffer() {
    return new (std::nothrow) TextBuffer;
}

void TextBuffer::append(const char *bytes, size_t n) {
    if (n == 0)
        return;
    size_t length = capacity ? end - begin : 0;
    // Testing by subtraction keeps the sum below, terminator included, from wrapping round to a
    // small size.
    if (n > SIZE_MAX - 1 - length)
        throwError(ERR_MEMORY);
    size_t needed = length + n + 1;
    if (capacity < needed) {
        // Doubling stops at SIZE_MAX instead of overflowing. A first append of 3 bytes needs 4 and
        // gets 32; at capacity 32 and length 30, 5 more bytes need 36 and get 64, while 100 more
        // need 131 and get just that.
        size_t grown = capacity > SIZE_MAX / 2 ? SIZE_MAX : capacity * 2;
        if (grown < needed)
            grown = needed < MIN_CAPACITY ? MIN_CAPACITY : needed;
        char *bigger = new (std::nothrow) char[grown];
        if (!bigger)
            throwError(ERR_MEMORY);
        if (capacity)
            memcpy(bigger, begin, length + 1);
        // Bytes taken from this text itself move with it.
        auto at = reinterpret_cast<uintptr_t>(bytes);
        auto from = reinterpret_cast<uintptr_t>(begin);
        // Compared as integers, since the order of pointers into different blocks is unspecified.
        // This must precede the delete, or bytes would point into freed memory.
        if (begin && at >= from && at < from + capacity)
            bytes = bigger + (at - from);
        delete[] begin;
        begin = bigger;
        capacity = grown;
    }
    // As strncpy, but the bytes may come from this text.
    size_t copied = strnlen(bytes, n);
    memmove(begin + length, bytes, copied);
    // Appending the 4 bytes a, b, NUL, c copies 2 and zeroes 2, yet the length still grows by 4.
    memset(begin + length + copied, 0, n - copied);
    end = begin + length + n;
    *end = 0;
}

void TextBuffer::chop(size_t n) {
    if (!capacity)
        return;
    size_t length = end - begin;
    // Chopping more than there is leaves an empty text; the capacity stays for later appends.
    end = begin + (n < length ? length - n : 0);
    *end = 0;
}

void TextBuffer::clear() {
    if (!capacity)
        return;
    end = begin;
    *end = 0;
}

void TextBuffer::reset(size_t newCapacity) {
    delete[] begin;
    // Emptied before the allocation, so that a throw there leaves no pointer to the freed text for
    // the destructor to free again.
    begin = end = nullptr;
    capacity = 0;
    if (newCapacity == 0)
        return;
    begin = new (std::nothrow) char[newCapacity];
    if (!begin)
        throwError(ERR_MEMORY);
    end = begin;
    *end = 0;
    capacity = newCapacity;
}

void TextBuffer::release(char **out) {
    if (out) {
        *out = begin;
        // Without this the destructor would free the text just handed over. An unallocated buffer
        // hands over null.
        begin = nullptr;
    }
    // The holder must have come from new, as newTextBuffer makes it, and cannot be used after this
    // call.
    delete this;
}

} // namespace tessivane

#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"

namespace tessivane {

namespace {

// What folding makes of each byte of a single-byte charset of the table: its lower-cased code
// point, and the byte of that code point in the charset (0 when it has none). Built once.
struct LowerBytes {
    uint32_t code[256];
    uint8_t byte[256];
};

const LowerBytes *lowerBytesFor(const Charset *charset) {
    constexpr size_t COUNT = sizeof charsetTable / sizeof charsetTable[0];
    // The table is later indexed by the distance from its start, so only a pointer into
    // charsetTable may pass.
    if (!charset || charset->isUtf8() || charset < charsetTable || charset >= charsetTable + COUNT)
        return nullptr;
    static const auto tables = [] {
        auto all = std::make_unique<LowerBytes[]>(COUNT);
        for (size_t t = 0; t < COUNT; t++)
            for (unsigned b = 0; b < 256; b++) {
                const uint32_t c = charsetTable[t].charToUnicode(static_cast<uint8_t>(b));
                const uint32_t lower = utolower(c);
                all[t].code[b] = lower;
                // An unchanged character keeps its own byte, as a trip through unicodeToChar need
                // not lead back to the same one.
                all[t].byte[b] =
                    lower == c ? static_cast<uint8_t>(b) : charsetTable[t].unicodeToChar(lower);
            }
        return all;
    }();
    return &tables[static_cast<size_t>(charset - charsetTable)];
}

// The lower-cased character at text[pos] and its length in bytes; bytes is the charset's table
// when it has one.
uint32_t foldedAt(const Charset *charset, const LowerBytes *bytes, const char *text, size_t length,
                  size_t pos, size_t *used) {
    if (bytes) {
        *used = 1;
        return bytes->code[static_cast<uint8_t>(text[pos])];
    }
    uint32_t c;
    if (!charset || charset->isUtf8()) {
        int n = utf8Decode(text + pos, length - pos, &c);
        // A byte that does not decode stands for itself, sign-extended: 0xE9 becomes 0xFFFFFFE9
        // before lower-casing, distinct from the letter U+00E9. Its length of 1 keeps the callers'
        // loops moving.
        if (n <= 0) {
            c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[pos])));
            n = 1;
        }
        *used = static_cast<size_t>(n);
    } else {
        c = charset->charToUnicode(static_cast<uint8_t>(text[pos]));
        *used = 1;
    }
    return utolower(c);
}

} // namespace

const uint8_t *lowerBytesOf(const Charset *charset) {
    const LowerBytes *bytes = lowerBytesFor(charset);
    return bytes ? bytes->byte : nullptr;
}

int wordsEqualFolded(const Charset *charset, const char *a, size_t lengthA, const char *b,
                     size_t lengthB) {
    if (lengthA == 0 || lengthB == 0)
        return lengthA == lengthB ? 0 : 1;
    const LowerBytes *bytes = lowerBytesFor(charset);
    size_t i = 0, j = 0;
    while (i < lengthA && j < lengthB) {
        // A backslash that ends the text has nothing to escape and is compared as itself.
        if (a[i] == '\\' && i + 1 < lengthA)
            ++i;
        if (b[j] == '\\' && j + 1 < lengthB)
            ++j;
        size_t na, nb;
        uint32_t ca = foldedAt(charset, bytes, a, lengthA, i, &na);
        uint32_t cb = foldedAt(charset, bytes, b, lengthB, j, &nb);
        if (ca != cb)
            return static_cast<int>(ca) - static_cast<int>(cb);
        i += na;
        j += nb;
    }
    if (i >= lengthA && j >= lengthB)
        return 0;
    size_t n;
    int rest = i < lengthA ? static_cast<int>(foldedAt(charset, bytes, a, lengthA, i, &n))
                           : -static_cast<int>(foldedAt(charset, bytes, b, lengthB, j, &n));
    // One text is a prefix of the other: "cats" against "cat" gives 115, the reverse -115. A
    // leftover character that folds to 0 must not read as equal, so it gives 1.
    return rest != 0 ? rest : 1;
}

int wordInList(const Charset *charset, const char *word, size_t length, const char *list) {
    if (!list)
        return 0;
    const char *start = list;
    const char *p = list;
    for (;;) {
        // Skipping the pair keeps an escaped slash inside its alternative: "and\/or/but" splits
        // into "and\/or" and "but".
        if (*p == '\\' && p[1]) {
            p += 2;
            continue;
        }
        if (*p == '/' || *p == 0) {
            // An empty list still holds one empty alternative, which an empty word matches.
            if (wordsEqualFolded(charset, word, length, start, p - start) == 0)
                return 1;
            if (*p == 0)
                return 0;
            start = ++p;
            continue;
        }
        ++p;
    }
}

void foldWord(const Charset *charset, const char *text, size_t length, std::vector<uint32_t> &out) {
    const LowerBytes *bytes = lowerBytesFor(charset);
    for (size_t i = 0; i < length;) {
        // This must skip and read just as wordsEqualFolded does, or folded words would compare
        // differently from their texts.
        if (text[i] == '\\' && i + 1 < length)
            ++i;
        size_t n;
        out.push_back(foldedAt(charset, bytes, text, length, i, &n));
        i += n;
    }
}

void foldWordList(const Charset *charset, const char *list, std::vector<uint32_t> &out,
                  std::vector<uint32_t> &ends) {
    const char *start = list;
    for (const char *p = list;;) {
        if (*p == '\\' && p[1]) {
            p += 2;
            continue;
        }
        if (*p == '/' || *p == 0) {
            foldWord(charset, start, static_cast<size_t>(p - start), out);
            // With out empty at first, "a/bc" gives the ends 1 and 3. An empty alternative repeats
            // the end before it.
            ends.push_back(static_cast<uint32_t>(out.size()));
            if (*p == 0)
                return;
            start = ++p;
            continue;
        }
        ++p;
    }
}

} // namespace tessivane
