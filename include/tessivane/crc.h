#pragma once
#include <cstddef>
#include <cstdint>
#include <tessivane/export.h>

namespace tessivane {

class TESSIVANE_API xCrc32_calculator {
public:
    // 0: CRC-32 (ISO-HDLC); 1, 3, 4, 5: no table; 2 and any other value: CRC-32C.
    enum xCrc_Mode { CRC32 = 0, CRC_NONE = 1, CRC32C = 2 };

    xCrc32_calculator() : xCrc32_calculator(CRC32C) {}
    explicit xCrc32_calculator(int mode);

    void init() { crc = 0xFFFFFFFFu; }
    void update(const void *bytes, size_t count);
    // The complement of the register; the register is left as it is.
    uint32_t final() const { return ~crc; }

private:
    uint32_t crc;
    const uint32_t *table;
};

} // namespace tessivane
