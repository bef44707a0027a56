#pragma once
#include <cstdint>

namespace tessivane {

// One text encoding: bytes first..last map through table, other bytes to themselves.
struct Charset {
    int32_t kind;          // encoding value minus 1; 10 is UTF-8
    const uint32_t* table; // code points of first..last, U+FFFE for undefined bytes; may be null
    uint8_t first;
    uint8_t last;
};

// The eleven charsets in encoding order (index = encoding value - 1).
extern const Charset charsetTable[11];

} // namespace tessivane
