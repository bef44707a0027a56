#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessivane {

// G.711 expansion tables indexed by the code byte.
extern const std::array<int16_t, 256> alawExpansionTable;
extern const std::array<int16_t, 256> ulawExpansionTable;

uint8_t pcm2alaw(int16_t sample);
uint8_t pcm2ulaw(int16_t sample);

// The ZEL coding of one sample: rotate left by 7 bits, then exclusive-or with 0x5A3C. This only
// hides the samples from a casual reader; it protects nothing.
inline uint16_t scrambleSample(uint16_t v) {
    return static_cast<uint16_t>(((v << 7) | (v >> 9)) ^ 0x5A3C);
}
inline uint16_t descrambleSample(uint16_t v) {
    v ^= 0x5A3C;
    return static_cast<uint16_t>((v >> 7) | (v << 9));
}

// Buffer conversions; each returns a new array of count samples. Throw 4 when memory runs out.
std::vector<int16_t> alaw2pcm(const uint8_t *codes, size_t count);
std::vector<int16_t> ulaw2pcm(const uint8_t *codes, size_t count);
std::vector<uint8_t> pcm2alaw(const int16_t *samples, size_t count);
std::vector<uint8_t> pcm2ulaw(const int16_t *samples, size_t count);
std::vector<int16_t> scramblePcm16(const int16_t *samples, size_t count);
std::vector<int16_t> descramblePcm16(const int16_t *samples, size_t count);

// In-place forms of the conversions that keep the sample width.
void scramblePcm16InPlace(int16_t *samples, size_t count);
void descramblePcm16InPlace(int16_t *samples, size_t count);
// Exchanges the two bytes of every sample in place.
void swapPcm16(int16_t *samples, size_t count);

} // namespace tessivane
