/*
 * Tests the sample-rate converter on its own, then inside the module that drives it from the item
 * stream. A converter is set up once with init; each block then goes through takeBlock, which
 * returns the number of output samples, feedLookahead, which supplies the input after the block,
 * and produce, which writes the result. Signals are judged against a whole conversion, a direct
 * filter sum or a fitted sine. The module tests look at when held items are released and how they
 * are labelled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include <tessivane/io.h>

#include "modules/signal/resampler.h"
#include "modules/signal/ssdrc.h"
#include "signal_items.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

std::unique_ptr<Item> output(int frequency) {
    auto o = std::make_unique<OutputItem>();
    o->frequency = frequency;
    return o;
}

std::unique_ptr<Item> timbre(float factor) {
    auto t = std::make_unique<TimbreItem>();
    t->value = factor;
    return t;
}

// Converts a whole signal in one block with zero lookahead at its end.
std::vector<int16_t> convertAll(int from, int to, const std::vector<int16_t> &in) {
    Resampler r;
    r.init(from, to);
    int64_t n = r.takeBlock(in.data(), static_cast<int64_t>(in.size()));
    std::vector<int16_t> out(static_cast<size_t>(n));
    if (n > 0) {
        r.feedLookahead(nullptr, 0);
        r.produce(out.data());
    }
    return out;
}

struct SineFit {
    double amplitude;
    double residual; // RMS of what the sine and a constant leave
};

// Least-squares fit of a sine of known frequency over the samples from skip to the end minus skip.
SineFit fitSine(const std::vector<int16_t> &x, double frequency, double rate, size_t skip) {
    const double pi = 3.14159265358979323846;
    // Sums for the normal equations: products of sine, cosine and the constant 1 with one another,
    // then with the signal. Fitting sine and cosine together leaves the phase free, so a shift by
    // the converter would not spoil the fit.
    double ss = 0, sc = 0, cc = 0, s1 = 0, c1 = 0, n = 0, xs = 0, xc = 0, x1 = 0;
    // Written as i + skip < size because size - skip would wrap round for a signal shorter than
    // skip.
    for (size_t i = skip; i + skip < x.size(); ++i) {
        double s = std::sin(2 * pi * frequency * i / rate),
               c = std::cos(2 * pi * frequency * i / rate);
        ss += s * s, sc += s * c, cc += c * c, s1 += s, c1 += c, n += 1;
        xs += x[i] * s, xc += x[i] * c, x1 += x[i];
    }
    // Solve the 3x3 normal equations by Cramer's rule.
    double m[3][3] = {{ss, sc, s1}, {sc, cc, c1}, {s1, c1, n}}, v[3] = {xs, xc, x1};
    auto det = [](double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    double d = det(m), coef[3];
    for (int k = 0; k < 3; ++k) {
        double t[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                t[i][j] = j == k ? v[i] : m[i][j];
        coef[k] = det(t) / d;
    }
    double err = 0;
    for (size_t i = skip; i + skip < x.size(); ++i) {
        double s = std::sin(2 * pi * frequency * i / rate),
               c = std::cos(2 * pi * frequency * i / rate);
        double e = x[i] - (coef[0] * s + coef[1] * c + coef[2]);
        err += e * e;
    }
    return {std::hypot(coef[0], coef[1]), std::sqrt(err / n)};
}

double dB(double ratio) {
    return 20 * std::log10(ratio);
}

} // namespace

TEST(Resampler, DesignsTheFilterFromTheRates) {
    struct Case {
        int from, to, M, L;
        int64_t K;
        size_t coefficients;
    };
    // M and L are the two rates divided by their greatest common divisor: 24000 and 26400 share
    // 2400, which leaves 10 and 11. The stored half of the filter has L * (K + 1) coefficients,
    // here 11 * 26 = 286.
    const Case cases[] = {
        {24000, 8000, 3, 1, 75, 76},
        {24000, 16000, 3, 2, 37, 76},
        {24000, 26400, 10, 11, 25, 286},
        {24000, 96000, 1, 4, 25, 104},
        // The engine's ratios take the Kaiser design: 4m - 1 taps a side.
        {16000, 24000, 2, 3, 31, 96},
        {12000, 24000, 1, 2, 31, 64},
        {8000, 24000, 1, 3, 31, 96},
        {22050, 24000, 147, 160, 31, 160 * 32},
        {24000, 22050, 160, 147, 35, 147 * 36},
    };
    for (const Case &c : cases) {
        Resampler r;
        r.init(c.from, c.to);
        EXPECT_EQ(r.getM(), c.M) << c.from << "->" << c.to;
        EXPECT_EQ(r.getL(), c.L);
        EXPECT_EQ(r.lookahead(), c.K);
        const auto &h = r.getCoefficients();
        ASSERT_EQ(h.size(), c.coefficients);
        // Every L-th coefficient belongs to phase 0. Only one side of the symmetric filter is
        // stored, so all but the centre count twice. A sum of 1 means that a constant input keeps
        // its level.
        double phase0 = h[0];
        for (size_t d = static_cast<size_t>(c.L); d < h.size(); d += static_cast<size_t>(c.L))
            phase0 += 2 * h[d];
        EXPECT_NEAR(phase0, 1.0, 1e-5);
    }
}

TEST(Resampler, RefusesCallsOutOfOrder) {
    Resampler r;
    int16_t s[4] = {};
    // Each refusal needs its own state: takeBlock before init, then a second init, then produce
    // and feedLookahead with no block taken. The zero rate gets a fresh converter, because r would
    // refuse another init anyway.
    EXPECT_EQ(test::thrownCode([&] { r.takeBlock(s, 4); }), 5);
    r.init(24000, 48000);
    EXPECT_EQ(test::thrownCode([&] { r.init(24000, 48000); }), 5);
    EXPECT_EQ(test::thrownCode([&] { r.produce(s); }), 5);
    EXPECT_EQ(test::thrownCode([&] { r.feedLookahead(s, 4); }), 5);
    Resampler zero;
    EXPECT_EQ(test::thrownCode([&] { zero.init(24000, 0); }), 5);
}

TEST(Resampler, BlocksJoinIntoOneContinuousStream) {
    const struct {
        int from, to;
    } cases[] = {{24000, 16000}, {16000, 24000}, {22050, 24000}, {24000, 22050}, {8000, 24000}};
    auto in = test::sine(3000, 440, 24000, 12000);
    for (const auto &c : cases) {
        auto whole = convertAll(c.from, c.to, in);
        // The same signal in uneven blocks, each completed by the lookahead that follows it.
        Resampler r;
        r.init(c.from, c.to);
        std::vector<int16_t> pieces;
        // Blocks of 7, 93, 1, 799, 1100 and 1000 samples. Some are shorter than the lookahead, so
        // past input and phase must carry over from one block to the next.
        const size_t cuts[] = {0, 7, 100, 101, 900, 2000, 3000};
        for (size_t k = 0; k + 1 < std::size(cuts); ++k) {
            size_t begin = cuts[k], end = cuts[k + 1];
            int64_t n = r.takeBlock(in.data() + begin, static_cast<int64_t>(end - begin));
            // A short block can fall between output positions: from 24000 to 16000 the outputs sit
            // at inputs 0, 1.5 and 3, so none belongs to input 2.
            if (n == 0)
                continue;
            int64_t need = r.feedLookahead(end < in.size() ? in.data() + end : nullptr,
                                           static_cast<int64_t>(in.size() - end));
            // A positive return means that lookahead is still missing; the null call ends the
            // input with zeros.
            if (need > 0)
                r.feedLookahead(nullptr, 0);
            std::vector<int16_t> out(static_cast<size_t>(n));
            r.produce(out.data());
            pieces.insert(pieces.end(), out.begin(), out.end());
        }
        EXPECT_EQ(pieces, whole) << c.from << " -> " << c.to;
        // Rounded up, since an output is due at each position below 3000: 22050 to 24000 gives
        // 3265.3, hence 3266 samples.
        EXPECT_EQ(whole.size(),
                  (3000u * static_cast<size_t>(c.to) + static_cast<size_t>(c.from) - 1) /
                      static_cast<size_t>(c.from));
    }
}

// The Kaiser filter's response, from its single-precision taps: within 0.1 dB from 0 Hz to 0.8 of
// the narrower Nyquist frequency, at least 95 dB down from that frequency to half the
// interpolated rate.
TEST(Resampler, KaiserFilterMeetsItsResponse) {
    const struct {
        int from, to;
    } cases[] = {{16000, 24000}, {12000, 24000}, {8000, 24000}, {22050, 24000}, {24000, 22050}};
    for (const auto &c : cases) {
        Resampler r;
        r.init(c.from, c.to);
        const std::vector<float> &h = r.getCoefficients();
        // The longest filter here has 160 * 32 = 5120 coefficients a side, so both halves fit
        // without overlapping.
        const size_t n = size_t{1} << 16;
        std::vector<float> re(n), im(n);
        // The symmetric prototype, centred on index 0.
        for (size_t d = 0; d < h.size(); ++d)
            re[d] = re[(n - d) % n] = h[d];
        Fft(static_cast<int>(n)).forward(re.data(), im.data());
        // Frequencies are fractions of the interpolated rate, which is the input rate times L. For
        // 22050 to 24000, L is 160 and M is 147, so nyquist is 0.5 / 160 = 0.003125. The gain is L
        // because the coefficients of each phase sum to about 1.
        const double nyquist = 0.5 / std::max(r.getL(), r.getM()), gain = r.getL();
        double low = 1e9, high = 0, stop = 0;
        for (size_t k = 0; k <= n / 2; ++k) {
            const double f = static_cast<double>(k) / n, g = std::hypot(re[k], im[k]) / gain;
            // Bins between 0.8 of nyquist and nyquist are the transition band and count for
            // neither limit.
            if (f <= 0.8 * nyquist)
                low = std::min(low, g), high = std::max(high, g);
            else if (f >= nyquist)
                stop = std::max(stop, g);
        }
        EXPECT_LT(dB(high / low), 0.1) << c.from << " -> " << c.to;
        EXPECT_LT(dB(stop), -95.0) << c.from << " -> " << c.to;
    }
}

// Every output sample is the filter's sum over the input, taken here in double precision from
// the designed coefficients: output j sits at input j·M/L with phase j·M mod L, and weighs
// x[n - m] by h[m·L + phase] and x[n + m] by h[m·L - phase]. The converter (polyphase tables, or
// h itself for rates whose table would be too large) stays within one step of it.
TEST(Resampler, OutputIsTheFilterSumWithinOneStep) {
    const struct {
        int from, to;
    } cases[] = {{16000, 24000}, {22050, 24000}, {24000, 8000}, {44100, 48000}, {24001, 24000}};
    // The fixed seed makes the noise repeatable. The samples lie between -10922 and 10923, about a
    // third of full scale.
    uint32_t state = 99;
    std::vector<int16_t> in(1500);
    for (int16_t &v : in) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<int16_t>(static_cast<int32_t>(state >> 16) / 3 - 10922);
    }
    for (const auto &c : cases) {
        Resampler r;
        r.init(c.from, c.to);
        const int64_t M = r.getM(), L = r.getL(), K = r.lookahead();
        const std::vector<float> &h = r.getCoefficients();
        auto x = [&](int64_t i) -> double {
            return i >= 0 && i < static_cast<int64_t>(in.size()) ? in[static_cast<size_t>(i)] : 0;
        };
        const std::vector<int16_t> out = convertAll(c.from, c.to, in);
        ASSERT_FALSE(out.empty());
        int64_t worst = 0;
        for (size_t j = 0; j < out.size(); ++j) {
            // From 16000 to 24000, M is 2 and L is 3, so output 4 sits at 8 / 3: n is 2 and phase
            // is 2. Then x[2] is weighted by h[2] and the nearer x[3] by h[1]. The largest index
            // used, K * L + L - 1, is the last coefficient.
            const int64_t n = static_cast<int64_t>(j) * M / L,
                          phase = static_cast<int64_t>(j) * M % L;
            double y = 0;
            for (int64_t m = 0; m <= K; ++m)
                y += x(n - m) * h[static_cast<size_t>(m * L + phase)];
            for (int64_t m = 1; m <= K; ++m)
                y += x(n + m) * h[static_cast<size_t>(m * L - phase)];
            const int64_t want = std::lround(std::clamp(y, -32768.0, 32767.0));
            worst = std::max(worst, std::abs(want - out[j]));
        }
        EXPECT_LE(worst, 1) << c.from << " -> " << c.to;
    }
}

TEST(Resampler, FullScaleSignalMeetsTheKnee) {
    auto in = test::sine(2400, 1000, 24000, 32767);
    auto out = convertAll(24000, 48000, in);
    int16_t peak = *std::max_element(out.begin(), out.end());
    int16_t low = *std::min_element(out.begin(), out.end());
    // About 32767 · 0.471 + 15449 once the filter passes the sine whole.
    EXPECT_GT(peak, 29205);
    // The line x * 0.471 + 15449 meets x near 29204, so a peak above 29205 has reached the
    // compressed part. Full scale comes to about 30882, inside this limit.
    EXPECT_LT(peak, 31200);
    EXPECT_LT(low, -29205);
    EXPECT_GT(low, -31200);
}

// The filter as designed, measured on synthetic tones: a 1 kHz sine at -6 dBFS keeps its level and
// leaves little besides; a tone above the output's band is rejected.
TEST(Resampler, MeasuredQualityOnSyntheticTones) {
    for (int to : {16000, 22050, 44100, 48000}) {
        auto in = test::sine(24000, 1000, 24000, 16384);
        auto out = convertAll(24000, to, in);
        // to / 50 is 20 ms of output, left out at both ends, where the filter reaches into the
        // zeros outside the signal.
        SineFit fit = fitSine(out, 1000, to, static_cast<size_t>(to / 50));
        EXPECT_NEAR(dB(fit.amplitude / 16384), 0.0, 0.05) << to;
        double thdn = dB(fit.residual / (fit.amplitude / std::sqrt(2.0)));
        EXPECT_LT(thdn, -75.0) << to;
        // Passband: 100 Hz to 80 % of the band kept.
        double lowest = 1e9, highest = -1e9;
        // For 16000 the band is 7200 and the sweep stays within 5760 Hz. For 48000 the input rate
        // is the narrower one, and the limit is 8640 Hz.
        double band = std::min(24000, to) / 2.0 * 0.9;
        for (double f = 100; f <= 0.8 * band; f += 450) {
            auto tone = convertAll(24000, to, test::sine(12000, f, 24000, 16384));
            double g = dB(fitSine(tone, f, to, static_cast<size_t>(to / 50)).amplitude / 16384);
            lowest = std::min(lowest, g), highest = std::max(highest, g);
        }
        EXPECT_LT(highest - lowest, 0.05) << to;
    }
    // Stopband: 10 kHz down to 16 kHz would alias to 6 kHz.
    auto out = convertAll(24000, 16000, test::sine(24000, 10000, 24000, 16384));
    double alias = fitSine(out, 6000, 16000, 320).amplitude;
    // At -70 dB the alias of a 16384 tone has an amplitude of about 5.
    EXPECT_LT(dB(alias / 16384), -70.0);
}

// Covers both reasons to leave samples alone: no OUTPUT item has come yet, or its frequency equals
// the signal's.
TEST(ResamplerModule, PassesTheSignalWhenNothingIsToBeConverted) {
    test::ModuleHarness h;
    h.start<ResamplerModule>();
    auto s = test::sine(100, 300, 24000, 5000);
    h.feed(test::sigOf(s));
    ASSERT_EQ(h.output.size(), 1u); // no OUTPUT item yet
    h.feed(output(24000));
    h.feed(test::sigOf(s));
    ASSERT_EQ(h.output.size(), 3u);
    EXPECT_EQ(test::samplesOf(*h.output[2]), s);
}

TEST(ResamplerModule, HoldsShortItemsUntilTheLookaheadFollows) {
    test::ModuleHarness h;
    h.start<ResamplerModule>();
    h.feed(output(48000)); // K = 31
    auto s = test::sine(50, 300, 24000, 5000);
    for (int i = 0; i < 3; ++i)
        h.feed(test::sigOf(std::vector<int16_t>(s.begin() + i * 10, s.begin() + i * 10 + 10)));
    EXPECT_EQ(h.output.size(), 1u);
    // The stream now has 50 samples. The first item ends at 10 and needs 31 more, so it is
    // released. The second would need 20 + 31 = 51, so it waits with the later ones for the flush.
    h.feed(test::sigOf(std::vector<int16_t>(s.begin() + 30, s.end())));
    ASSERT_EQ(h.output.size(), 2u);
    EXPECT_EQ(static_cast<SigItem &>(*h.output[1]).sampleCount, 20);
    EXPECT_EQ(static_cast<SigItem &>(*h.output[1]).frequency, 48000);
    h.flush();
    ASSERT_EQ(h.output.size(), 5u);
    std::vector<int16_t> joined;
    for (size_t i = 1; i < h.output.size(); ++i) {
        auto part = test::samplesOf(*h.output[i]);
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(joined, convertAll(24000, 48000, s));
}

TEST(ResamplerModule, ALongSignalIsConvertedInBoundedBlocks) {
    test::ModuleHarness h;
    h.start<ResamplerModule>();
    h.feed(output(48000));
    const int64_t block = ResamplerModule::MAX_BLOCK_SAMPLES;
    auto s = test::sine(static_cast<int>(5 * block + 123), 300, 24000, 5000);
    h.feed(test::sigOf(s));
    h.flush();
    // Five full blocks and a rest of 123 take at least six SIG items, and the OUTPUT item comes on
    // top.
    ASSERT_GT(h.output.size(), 6u);
    std::vector<int16_t> joined;
    for (size_t i = 1; i < h.output.size(); ++i) {
        auto part = test::samplesOf(*h.output[i]);
        EXPECT_LE(static_cast<int64_t>(part.size()), 2 * block + 2) << i;
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(joined, convertAll(24000, 48000, s));
}

TEST(ResamplerModule, TimbreResamplesButKeepsTheOutputLabel) {
    test::ModuleHarness h;
    auto &m = h.start<ResamplerModule>();
    h.feed(output(24000));
    h.feed(timbre(1.1f));
    h.feed(test::sigOf(test::sine(2400, 300, 24000, 5000)));
    // The factor scales the target rate: 24000 * 1.1 = 26400, hence 10 to 11. The converter is
    // read before the flush, which lets go of it.
    ASSERT_NE(m.getConverter(), nullptr);
    EXPECT_EQ(m.getConverter()->getM(), 10);
    EXPECT_EQ(m.getConverter()->getL(), 11);
    h.flush();
    ASSERT_EQ(h.output.size(), 3u);
    auto &sig = static_cast<SigItem &>(*h.output[2]);
    // 2400 samples become 2640 of two bytes each, while the label stays at 24000. Playback at that
    // rate therefore makes the change audible instead of undoing it.
    EXPECT_EQ(sig.frequency, 24000);
    EXPECT_EQ(sig.sampleCount, 2640);
    EXPECT_EQ(sig.byteCount, 5280);
}

TEST(ResamplerModule, OnlyANewOutputFrequencyDrains) {
    test::ModuleHarness h;
    h.start<ResamplerModule>();
    h.feed(output(16000));
    h.feed(test::sigOf(test::sine(30, 300, 24000, 5000)));
    h.feed(output(16000));
    // The 30 samples fall short of the lookahead of 37 and are held. The repeated OUTPUT item
    // queues behind them, which keeps the stream in order.
    EXPECT_EQ(h.output.size(), 1u);
    h.feed(output(8000));
    // The new frequency ends the old conversion: the held signal leaves with 30 * 2 / 3 = 20
    // samples, then both OUTPUT items follow.
    ASSERT_EQ(h.output.size(), 4u);
    EXPECT_EQ(h.output[1]->type, ITEM_SIG);
    EXPECT_EQ(static_cast<SigItem &>(*h.output[1]).frequency, 16000);
    EXPECT_EQ(static_cast<SigItem &>(*h.output[1]).sampleCount, 20);
    EXPECT_EQ(h.output[3]->type, ITEM_OUTPUT);
}

TEST(ResamplerModule, ASignalInAnotherCodingDrainsAndPassesUntouched) {
    test::ModuleHarness h;
    h.start<ResamplerModule>();
    h.feed(output(8000));
    h.feed(test::sigOf(test::sine(30, 300, 24000, 5000)));
    EXPECT_EQ(h.output.size(), 1u);
    auto alaw = test::sigOf({100, 200, 300}, 24000, TESSIVANE_A_LAW);
    // Copied before the feed, which takes the item over. A-law uses one byte a sample, so three
    // samples are three bytes.
    std::vector<uint8_t> bytes(alaw->data.get(), alaw->data.get() + 3);
    h.feed(std::move(alaw));
    ASSERT_EQ(h.output.size(), 3u);
    // The held samples are finished at 3 to 1 ahead of the A-law item, so the signals keep their
    // order.
    EXPECT_EQ(static_cast<SigItem &>(*h.output[1]).sampleCount, 10);
    auto &passed = static_cast<SigItem &>(*h.output[2]);
    EXPECT_EQ(passed.coding, TESSIVANE_A_LAW);
    EXPECT_EQ(passed.frequency, 24000);
    EXPECT_EQ(std::vector<uint8_t>(passed.data.get(), passed.data.get() + 3), bytes);
}

TEST(ResamplerModule, RefusesSignalWithoutFrequencyAndRatesBelowOneHertz) {
    test::ModuleHarness h;
    h.start<ResamplerModule>();
    EXPECT_EQ(test::thrownCode([&] { h.feed(test::sigOf({1, 2}, 0)); }), 5);
    EXPECT_TRUE(h.trace.contains("Received item sig with nul frequency"));
    h.feed(output(24000));
    // A factor of 0 brings the target rate to 0, which is refused only once a signal needs
    // converting.
    h.feed(timbre(0.0f));
    EXPECT_EQ(test::thrownCode([&] { h.feed(test::sigOf({1, 2})); }), 5);
}

TEST(ResamplerModule, ConstantRatioComesFromTheConfiguration) {
    test::ModuleHarness h;
    h.param("constantratio", "0.5");
    auto &m = h.start<ResamplerModule>();
    // The ratio halves the target rate to 12000, which gives M = 2 and L = 1, so 240 samples
    // become 120.
    h.feed(output(24000));
    h.feed(test::sigOf(test::sine(240, 300, 24000, 5000)));
    ASSERT_NE(m.getConverter(), nullptr);
    EXPECT_EQ(m.getConverter()->getM(), 2);
    EXPECT_EQ(m.getConverter()->getL(), 1);
    h.flush();
    EXPECT_EQ(static_cast<SigItem &>(*h.output.back()).sampleCount, 120);
    EXPECT_EQ(m.getConverter(), nullptr);
}
