#pragma once
#include <algorithm>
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

} // namespace tessivane
