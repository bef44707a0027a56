#pragma once
#include <cstddef>
#include <cstdlib>
#include <memory>

#include "modules/polyglot/heap_text.h"

namespace tessivane {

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
// The decimal value of the first n characters for n = 1 to 3; 0 for a null text or another n.
int digitsValue(const char *text, int n);

} // namespace tessivane
