// Conversion speed of the sample codings over ten seconds of 24 kHz audio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kernel/items/codings.h"

namespace {

std::vector<int16_t> tenSeconds() {
    std::vector<int16_t> s(240000);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(12000 * std::sin(i * 0.05) + 3000 * std::sin(i * 0.31));
    return s;
}

void alawEncode(benchmark::State &state) {
    auto s = tenSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(tessivane::pcm2alaw(s.data(), s.size()));
}

void ulawEncode(benchmark::State &state) {
    auto s = tenSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(tessivane::pcm2ulaw(s.data(), s.size()));
}

void alawDecode(benchmark::State &state) {
    auto s = tenSeconds();
    auto a = tessivane::pcm2alaw(s.data(), s.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(tessivane::alaw2pcm(a.data(), a.size()));
}

void scramble(benchmark::State &state) {
    auto s = tenSeconds();
    for (auto _ : state) {
        tessivane::scramblePcm16InPlace(s.data(), s.size());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(alawEncode);
BENCHMARK(ulawEncode);
BENCHMARK(alawDecode);
BENCHMARK(scramble);
BENCHMARK_MAIN();
