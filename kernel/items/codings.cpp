#include "kernel/items/codings.h"
#include "kernel/core/errors.h"

#include <tessivane/io.h>

#include <new>
#include <stdexcept>

namespace tessivane {

namespace {

// Magnitudes of the µ-law codes 0x00..0x7F, loudest first; the extreme codes give 32256.
constexpr int16_t ulawMagnitudes[128] = {
    32256, 31228, 30200, 29172, 28143, 27115, 26087, 25059, 24031, 23002, 21974, 20946, 19918,
    18889, 17861, 16833, 16062, 15548, 15033, 14519, 14005, 13491, 12977, 12463, 11949, 11435,
    10920, 10406, 9892,  9378,  8864,  8350,  7964,  7707,  7450,  7193,  6936,  6679,  6422,
    6165,  5908,  5651,  5394,  5137,  4880,  4623,  4365,  4108,  3916,  3787,  3659,  3530,
    3402,  3273,  3144,  3016,  2887,  2759,  2630,  2502,  2373,  2245,  2116,  1988,  1891,
    1827,  1763,  1698,  1634,  1570,  1506,  1441,  1377,  1313,  1249,  1184,  1120,  1056,
    992,   927,   879,   847,   815,   783,   751,   718,   686,   654,   622,   590,   558,
    526,   494,   461,   429,   397,   373,   357,   341,   325,   309,   293,   277,   261,
    245,   228,   212,   196,   180,   164,   148,   132,   120,   112,   104,   96,    88,
    80,    72,    64,    56,    48,    40,    32,    24,    16,    8,     0,
};

constexpr int16_t alawDecode(uint8_t code) {
    int a = code ^ 0x55;
    int t = (a & 0x0F) << 4;
    int segment = (a & 0x70) >> 4;
    if (segment == 0)
        t += 8;
    else if (segment == 1)
        t += 0x108;
    else
        t = (t + 0x108) << (segment - 1);
    return static_cast<int16_t>((a & 0x80) ? t : -t);
}

constexpr std::array<int16_t, 256> buildAlawTable() {
    std::array<int16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = alawDecode(static_cast<uint8_t>(i));
    return t;
}

constexpr std::array<int16_t, 256> buildUlawTable() {
    std::array<int16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = i < 128 ? static_cast<int16_t>(-ulawMagnitudes[i]) : ulawMagnitudes[i - 128];
    return t;
}

// The ZEL coding: rotate left by 7 bits, then exclusive-or with 0x5A3C. This only hides the
// samples from a casual reader; it protects nothing.
constexpr int zelRotation = 7;
constexpr uint16_t zelMask = 0x5A3C;

inline uint16_t scramble(uint16_t v) {
    return static_cast<uint16_t>(((v << zelRotation) | (v >> (16 - zelRotation))) ^ zelMask);
}

inline uint16_t descramble(uint16_t v) {
    v ^= zelMask;
    return static_cast<uint16_t>((v >> zelRotation) | (v << (16 - zelRotation)));
}

template <class T> std::vector<T> allocate(size_t count) {
    try {
        return std::vector<T>(count);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    } catch (const std::length_error &) {
        throwError(ERR_MEMORY);
    }
}

} // namespace

constinit const std::array<int16_t, 256> alawExpansionTable = buildAlawTable();
constinit const std::array<int16_t, 256> ulawExpansionTable = buildUlawTable();

uint8_t pcm2alaw(int16_t sample) {
    static constexpr int segmentEnds[8] = {31, 63, 127, 255, 511, 1023, 2047, 4095};
    int x = sample;
    uint8_t mask = 0xD5;
    if (x < 0) {
        mask = 0x55;
        x = -x - 1;
    }
    int magnitude = x >> 3;
    int segment = 0;
    while (segment < 8 && magnitude > segmentEnds[segment])
        ++segment;
    if (segment >= 8)
        return static_cast<uint8_t>(0x7F ^ mask);
    int mantissa = (magnitude >> (segment < 2 ? 1 : segment)) & 15;
    return static_cast<uint8_t>(((segment << 4) | mantissa) ^ mask);
}

uint8_t pcm2ulaw(int16_t sample) {
    static constexpr int segmentEnds[8] = {255, 511, 1023, 2047, 4095, 8191, 16383, 32767};
    int32_t x = sample;
    int32_t m;
    uint8_t mask;
    if (x < 0) {
        m = 132 - x;
        mask = 0x7F;
    } else {
        m = x + 132;
        mask = 0xFF;
    }
    int segment = 0;
    while (segment < 8 && m > segmentEnds[segment])
        ++segment;
    if (segment >= 8)
        return static_cast<uint8_t>(0x7F ^ mask);
    return static_cast<uint8_t>(((segment << 4) | ((m >> (segment + 3)) & 15)) ^ mask);
}

std::vector<int16_t> alaw2pcm(const uint8_t *codes, size_t count) {
    auto out = allocate<int16_t>(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = alawExpansionTable[codes[i]];
    return out;
}

std::vector<int16_t> ulaw2pcm(const uint8_t *codes, size_t count) {
    auto out = allocate<int16_t>(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = ulawExpansionTable[codes[i]];
    return out;
}

std::vector<uint8_t> pcm2alaw(const int16_t *samples, size_t count) {
    auto out = allocate<uint8_t>(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = pcm2alaw(samples[i]);
    return out;
}

std::vector<uint8_t> pcm2ulaw(const int16_t *samples, size_t count) {
    auto out = allocate<uint8_t>(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = pcm2ulaw(samples[i]);
    return out;
}

void scramblePcm16InPlace(int16_t *samples, size_t count) {
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(scramble(static_cast<uint16_t>(samples[i])));
}

void descramblePcm16InPlace(int16_t *samples, size_t count) {
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(descramble(static_cast<uint16_t>(samples[i])));
}

std::vector<int16_t> scramblePcm16(const int16_t *samples, size_t count) {
    auto out = allocate<int16_t>(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(scramble(static_cast<uint16_t>(samples[i])));
    return out;
}

std::vector<int16_t> descramblePcm16(const int16_t *samples, size_t count) {
    auto out = allocate<int16_t>(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(descramble(static_cast<uint16_t>(samples[i])));
    return out;
}

void swapPcm16(int16_t *samples, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        auto v = static_cast<uint16_t>(samples[i]);
        samples[i] = static_cast<int16_t>((v >> 8) | (v << 8));
    }
}

namespace {
const char *const codingNames[] = {"PCM", "A_LAW", "MU_LAW", "PCM_SWAP", "PCM_LE", "PCM_BE", "ZEL"};
} // namespace

const char *getSignalCodingName(int coding) {
    if (coding < 0 || coding > 6)
        return "unknown";
    return codingNames[coding];
}

} // namespace tessivane
