#include "kernel/charset.h"

namespace tessivane {

// Placeholder records until the code-page tables are generated.
const Charset charsetTable[11] = {
    {0, nullptr, 0x80, 0xFF}, {1, nullptr, 0x80, 0xFF}, {2, nullptr, 0x80, 0xFF},
    {3, nullptr, 0x80, 0x9F}, {4, nullptr, 0x80, 0xFF}, {5, nullptr, 0, 0},
    {6, nullptr, 0xA1, 0xFF}, {7, nullptr, 0xA1, 0xFF}, {8, nullptr, 0xA4, 0xBE},
    {9, nullptr, 0xA1, 0xFF}, {10, nullptr, 0, 0},
};

} // namespace tessivane
