#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "kernel/core/errors.h"

namespace tessivane {

// Runs an allocating step; exhausted memory (or an impossible size) becomes code 4.
template <class F> void guardMemory(F &&f) {
    try {
        f();
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    } catch (const std::length_error &) {
        throwError(ERR_MEMORY);
    }
}

template <class T> void resizeOrThrow(std::vector<T> &v, size_t n) {
    guardMemory([&] { v.resize(n); });
}

// A computed sample clamped to 16 bits and truncated toward zero; NaN gives silence.
inline int16_t saturateSample(float v) {
    if (!(v == v))
        return 0;
    return static_cast<int16_t>(std::min(32767.0f, std::max(-32768.0f, v)));
}

inline int16_t saturateSample(double v) {
    if (!(v == v))
        return 0;
    return static_cast<int16_t>(std::min(32767.0, std::max(-32768.0, v)));
}

// log2 of a positive normal float, within 2e-7 · max(1, |log2 x|): the exponent from the bits and
// the mantissa, taken into [sqrt(1/2), sqrt(2)), through the odd series of s = (m - 1) / (m + 1).
// Branch-free, so that loops over it vectorise.
inline float fastLog2(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const uint32_t high = (bits & 0x007FFFFFu) >= 0x003504F3u ? 1u : 0u; // mantissa >= sqrt(2)
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | ((127u - high) << 23));
    const float e = static_cast<float>(static_cast<int>(bits >> 23) - 127 + static_cast<int>(high));
    const float s = (m - 1.0f) / (m + 1.0f);
    const float s2 = s * s;
    return e +
           s * (2.8853900818f + s2 * (0.9617966939f + s2 * (0.5770780164f + s2 * 0.4121985831f)));
}

// 2^x within a relative 3e-7 for x in [-126, 127] (clamped there): the nearest integer as the
// exponent and a polynomial of the remainder in [-1/2, 1/2]. Branch-free, like fastLog2.
inline float fastExp2(float x) {
    x = x < -126.0f ? -126.0f : x;
    x = x > 127.0f ? 127.0f : x;
    // Adding and removing 1.5 * 2^23 rounds to the nearest integer.
    const float r = (x + 12582912.0f) - 12582912.0f;
    const float f = x - r;
    const float p =
        1.0f + f * (0.69314718f +
                    f * (0.24022651f +
                         f * (0.055504109f +
                              f * (0.0096181291f + f * (0.0013333558f + f * 1.5403530e-4f)))));
    const int32_t exponent = static_cast<int32_t>(r) + 127;
    return p * std::bit_cast<float>(static_cast<uint32_t>(exponent) << 23);
}

} // namespace tessivane
