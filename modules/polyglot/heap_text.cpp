/*
 * Joins C strings in a fresh malloc block, which FreeText later releases with free.
 */
#include "modules/polyglot/heap_text.h"

#include <cstring>

namespace tessivane {

bool appendString(HeapText &holder, const char *text) {
    size_t old = holder ? std::strlen(holder.get()) : 0;
    size_t add = std::strlen(text);
    auto *joined = static_cast<char *>(std::malloc(old + add + 1));
    if (!joined) {
        holder.reset();
        return false;
    }
    if (old)
        std::memcpy(joined, holder.get(), old);
    std::memcpy(joined + old, text, add + 1);
    // The old block is freed after both copies, so text may point into the held string.
    holder.reset(joined);
    return true;
}

} // namespace tessivane
