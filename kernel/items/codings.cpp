#include "kernel/items/codings.h"
#include "kernel/core/errors.h"

#include <tessivane/io.h>

#include <bit>
#include <new>
#include <stdexcept>

namespace tessivane {

namespace {

// G.711 A-law: the code XOR 0x55 holds the sign (set for positive), a segment and a mantissa.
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

// G.711 µ-law: the complemented code holds the sign (set for negative), an exponent e and a
// mantissa m; the magnitude is ((m << 3) + 132) << e, less the bias 132 (full scale 32124).
constexpr int16_t ulawDecode(uint8_t code) {
    const int u = ~code & 0xFF;
    const int t = (((u & 0x0F) << 3) + 132) << ((u & 0x70) >> 4);
    return static_cast<int16_t>((u & 0x80) ? 132 - t : t - 132);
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
        t[i] = ulawDecode(static_cast<uint8_t>(i));
    return t;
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

namespace {

// The segment of a magnitude is the number of its bits above the first five (A-law) or eight
// (µ-law) ones, and the mantissa its four bits below the leading one. Both codes depend only on
// the magnitude without its low three bits, so they are looked up in tables built from it.
constexpr uint8_t alawCodeOf(unsigned magnitude) { // magnitude = |sample| >> 3, up to 4095
    const int bits = std::bit_width(magnitude);
    const int segment = bits > 5 ? bits - 5 : 0;
    const unsigned mantissa = (magnitude >> (segment < 2 ? 1 : segment)) & 15;
    return static_cast<uint8_t>((static_cast<unsigned>(segment) << 4) | mantissa);
}

constexpr uint8_t ulawCodeOf(unsigned biased) { // biased = (|sample| + 132) >> 3, up to 4112
    const int bits = std::bit_width(biased);
    const int segment = bits > 5 ? bits - 5 : 0;
    if (segment >= 8)
        return 0x7F;
    return static_cast<uint8_t>((static_cast<unsigned>(segment) << 4) | ((biased >> segment) & 15));
}

template <size_t N, class F> constexpr std::array<uint8_t, N> codeTable(F code) {
    std::array<uint8_t, N> t{};
    for (size_t i = 0; i < N; ++i)
        t[i] = code(static_cast<unsigned>(i));
    return t;
}

constexpr auto alawCodes = codeTable<4096>(alawCodeOf);
constexpr auto ulawCodes = codeTable<4113>(ulawCodeOf);

} // namespace

uint8_t pcm2alaw(int16_t sample) {
    const int x = sample;
    const bool negative = x < 0;
    const unsigned magnitude = static_cast<unsigned>(negative ? -x - 1 : x) >> 3;
    return static_cast<uint8_t>(alawCodes[magnitude] ^ (negative ? 0x55 : 0xD5));
}

uint8_t pcm2ulaw(int16_t sample) {
    const int x = sample;
    const bool negative = x < 0;
    const unsigned biased = static_cast<unsigned>((negative ? 132 - x : x + 132)) >> 3;
    return static_cast<uint8_t>(ulawCodes[biased] ^ (negative ? 0x7F : 0xFF));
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
        samples[i] = static_cast<int16_t>(scrambleSample(static_cast<uint16_t>(samples[i])));
}

void descramblePcm16InPlace(int16_t *samples, size_t count) {
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(descrambleSample(static_cast<uint16_t>(samples[i])));
}

std::vector<int16_t> scramblePcm16(const int16_t *samples, size_t count) {
    auto out = allocate<int16_t>(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(scrambleSample(static_cast<uint16_t>(samples[i])));
    return out;
}

std::vector<int16_t> descramblePcm16(const int16_t *samples, size_t count) {
    auto out = allocate<int16_t>(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(descrambleSample(static_cast<uint16_t>(samples[i])));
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
