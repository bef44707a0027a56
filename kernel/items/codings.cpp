/*
 * Converts 16-bit samples to and from A-law and µ-law bytes, scrambles and descrambles them, and
 * swaps their bytes. Both directions of the two laws are table lookups: the tables are computed at
 * compile time, and the per-sample functions only work out an index and apply the sign. The buffer
 * functions run a per-sample step over count elements, writing either to a new vector from
 * allocate or back into the caller's array.
 */
#include "kernel/items/codings.h"
#include "kernel/core/errors.h"

#include <tessivane/io.h>

#include <bit>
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

// Undoes the 0x55 mask, then rebuilds the middle of the code's interval from a four-bit mantissa
// and a three-bit segment; a set top bit means positive. For 0xFA the unmasked byte is 0xAF, so
// the mantissa gives 240, the segment is 2, and (240 + 264) << 1 is 1008.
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

// The lower half of the codes is negative and the upper half repeats the same magnitudes as
// positive values, so 0x7F and 0xFF both expand to 0.
constexpr std::array<int16_t, 256> buildUlawTable() {
    std::array<int16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = i < 128 ? static_cast<int16_t>(-ulawMagnitudes[i]) : ulawMagnitudes[i - 128];
    return t;
}

// A count beyond what a vector can hold raises length_error rather than bad_alloc, so both are
// turned into the same error code. throwError must not return here, since neither handler yields a
// vector.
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
    // Segments 0 and 1 share the same step width, hence the same shift of 1. A sample of 1000 has
    // magnitude 125, which is 7 bits wide: segment 2, mantissa 15, code 0x2F before the sign mask.
    const unsigned mantissa = (magnitude >> (segment < 2 ? 1 : segment)) & 15;
    return static_cast<uint8_t>((static_cast<unsigned>(segment) << 4) | mantissa);
}

constexpr uint8_t ulawCodeOf(unsigned biased) { // biased = (|sample| + 132) >> 3, up to 4112
    const int bits = std::bit_width(biased);
    const int segment = bits > 5 ? bits - 5 : 0;
    // Reached from |sample| 32636 upwards, where the bias pushes the value to 4096 or more.
    // Segment 8 would spill into the sign bit, so these samples take the loudest code.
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
    // Negative samples are folded as -x - 1, so -1 becomes 0 and -32768 becomes 32767; the index
    // therefore stays within the 4096 entries. The masks on the next line combine the 0x55 pattern
    // with the sign bit, which is set for samples of zero and above.
    const unsigned magnitude = static_cast<unsigned>(negative ? -x - 1 : x) >> 3;
    return static_cast<uint8_t>(alawCodes[magnitude] ^ (negative ? 0x55 : 0xD5));
}

uint8_t pcm2ulaw(int16_t sample) {
    const int x = sample;
    const bool negative = x < 0;
    // Adding 132 makes the smallest index 16, so a leading one is present even for silence. A
    // sample of 1000 gives 1132 >> 3 = 141, segment 3 and mantissa 1, hence 0x31 and, after the
    // mask, 0xCE, which expands to 992. The sample -32768 gives the largest index, 4112.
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

// Samples pass through uint16_t so that the right shift inside the rotation brings in zeros
// instead of copies of the sign bit. A sample of 1 becomes 0x0080 ^ 0x5A3C = 0x5ABC.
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
        // The shifts work on a promoted int, and the cast drops the bits above the low sixteen:
        // 0x1234 becomes 0x3412. A second call restores the samples.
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
