// The ssdrc module over 60 s of speech-like signal at 24 kHz (voiced stretches of 2 s between
// pauses of 200 ms), as times real time; and the FFT pair of one hop, the module's own radix-2
// transform against FFTW when the build found it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "kernel/items/items.h"
#include "modules/signal/ssdrc.h"
#include "support/module_harness.h"
#ifdef TESSIVANE_BENCH_FFTW
#include <fftw3.h>
#endif

namespace {

using namespace tessivane;

constexpr int RATE = 24000;
constexpr int SECONDS = 60;

// Builds a phoneme of the given length. Class 0 stands for a pause here and gets no pitch arrays;
// other classes get a voiced mark every 200 samples, the period of the sine in sig().
std::unique_ptr<PhoItem> pho(int cls, int samples) {
    auto p = std::make_unique<PhoItem>();
    p->phonemeClass = cls;
    p->samples = samples;
    if (cls != 0) {
        // The extra mark lands on the phoneme's end when the length is a multiple of 200: 2400
        // samples give 13 marks, at 0 to 2400.
        int marks = samples / 200 + 1;
        p->pitchs = allocateArray<int32_t>(static_cast<size_t>(marks));
        p->voisement = allocateArray<uint8_t>(static_cast<size_t>(marks));
        for (int i = 0; i < marks; ++i) {
            p->pitchs[i] = 200 * i;
            p->voisement[i] = 1;
        }
        p->pitchCount = static_cast<int16_t>(marks);
    }
    return p;
}

// The generator is passed by reference so that the noise runs on from item to item instead of
// repeating. A 2400-sample item holds 12 whole periods, so the sines join without a phase jump.
std::unique_ptr<SigItem> sig(int n, bool voiced, std::mt19937 &random) {
    std::vector<int16_t> s(static_cast<size_t>(n));
    std::normal_distribution<float> noise(0, 300);
    for (int i = 0; i < n; ++i)
        s[i] = voiced
                   ? static_cast<int16_t>(6000 * std::sin(i * 2 * M_PI / 200) +
                                          2000 * std::sin(i * 2 * M_PI * 7 / 200) + noise(random))
                   : 0;
    auto item = std::make_unique<SigItem>();
    item->appendSamples(s.data(), n, 0);
    item->frequency = RATE;
    return item;
}

void ssdrcModule(benchmark::State &state) {
    for (auto _ : state) {
        // Building the module and synthesising the signal stay off the clock.
        state.PauseTiming();
        test::ModuleHarness h;
        h.param("active", "1");
        h.param("mode", "1");
        h.param("output_level", "-20");
        h.start<SsdrcModule>();
        // The fixed seed gives every iteration the same signal.
        std::mt19937 random(1);
        std::vector<std::pair<std::unique_ptr<Item>, bool>> items;
        // Each turn adds 20 * 2400 + 4800 = 52,800 samples, or 2.2 s; whole turns are added until
        // 60 s is reached.
        for (int at = 0; at < SECONDS * RATE;) {
            for (int k = 0; k < 20; ++k) { // 20 phonemes of 100 ms
                items.emplace_back(pho(1, 2400), true);
                items.emplace_back(sig(2400, true, random), true);
            }
            items.emplace_back(pho(0, 4800), true);
            items.emplace_back(sig(4800, false, random), true);
            at += 20 * 2400 + 4800;
        }
        state.ResumeTiming();
        // Feeding moves the items out, which is why the list is rebuilt in each iteration.
        for (auto &item : items)
            h.feed(std::move(item.first));
        h.flush();
        benchmark::DoNotOptimize(h.output.size());
    }
    // kIsRate divides by the measured time: 10 iterations in 2 s would give 60 * 10 / 2 = 300.
    state.counters["times_real_time"] =
        benchmark::Counter(static_cast<double>(SECONDS) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(ssdrcModule)->Unit(benchmark::kMillisecond);

// One analysis hop's transforms: forward and inverse of size 1024 (W = 512).
void ownFft(benchmark::State &state) {
    Fft fft(1024);
    std::vector<float> re(1024), im(1024);
    for (int i = 0; i < 512; ++i)
        re[i] = std::sin(i * 0.1f);
    // Both transforms work in place, so each turn starts from what the previous inverse left in
    // the arrays.
    for (auto _ : state) {
        fft.forward(re.data(), im.data());
        fft.inverse(re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
    }
}
BENCHMARK(ownFft);

#ifdef TESSIVANE_BENCH_FFTW
void fftwFft(benchmark::State &state) {
    std::vector<float> in(1024), out(1024);
    // A real transform of size 1024 has 1024 / 2 + 1 = 513 distinct bins.
    fftwf_complex *spectrum = fftwf_alloc_complex(513);
    // Planning with FFTW_MEASURE overwrites the arrays, so the input must be filled after both
    // plans are made.
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(1024, in.data(), spectrum, FFTW_MEASURE);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(1024, spectrum, out.data(), FFTW_MEASURE);
    for (int i = 0; i < 512; ++i)
        in[i] = std::sin(i * 0.1f);
    for (auto _ : state) {
        fftwf_execute(forward);
        // The inverse may destroy the spectrum, which the next forward transform rewrites from the
        // untouched input.
        fftwf_execute(inverse);
        benchmark::DoNotOptimize(out.data());
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(spectrum);
}
BENCHMARK(fftwFft);
#endif

} // namespace

BENCHMARK_MAIN();
