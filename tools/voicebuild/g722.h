#pragma once
// G.722 at 64 kbit/s (16 kHz, headerless) through libspandsp: the corpus's recordings are coded so.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessivane::voicebuild {

// Decodes a whole G.722 stream: two samples a byte. Bit rate 64000, no options.
std::vector<int16_t> decodeG722(const uint8_t *data, size_t size);

// Encodes 16 kHz samples at 64 kbit/s; `options` are libspandsp's (0 or G722_PACKED). Tests use it.
std::vector<uint8_t> encodeG722(const std::vector<int16_t> &samples, int rate = 64000,
                                int options = 0);

// Decodes with any rate and options, to show what the wrong settings give.
std::vector<int16_t> decodeG722With(const uint8_t *data, size_t size, int rate, int options);

} // namespace tessivane::voicebuild
