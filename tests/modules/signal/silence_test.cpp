/*
 * Feeds pairs of PHO and SIG items through SilenceModule and compares the samples that come out.
 * Phonemes of class 0 are the pauses: in mode 1 the signal fades around them, in mode 2 they are
 * filled with noise, and in mode 0 nothing changes. The module needs mode, pmax and pmin before it
 * starts, and it holds items back, so the fade and noise tests flush it before they read
 * signalOfPhoneme(). The linear prediction functions are tested on their own, without a module.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "modules/signal/silence.h"
#include "signal_items.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// A phoneme of the class with its signal in one SIG item.
void phoneme(test::ModuleHarness &h, int phonemeClass, const std::vector<int16_t> &signal,
             int frequency = 24000) {
    // The PHO announces how many samples follow, and the module counts them, so both sizes must
    // agree.
    h.feed(test::phoOf(phonemeClass, static_cast<int>(signal.size())));
    h.feed(test::sigOf(signal, frequency));
}

// Half a cosine period: 1 at i = 0, 0.5 at n / 2 and close to 0 at n - 1. Read backwards it gives
// the fade-in.
double fadeAt(int i, int n) {
    return 0.5 * std::cos(i * 3.14159265358979323846 / n) + 0.5;
}

// The signal of the k-th PHO item that left the module (its SIG items joined).
std::vector<int16_t> signalOfPhoneme(const test::ModuleHarness &h, int k) {
    std::vector<int16_t> out;
    // Starts at -1, so a signal ahead of the first PHO belongs to no phoneme. A k past the last
    // PHO gives an empty vector.
    int seen = -1;
    for (const auto &item : h.output) {
        if (item->type == ITEM_PHO)
            ++seen;
        else if (item->type == ITEM_SIG && seen == k) {
            auto part = test::samplesOf(*item);
            out.insert(out.end(), part.begin(), part.end());
        }
    }
    return out;
}

// Covers from up to, but not including, to. The range must not be empty, because the sum is
// divided by its length.
double rms(const std::vector<int16_t> &s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Noise-like speech, the same for every run.
std::vector<int16_t> speechNoise(size_t n, uint32_t seed) {
    std::vector<int16_t> s(n);
    for (auto &v : s) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere. The
        // upper 16 bits modulo 5000 give values from 0 to 4999, none of them negative.
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<int16_t>(static_cast<int32_t>(seed >> 16) % 5000);
    }
    return s;
}

// pmax and pmin are powers, so their square roots are the levels to look for in the samples: 100
// for the default 10000 and 10 for the default 100.
void configure(test::ModuleHarness &h, const char *mode, const char *pmax = "10000",
               const char *pmin = "100") {
    h.param("mode", mode);
    h.param("pmax", pmax);
    h.param("pmin", pmin);
}

// Speech, a short padding silence, a long pause, another padding silence and speech again.
std::vector<std::vector<int16_t>> runNoisePause(uint32_t seed) {
    test::ModuleHarness h;
    // Seeded before the module starts, so that its noise is drawn from a known point of the
    // sequence.
    h.context.random.seed(seed);
    configure(h, "2");
    h.start<SilenceModule>();
    phoneme(h, 1, speechNoise(4000, 1));
    phoneme(h, 0, std::vector<int16_t>(240));
    phoneme(h, 0, std::vector<int16_t>(12000));
    phoneme(h, 0, std::vector<int16_t>(240));
    phoneme(h, 1, speechNoise(2000, 2));
    phoneme(h, 1, speechNoise(100, 3));
    h.flush();
    std::vector<std::vector<int16_t>> signals;
    for (int k = 0; k < 6; ++k)
        signals.push_back(signalOfPhoneme(h, k));
    return signals;
}

} // namespace

TEST(Silence, FadesOutBeforeAPauseAndInAfterIt) {
    test::ModuleHarness h;
    configure(h, "1");
    auto &m = h.start<SilenceModule>();
    // No signal has come yet, so this is the window at the starting rate: 40 ms at 24000 Hz.
    EXPECT_EQ(m.getWindowLength(), 960);
    std::vector<int16_t> pause(2400, 0);
    // The pause begins with 300 nonzero samples, as if the speech ran on into it. The fade of 960
    // samples ends there and so reaches back over 660 samples of the phoneme before, 1340 to 1999.
    std::fill(pause.begin(), pause.begin() + 300, 1000);
    phoneme(h, 1, std::vector<int16_t>(2000, 1000));
    phoneme(h, 0, pause);
    phoneme(h, 1, std::vector<int16_t>(2000, 1000));
    phoneme(h, 1, std::vector<int16_t>(100, 1000));
    h.flush();
    ASSERT_EQ(h.output.size(), 8u);

    // The 960 samples that end at the pause's last nonzero sample fall off.
    std::vector<int16_t> before(2000, 1000), inPause(2400, 0), after(2000, 1000);
    for (int m = 0; m < 960; ++m) {
        // The cast cuts towards zero. The comparison below is exact, so rounding here would make
        // it fail.
        int16_t v = static_cast<int16_t>(1000 * fadeAt(m, 960));
        if (m < 660)
            before[1340 + m] = v;
        else
            inPause[m - 660] = v;
        // The fade-in is the same curve read from its end, so the first sample gets the smallest
        // gain.
        after[m] = static_cast<int16_t>(1000 * fadeAt(959 - m, 960));
    }
    EXPECT_EQ(signalOfPhoneme(h, 0), before);
    EXPECT_EQ(signalOfPhoneme(h, 1), inPause);
    EXPECT_EQ(signalOfPhoneme(h, 2), after);
    EXPECT_EQ(signalOfPhoneme(h, 3), std::vector<int16_t>(100, 1000));
}

// With no nonzero sample in the pause, the window ends where the phoneme before it ends, and 2000
// - 960 = 1040 is the first faded sample.
TEST(Silence, AnAllZeroPauseTakesItsTailFromThePhonemeBefore) {
    test::ModuleHarness h;
    configure(h, "1");
    h.start<SilenceModule>();
    phoneme(h, 1, std::vector<int16_t>(2000, -800));
    phoneme(h, 0, std::vector<int16_t>(1000, 0));
    phoneme(h, 2, std::vector<int16_t>(1000, 0));
    h.flush();
    std::vector<int16_t> before(2000, -800);
    for (int m = 0; m < 960; ++m)
        before[1040 + m] = static_cast<int16_t>(-800 * fadeAt(m, 960));
    EXPECT_EQ(signalOfPhoneme(h, 0), before);
    EXPECT_EQ(signalOfPhoneme(h, 1), std::vector<int16_t>(1000, 0));
}

// Only 500 + 300 = 800 samples lie before the end of the signal in the pause, fewer than the
// window of 960. The module then skips the fade and does not shorten it.
TEST(Silence, TooLittleSignalBeforeThePauseIsLeftAlone) {
    test::ModuleHarness h;
    configure(h, "1");
    h.start<SilenceModule>();
    std::vector<int16_t> pause(600, 0);
    std::fill(pause.begin(), pause.begin() + 300, 700);
    phoneme(h, 1, std::vector<int16_t>(500, 700));
    phoneme(h, 0, pause);
    phoneme(h, 1, std::vector<int16_t>(500, 700)); // too short to fade in
    h.flush();
    EXPECT_EQ(signalOfPhoneme(h, 0), std::vector<int16_t>(500, 700));
    EXPECT_EQ(signalOfPhoneme(h, 1), pause);
    EXPECT_EQ(signalOfPhoneme(h, 2), std::vector<int16_t>(500, 700));
}

TEST(Silence, NoiseFillsThePauseDownToPminBetweenCappedLevels) {
    auto s = runNoisePause(1);
    const auto &pad1 = s[1], &pause = s[2], &pad2 = s[3];
    // The noise takes the place of the pause's samples and leaves their number unchanged.
    ASSERT_EQ(pause.size(), 12000u);
    // Speech of power far above pmax: the noise next to it has the power pmax (10000).
    EXPECT_GT(rms(pad1, 0, 240), 50.0);
    EXPECT_LT(rms(pad1, 0, 240), 200.0);
    EXPECT_GT(rms(pad2, 0, 240), 50.0);
    EXPECT_LT(rms(pad2, 0, 240), 200.0);
    // Decay over 1200 samples, sqrt(pmin) = 10 until the rise of the last 480.
    EXPECT_GT(rms(pause, 0, 100), 50.0);
    EXPECT_LT(rms(pause, 1100, 1200), 20.0);
    EXPECT_NEAR(rms(pause, 1500, 11000), 10.0, 3.0);
    // The rise begins at 12000 - 480 = 11520, where the level is still near the floor, and reaches
    // the upper level at the end of the pause.
    EXPECT_LT(rms(pause, 11520, 11600), 20.0);
    EXPECT_GT(rms(pause, 11950, 12000), 50.0);
    // The speech after the pause keeps its samples past the head window.
    auto speech = speechNoise(2000, 2);
    EXPECT_EQ(std::vector<int16_t>(s[4].begin() + 960, s[4].end()),
              std::vector<int16_t>(speech.begin() + 960, speech.end()));
}

// Decay and rise are 50 ms and 20 ms, which together just fill a pause of 70 ms. In a shorter one
// both shrink in proportion and are cut to whole samples: for 1200 of 1680 samples, 1200 * 1200 /
// 1680 = 857 and 480 * 1200 / 1680 = 342.
TEST(Silence, PauseShapeFollowsTheLengthOfThePause) {
    struct Case {
        int64_t a, f, decay, rise;
    };
    const Case cases[] = {
        {12000, 24000, 1200, 480}, // 500 ms
        {1200, 24000, 857, 342},   // 50 ms, below 70 ms
        {1680, 24000, 1200, 480},  // exactly 70 ms
        {8000, 16000, 800, 320},
    };
    for (const Case &c : cases) {
        int64_t decay, rise;
        SilenceModule::pauseShape(c.a, c.f, decay, rise);
        EXPECT_EQ(decay, c.decay) << c.a;
        EXPECT_EQ(rise, c.rise) << c.a;
    }
}

// Each thread writes its own vector, and both are joined before the comparison. A generator shared
// between the engines would mix their draws and make the pauses differ.
TEST(Silence, EnginesOnTwoThreadsGiveTheSameNoise) {
    std::vector<std::vector<int16_t>> first, second;
    std::thread a([&] { first = runNoisePause(42); });
    std::thread b([&] { second = runNoisePause(42); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    // The noise comes from the engine's own source: another seed, other noise.
    EXPECT_NE(runNoisePause(43)[2], first[2]);
}

// The window follows the frequency of the SIG items: 40 ms are 640 samples at 16000 Hz, so the
// fade begins at 1000 - 640 = 360.
TEST(Silence, SignalAtAnotherRateChangesTheWindow) {
    test::ModuleHarness h;
    configure(h, "1");
    auto &m = h.start<SilenceModule>();
    phoneme(h, 1, std::vector<int16_t>(1000, 500), 16000);
    EXPECT_EQ(m.getWindowLength(), 640);
    phoneme(h, 0, std::vector<int16_t>(500, 0), 16000);
    h.flush();
    std::vector<int16_t> before(1000, 500);
    for (int i = 0; i < 640; ++i)
        before[360 + i] = static_cast<int16_t>(500 * fadeAt(i, 640));
    EXPECT_EQ(signalOfPhoneme(h, 0), before);
}

TEST(Silence, PhonemeBeforeThePreviousOneIsCompleteIsRefused) {
    test::ModuleHarness h;
    configure(h, "1");
    auto &m = h.start<SilenceModule>();
    phoneme(h, 1, std::vector<int16_t>(100, 1));
    phoneme(h, 0, std::vector<int16_t>(100, 0));
    // Announces 1000 samples but gets 500, so the module waits in state 3 for the rest. The next
    // PHO is refused with code 5 and leaves the state as it was.
    h.feed(test::phoOf(1, 1000));
    h.feed(test::sigOf(std::vector<int16_t>(500, 1)));
    EXPECT_EQ(m.getState(), 3);
    EXPECT_EQ(test::thrownCode([&] { h.feed(test::phoOf(1, 10)); }), 5);
    EXPECT_TRUE(h.trace.contains("silence:unknown state 3"));
    EXPECT_EQ(m.getState(), 3);
}

TEST(Silence, ModeZeroPassesEverything) {
    test::ModuleHarness h;
    configure(h, "0");
    h.start<SilenceModule>();
    phoneme(h, 1, std::vector<int16_t>(2000, 1000));
    phoneme(h, 0, std::vector<int16_t>(2000, 0));
    // Read without a flush, because in this mode the module holds nothing back.
    EXPECT_EQ(h.output.size(), 4u);
    EXPECT_EQ(signalOfPhoneme(h, 0), std::vector<int16_t>(2000, 1000));
}

TEST(Silence, ParametersAreRequired) {
    // Leaves out one key in each pass, so that each of the three is shown to be required by
    // itself.
    for (int missing = 0; missing < 3; ++missing) {
        test::ModuleHarness h;
        const char *keys[] = {"mode", "pmax", "pmin"};
        for (int k = 0; k < 3; ++k)
            if (k != missing)
                h.param(keys[k], "1");
        EXPECT_EQ(test::thrownCode([&] { h.start<SilenceModule>(); }), 3) << keys[missing];
    }
}

TEST(Silence, LevinsonDurbinPredictsAnAutoregressiveSignal) {
    // x[n] = 0.9 x[n-1] + e[n]: the first predictor coefficient is close to -0.9.
    std::vector<double> x(4000);
    uint32_t seed = 5;
    double previous = 0;
    for (auto &v : x) {
        seed = seed * 1664525u + 1013904223u;
        // The shift keeps 24 bits, so dividing by 2^24 and taking off 0.5 gives noise from -0.5 to
        // just below 0.5.
        previous = 0.9 * previous + (static_cast<double>(seed >> 8) / 16777216.0 - 0.5);
        v = previous;
    }
    LpcState lpc;
    initLpc(lpc, 10);
    // A predictor of order 10 needs the lags 0 to 10, hence 11.
    autocorrelate(lpc, static_cast<int>(x.size()), x.data(), 11);
    levinsonDurbin(lpc);
    EXPECT_NEAR(lpc.a[1], -0.9, 0.05);
    EXPECT_NEAR(lpc.a[2], 0.0, 0.05);
    EXPECT_GT(lpc.error, 0.0);
    LpcState empty;
    // This state never saw a signal and has zero energy. The recursion must give zeros here and
    // not divide by that energy.
    initLpc(empty, 10);
    levinsonDurbin(empty);
    EXPECT_EQ(empty.error, 0.0);
    EXPECT_EQ(empty.filter[0], 0.0);
    double history[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    double a[10] = {-0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The output is the input minus the weighted history, 1 - (-0.5 * 1) = 1.5. It is then put at
    // the front of the history, and the old first entry moves to index 1.
    EXPECT_DOUBLE_EQ(lpcFilterStep(1.0, history, a, 10), 1.5);
    EXPECT_DOUBLE_EQ(history[0], 1.5);
    EXPECT_DOUBLE_EQ(history[1], 1.0);
}
