#pragma once
#include <cstddef>

namespace tessivane {

// A growable byte string, always NUL-terminated once allocated. Its capacity doubles as it
// grows, so a text built by many appends is copied a logarithmic number of times.
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer &) = delete;
    TextBuffer &operator=(const TextBuffer &) = delete;
    ~TextBuffer() { delete[] begin; }

    // Appends n bytes (which may come from this text); a NUL among them ends the copy, the rest
    // becoming NUL. When the buffer cannot grow, the text is left as it was and 4 is thrown.
    void append(const char *bytes, size_t n);
    char *data() const { return begin; }
    // Length plus the terminator; 0 when unallocated.
    size_t size() const { return capacity ? static_cast<size_t>(end - begin) + 1 : 0; }
    void chop(size_t n);
    void clear();
    // capacity > 0: a fresh empty text of that capacity (4 is thrown when it cannot be
    // allocated, the buffer being left empty and unallocated); 0: empty and unallocated. The old
    // text is freed either way.
    void reset(size_t capacity);
    // Frees the holder; with out, the text passes to the caller (delete[]).
    void release(char **out);

private:
    char *begin = nullptr;
    char *end = nullptr;
    size_t capacity = 0;
};

// An empty, unallocated buffer, or null when memory runs out.
TextBuffer *newTextBuffer();

} // namespace tessivane

#include <cstdint>
#include <vector>

namespace tessivane {

struct Charset;

// 0 when the texts are equal ignoring case (decoded through charset, a backslash taking the
// next character literally), otherwise a nonzero difference.
int wordsEqualFolded(const Charset *charset, const char *a, size_t lengthA, const char *b,
                     size_t lengthB);
// 1 when word equals one of the "/"-separated alternatives of list ("\/" is a slash).
int wordInList(const Charset *charset, const char *word, size_t length, const char *list);
// Appends to out the lower-cased characters of text that wordsEqualFolded compares, one a
// character: two texts are equal for it exactly when their folded characters are.
void foldWord(const Charset *charset, const char *text, size_t length, std::vector<uint32_t> &out);
// The "/"-separated alternatives of list as wordInList reads them, each folded into out and its
// end (an index into out) appended to ends.
void foldWordList(const Charset *charset, const char *list, std::vector<uint32_t> &out,
                  std::vector<uint32_t> &ends);
// For a single-byte charset of the charset table, each byte's lower-case byte (0 when the
// lower-case letter has no byte in the charset); null for UTF-8 and other charsets.
const uint8_t *lowerBytesOf(const Charset *charset);

} // namespace tessivane
