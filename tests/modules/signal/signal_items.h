/*
 * Builds PHO and SIG items from plain numbers and copies SIG samples back into vectors, so that
 * tests can feed a signal module and compare its output value by value.
 */
#pragma once
// Item makers and readers shared by the signal module tests.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "kernel/items/items.h"

namespace tessivane::test {

// Samples go in before the coding is set. An empty vector skips the append and leaves an item
// without samples.
inline std::unique_ptr<SigItem> sigOf(const std::vector<int16_t> &samples, int frequency = 24000,
                                      int coding = 0) {
    auto s = std::make_unique<SigItem>();
    if (!samples.empty())
        s->appendSamples(samples.data(), static_cast<int>(samples.size()), 0);
    if (coding != 0)
        s->setCoding(coding);
    s->frequency = frequency;
    return s;
}

inline std::vector<int16_t> samplesOf(const Item &item) {
    // The cast is unchecked, so the item must be a SIG, and its data must be 16-bit, as two bytes
    // are copied for each sample.
    const auto &s = static_cast<const SigItem &>(item);
    std::vector<int16_t> out(static_cast<size_t>(s.sampleCount));
    if (s.data && s.sampleCount > 0)
        std::memcpy(out.data(), s.data.get(), out.size() * 2);
    return out;
}

inline std::vector<int16_t> sine(size_t n, double frequency, double rate, double amplitude,
                                 double phase = 0) {
    // The amplitude must stay within 32767, or the rounded value no longer fits in int16_t.
    std::vector<int16_t> s(n);
    const double pi = 3.14159265358979323846;
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<int16_t>(
            std::lround(amplitude * std::sin(2 * pi * frequency * i / rate + phase)));
    return s;
}

inline std::unique_ptr<PhoItem> phoOf(int phonemeClass, int samples, int index = 1) {
    auto p = std::make_unique<PhoItem>();
    p->index = static_cast<int16_t>(index);
    p->phonemeClass = phonemeClass;
    p->samples = samples;
    return p;
}

// A PHO item with target segments of the given durations and an initial pitch.
inline std::unique_ptr<PhoItem> phoWithSegments(const std::vector<int> &durations,
                                                int startPitch = -1,
                                                const std::vector<int> &deltas = {}) {
    // Deltas may be shorter than durations: {50, 50} with {10} gives 10 and then 0.
    auto p = phoOf(1, 0);
    p->segmentCount = static_cast<int16_t>(durations.size());
    p->segments.reset(new PhoSegment[durations.size()]);
    for (size_t i = 0; i < durations.size(); ++i)
        p->segments[i] = {-1, static_cast<uint16_t>(durations[i]),
                          static_cast<int16_t>(i < deltas.size() ? deltas[i] : 0), 0};
    p->startValue = static_cast<int16_t>(startPitch);
    return p;
}

} // namespace tessivane::test
