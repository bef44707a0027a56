#pragma once
#include <cstddef>
#include <cstdlib>
#include <memory>

namespace tessivane {

struct FreeText {
    void operator()(void *p) const { std::free(p); }
};
// A heap text grown by appendString.
using HeapText = std::unique_ptr<char, FreeText>;

// A null-terminated array of the pieces of one heap copy; the first element owns the copy.
void freeTokenList(char **list);
struct TokenListFree {
    void operator()(char **list) const { freeTokenList(list); }
};
using TokenList = std::unique_ptr<char *[], TokenListFree>;

// The non-empty pieces of text between characters of separators; null when memory runs out.
// A null text or one without pieces gives a list of the terminator only.
TokenList splitTokens(const char *text, const char *separators);
// Lowers the ASCII capitals A to Z only; other bytes stay as they are.
void lowerCaseInPlace(char *text);
// Replaces the held text by itself followed by text. When memory runs out the old text is freed,
// the holder left null and false returned. A null holder is taken as the empty text.
bool appendString(HeapText &holder, const char *text);
// The decimal value of the first n characters for n = 1 to 3; 0 for a null text or another n.
int digitsValue(const char *text, int n);

} // namespace tessivane
