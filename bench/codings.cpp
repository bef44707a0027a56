// Conversion speed of the sample codings over ten seconds of 24 kHz audio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/codings.h"
#include "kernel/items/items.h"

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

// What an output sink does to each SIG item: converts the samples held to the output coding.
// The third argument is the item's length in samples.
void sigItemConversion(benchmark::State &state) {
    auto s = tenSeconds();
    s.resize(static_cast<size_t>(state.range(2)));
    const int from = static_cast<int>(state.range(0));
    const int to = static_cast<int>(state.range(1));
    std::vector<std::unique_ptr<tessivane::SigItem>> items(256);
    size_t next = items.size();
    for (auto _ : state) {
        if (next == items.size()) {
            state.PauseTiming();
            for (auto &sig : items) {
                sig = std::make_unique<tessivane::SigItem>();
                sig->appendSamples(s.data(), static_cast<int>(s.size()), tessivane::TESSIVANE_PCM);
                if (from != tessivane::TESSIVANE_PCM)
                    sig->setCoding(from);
            }
            next = 0;
            state.ResumeTiming();
        }
        tessivane::SigItem &sig = *items[next++];
        sig.setCoding(to);
        benchmark::DoNotOptimize(sig.data.get());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(s.size()));
}

} // namespace

// PCM to A-law, µ-law, ZEL and swapped PCM; A-law to PCM; ZEL to swapped PCM; each over an item
// of 4800 samples (0.2 s at 24 kHz).
BENCHMARK(sigItemConversion)
    ->Args({tessivane::TESSIVANE_PCM, tessivane::TESSIVANE_A_LAW, 4800})
    ->Args({tessivane::TESSIVANE_PCM, tessivane::TESSIVANE_MU_LAW, 4800})
    ->Args({tessivane::TESSIVANE_PCM, tessivane::TESSIVANE_ZEL, 4800})
    ->Args({tessivane::TESSIVANE_PCM, tessivane::TESSIVANE_PCM_SWAP, 4800})
    ->Args({tessivane::TESSIVANE_A_LAW, tessivane::TESSIVANE_PCM, 4800})
    ->Args({tessivane::TESSIVANE_ZEL, tessivane::TESSIVANE_PCM_SWAP, 4800});
BENCHMARK(alawEncode);
BENCHMARK(ulawEncode);
BENCHMARK(alawDecode);
BENCHMARK(scramble);
BENCHMARK_MAIN();
