#pragma once
#include <cstddef>
#include <cstdint>

namespace tessivane {

// The value v with its low n bits in reverse order; higher bits are ignored.
constexpr uint32_t reflectBits(uint32_t v, int n) {
    uint32_t r = 0;
    for (int i = 1; i <= n; ++i)
        if (v & (1u << (i - 1)))
            r |= 1u << (n - i);
    return r;
}

struct CrcTable {
    uint32_t entries[256];
};

// The reflected table of a polynomial given in normal form.
constexpr CrcTable buildCrcTable(uint32_t polynomial) {
    CrcTable table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t b = reflectBits(i, 8) << 24;
        for (int k = 0; k < 8; ++k)
            b = (b & 0x80000000u) ? (b << 1) ^ polynomial : b << 1;
        table.entries[i] = reflectBits(b, 32);
    }
    return table;
}

inline constexpr CrcTable crc32Table = buildCrcTable(0x04C11DB7u);
inline constexpr CrcTable crc32cTable = buildCrcTable(0x1EDC6F41u);

// CRC-32 (ISO-HDLC) of a byte range, as computed by xCrc32_calculator in mode 0.
uint32_t crc32(const void *bytes, size_t count);

} // namespace tessivane
