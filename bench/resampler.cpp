// Quality and speed of the resampler's converter against a packaged high-quality converter
// (libsoxr HQ), on the same synthetic signals and rate pairs: passband ripple, stopband rejection
// (the worst alias or image of a tone) and THD+N of a 1 kHz sine at -6 dBFS, then ten seconds
// converted by each. The target on 16 to 24 kHz: at least twice soxr HQ's speed with at least
// 95 dB of rejection.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include <soxr.h>

#include "modules/signal/resampler.h"

namespace {

constexpr double PI = 3.14159265358979323846;

std::vector<int16_t> sine(size_t n, double f, double amplitude, int rate) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * PI * f * i / rate)));
    return s;
}

std::vector<int16_t> ours(int from, int to, const std::vector<int16_t> &in) {
    tessivane::Resampler r;
    r.init(from, to);
    int64_t n = r.takeBlock(in.data(), static_cast<int64_t>(in.size()));
    std::vector<int16_t> out(static_cast<size_t>(n));
    if (n > 0) {
        r.feedLookahead(nullptr, 0);
        r.produce(out.data());
    }
    return out;
}

std::vector<int16_t> soxr(int from, int to, const std::vector<int16_t> &in) {
    std::vector<int16_t> out(in.size() * static_cast<size_t>(to) / static_cast<size_t>(from) + 16);
    size_t done = 0;
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_oneshot(from, to, 1, in.data(), in.size(), nullptr, out.data(), out.size(), &done, &io,
                 &quality, nullptr);
    out.resize(done);
    return out;
}

struct Fit {
    double amplitude, residual;
};

// Least-squares sine of a known frequency f, with a constant and, when other > 0, a sine of that
// frequency fitted beside it (so that a strong tone near f does not leak into f's amplitude),
// over the middle of the signal.
Fit fit(const std::vector<int16_t> &x, double f, double rate, double other = 0) {
    const size_t skip = static_cast<size_t>(rate / 20);
    const int n = other > 0 ? 5 : 3;
    auto basis = [&](size_t i, double *b) {
        b[0] = std::sin(2 * PI * f * i / rate), b[1] = std::cos(2 * PI * f * i / rate), b[2] = 1;
        if (n == 5)
            b[3] = std::sin(2 * PI * other * i / rate), b[4] = std::cos(2 * PI * other * i / rate);
    };
    double m[5][6] = {}, count = 0;
    for (size_t i = skip; i + skip < x.size(); ++i) {
        double b[5];
        basis(i, b);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                m[r][c] += b[r] * b[c];
            m[r][n] += x[i] * b[r];
        }
        count += 1;
    }
    // Gaussian elimination with partial pivoting on the normal equations.
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int r = k + 1; r < n; ++r)
            if (std::abs(m[r][k]) > std::abs(m[p][k]))
                p = r;
        std::swap(m[k], m[p]);
        for (int r = k + 1; r < n; ++r) {
            const double q = m[r][k] / m[k][k];
            for (int c = k; c <= n; ++c)
                m[r][c] -= q * m[k][c];
        }
    }
    double coef[5];
    for (int k = n - 1; k >= 0; --k) {
        double v = m[k][n];
        for (int c = k + 1; c < n; ++c)
            v -= m[k][c] * coef[c];
        coef[k] = v / m[k][k];
    }
    double err = 0;
    for (size_t i = skip; i + skip < x.size(); ++i) {
        double b[5], e = x[i];
        basis(i, b);
        for (int c = 0; c < n; ++c)
            e -= coef[c] * b[c];
        err += e * e;
    }
    return {std::hypot(coef[0], coef[1]), std::sqrt(err / count)};
}

// Below 1e-7 (140 dB) a fitted tone is rounding noise.
double dB(double ratio) {
    return 20 * std::log10(std::max(ratio, 1e-7));
}

struct Figures {
    double ripple, rejection, thdn;
};

// f folded into the band of a signal sampled at rate.
double fold(double f, double rate) {
    f = std::fmod(f, rate);
    return f > rate / 2 ? rate - f : f;
}

