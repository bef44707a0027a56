// Quality and speed of the resampler's converter against a packaged high-quality converter
// (libsoxr), on the same synthetic signals from 24 kHz: passband ripple, stopband rejection (the
// worst alias or image of a tone) and THD+N of a 1 kHz sine at -6 dBFS. The filter's design is
// fixed, so the figures are information, not targets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <soxr.h>

#include "modules/signal/resampler.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int FROM = 24000;

std::vector<int16_t> sine(size_t n, double f, double amplitude) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * PI * f * i / FROM)));
    return s;
}

std::vector<int16_t> ours(int to, const std::vector<int16_t> &in) {
    tessivane::Resampler r;
    r.init(FROM, to);
    int64_t n = r.takeBlock(in.data(), static_cast<int64_t>(in.size()));
    std::vector<int16_t> out(static_cast<size_t>(n));
    if (n > 0) {
        r.feedLookahead(nullptr, 0);
        r.produce(out.data());
    }
    return out;
}

std::vector<int16_t> soxr(int to, const std::vector<int16_t> &in) {
    std::vector<int16_t> out(in.size() * static_cast<size_t>(to) / FROM + 16);
    size_t done = 0;
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_oneshot(FROM, to, 1, in.data(), in.size(), nullptr, out.data(), out.size(), &done, &io,
                 &quality, nullptr);
    out.resize(done);
    return out;
}

struct Fit {
    double amplitude, residual;
};

// Least-squares sine of a known frequency (with a constant) over the middle of the signal.
Fit fit(const std::vector<int16_t> &x, double f, double rate) {
    const size_t skip = static_cast<size_t>(rate / 20);
    double m[3][3] = {}, v[3] = {};
    double n = 0;
    for (size_t i = skip; i + skip < x.size(); ++i) {
        double b[3] = {std::sin(2 * PI * f * i / rate), std::cos(2 * PI * f * i / rate), 1};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += b[r] * b[c];
            v[r] += x[i] * b[r];
        }
        n += 1;
    }
    auto det = [](double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    double d = det(m), coef[3];
    for (int k = 0; k < 3; ++k) {
        double t[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t[r][c] = c == k ? v[r] : m[r][c];
        coef[k] = det(t) / d;
    }
    double err = 0;
    for (size_t i = skip; i + skip < x.size(); ++i) {
        double e = x[i] - (coef[0] * std::sin(2 * PI * f * i / rate) +
                           coef[1] * std::cos(2 * PI * f * i / rate) + coef[2]);
        err += e * e;
    }
    return {std::hypot(coef[0], coef[1]), std::sqrt(err / n)};
}

double dB(double ratio) {
    return 20 * std::log10(std::max(ratio, 1e-12));
}

struct Figures {
    double ripple, rejection, thdn;
};

template <class Convert> Figures measure(int to, Convert convert) {
    const double amplitude = 16384;
    const double band = std::min(FROM, to) / 2.0;
    double low = 1e9, high = -1e9;
    for (double f = 100; f <= 0.8 * band; f += 150) {
        double g = dB(fit(convert(to, sine(12000, f, amplitude)), f, to).amplitude / amplitude);
        low = std::min(low, g);
        high = std::max(high, g);
    }
    double worst = -1e9;
    if (to < FROM) {
        // Tones between the output's and the input's Nyquist frequencies alias to to - f.
        for (double f = 1.05 * to / 2; f <= 0.99 * FROM / 2; f += 100) {
            auto out = convert(to, sine(12000, f, amplitude));
            worst = std::max(worst, dB(fit(out, to - f, to).amplitude / amplitude));
        }
    } else {
        // Tones of the passband leave images at FROM - f.
        for (double f = 500; f <= 0.8 * band; f += 500) {
            auto out = convert(to, sine(12000, f, amplitude));
            worst = std::max(worst, dB(fit(out, FROM - f, to).amplitude / amplitude));
        }
    }
    Fit s = fit(convert(to, sine(24000, 1000, amplitude)), 1000, to);
    return {high - low, -worst, dB(s.residual / (s.amplitude / std::sqrt(2.0)))};
}

void printQuality() {
    std::printf("24000 Hz to   | converter | passband ripple | stopband rejection | THD+N 1 kHz\n");
    for (int to : {16000, 22050, 44100, 48000}) {
        Figures a = measure(to, ours);
        Figures b = measure(to, soxr);
        std::printf("%5d Hz      | resampler | %8.3f dB     | %8.1f dB        | %7.1f dB\n", to,
                    a.ripple, a.rejection, a.thdn);
        std::printf("%5d Hz      | soxr HQ   | %8.3f dB     | %8.1f dB        | %7.1f dB\n", to,
                    b.ripple, b.rejection, b.thdn);
    }
    std::fflush(stdout);
}

// Ten seconds of 24 kHz speech-like signal, converted in 20 ms blocks as the module does.
void convertTenSeconds(benchmark::State &state) {
    const int to = static_cast<int>(state.range(0));
    auto in = sine(240000, 1000, 8000);
    for (auto _ : state) {
        tessivane::Resampler r;
        r.init(FROM, to);
        std::vector<int16_t> out;
        for (size_t at = 0; at < in.size(); at += 480) {
            int64_t n = r.takeBlock(in.data() + at, 480);
            if (n == 0)
                continue;
            size_t next = at + 480;
            if (r.feedLookahead(next < in.size() ? in.data() + next : nullptr,
                                static_cast<int64_t>(in.size() - next)) > 0)
                r.feedLookahead(nullptr, 0);
            out.resize(static_cast<size_t>(n));
            r.produce(out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 240000);
}
BENCHMARK(convertTenSeconds)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(22050)
    ->Arg(44100)
    ->Arg(48000)
    ->Unit(benchmark::kMillisecond);

void soxrTenSeconds(benchmark::State &state) {
    const int to = static_cast<int>(state.range(0));
    auto in = sine(240000, 1000, 8000);
    for (auto _ : state)
        benchmark::DoNotOptimize(soxr(to, in));
    state.SetItemsProcessed(state.iterations() * 240000);
}
BENCHMARK(soxrTenSeconds)->Arg(16000)->Arg(48000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    printQuality();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
