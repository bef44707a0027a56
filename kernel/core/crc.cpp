/*
 * Computes reflected CRC-32 values a byte at a time from the prebuilt tables, carrying the running
 * value between calls so that data may come in pieces.
 */
#include "kernel/core/crc.h"

#include <tessivane/crc.h>

namespace tessivane {

xCrc32_calculator::xCrc32_calculator(int mode) : crc(0xFFFFFFFFu) {
    switch (mode) {
    case 0:
        table = crc32Table.entries;
        break;
    case 1:
    case 3:
    case 4:
    case 5:
        // Without a table, update() leaves the running value untouched in these modes.
        table = nullptr;
        break;
    default:
        table = crc32cTable.entries;
        break;
    }
}

void xCrc32_calculator::update(const void *bytes, size_t count) {
    if (!bytes || !table)
        return;
    const auto *p = static_cast<const uint8_t *>(bytes);
    uint32_t c = crc;
    // The low byte picks the entry: a first byte of 0 against 0xFFFFFFFF selects entry 255.
    for (size_t i = 0; i < count; ++i)
        c = (c >> 8) ^ table[(p[i] ^ c) & 255];
    crc = c;
}

uint32_t crc32(const void *bytes, size_t count) {
    xCrc32_calculator calc(xCrc32_calculator::CRC32);
    calc.update(bytes, count);
    return calc.final();
}

} // namespace tessivane