template <class Convert> Figures measure(int from, int to, Convert convert) {
    const double amplitude = 16384;
    const double band = std::min(from, to) / 2.0;
    auto tone = [&](double f, size_t n) { return convert(from, to, sine(n, f, amplitude, from)); };
    double low = 1e9, high = -1e9;
    for (double f = 100; f <= 0.8 * band; f += 150) {
        double g = dB(fit(tone(f, 12000), f, to).amplitude / amplitude);
        low = std::min(low, g);
        high = std::max(high, g);
    }
    double worst = -1e9;
    if (to < from) {
        // Tones between the output's and the input's Nyquist frequencies alias to to - f.
        for (double f = 1.05 * to / 2; f <= 0.99 * from / 2; f += 100)
            worst = std::max(worst, dB(fit(tone(f, 12000), to - f, to).amplitude / amplitude));
    } else {
        // Tones of the passband leave images at k·from ± f, folded into the output's band; those
        // that fold onto the tone itself, 0 Hz or the output's Nyquist frequency cannot be fitted.
        // The tones are 37 Hz off a 500 Hz grid: on the grid, the harmonics that truncating to 16
        // bits adds fall on the images themselves and hide the filter under the rounding.
        const int L = to / std::gcd(from, to);
        for (double f = 537; f <= 0.8 * band; f += 500) {
            auto out = tone(f, 12000);
            for (int k = 1; k <= L; ++k)
                for (double image : {k * from - f, k * from + f}) {
                    const double at = fold(image, to);
                    if (image < static_cast<double>(L) * from / 2 && std::abs(at - f) > 100 &&
                        at > 100 && at < to / 2.0 - 100)
                        worst = std::max(worst, dB(fit(out, at, to, f).amplitude / amplitude));
                }
        }
    }
    Fit s = fit(tone(1000, static_cast<size_t>(from)), 1000, to);
    return {high - low, -worst, dB(s.residual / (s.amplitude / std::sqrt(2.0)))};
}

// The engine's ratios (the Kaiser design) and two that take the Blackman design.
constexpr int PAIRS[][2] = {{16000, 24000}, {12000, 24000}, {8000, 24000},  {22050, 24000},
                            {24000, 22050}, {24000, 48000}, {24000, 16000}, {24000, 44100}};

void printQuality() {
    std::printf(
        "rates           | converter | passband ripple | stopband rejection | THD+N 1 kHz\n");
    for (const auto &p : PAIRS) {
        Figures a = measure(p[0], p[1], ours);
        Figures b = measure(p[0], p[1], soxr);
        std::printf("%5d -> %5d  | resampler | %8.3f dB     | %8.1f dB        | %7.1f dB\n", p[0],
                    p[1], a.ripple, a.rejection, a.thdn);
        std::printf("%5d -> %5d  | soxr HQ   | %8.3f dB     | %8.1f dB        | %7.1f dB\n", p[0],
                    p[1], b.ripple, b.rejection, b.thdn);
    }
    std::fflush(stdout);
}

// Ten seconds of a 1 kHz sine at the input rate, converted in 20 ms blocks as the module does.
void convertTenSeconds(benchmark::State &state) {
    const int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
    const auto in = sine(static_cast<size_t>(from) * 10, 1000, 8000, from);
    const size_t block = static_cast<size_t>(from) / 50;
    std::vector<int16_t> out;
    for (auto _ : state) {
        tessivane::Resampler r;
        r.init(from, to);
        for (size_t at = 0; at < in.size(); at += block) {
            int64_t n = r.takeBlock(in.data() + at, static_cast<int64_t>(block));
            if (n == 0)
                continue;
            size_t next = at + block;
            if (r.feedLookahead(next < in.size() ? in.data() + next : nullptr,
                                static_cast<int64_t>(in.size() - next)) > 0)
                r.feedLookahead(nullptr, 0);
            out.resize(static_cast<size_t>(n));
            r.produce(out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

// The same seconds through soxr HQ in one call.
void soxrTenSeconds(benchmark::State &state) {
    const int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
    const auto in = sine(static_cast<size_t>(from) * 10, 1000, 8000, from);
    for (auto _ : state)
        benchmark::DoNotOptimize(soxr(from, to, in));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

void pairs(benchmark::internal::Benchmark *b) {
    for (const auto &p : PAIRS)
        b->Args({p[0], p[1]});
}
BENCHMARK(convertTenSeconds)->Apply(pairs)->Unit(benchmark::kMillisecond);
BENCHMARK(soxrTenSeconds)->Apply(pairs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    printQuality();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
