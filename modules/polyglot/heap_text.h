#pragma once
#include <cstdlib>
#include <memory>

namespace tessivane {

struct FreeText {
    void operator()(void *p) const { std::free(p); }
};
// A heap text grown by appendString.
using HeapText = std::unique_ptr<char, FreeText>;

// Replaces the held text by itself followed by text. When memory runs out the old text is freed,
// the holder left null and false returned. A null holder is taken as the empty text.
bool appendString(HeapText &holder, const char *text);

} // namespace tessivane
