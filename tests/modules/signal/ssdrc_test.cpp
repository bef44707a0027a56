/*
 * Tests SsdrcModule as a whole, fed with PHO and SIG items through a harness, and also calls its
 * SpectralShaper, FFT and fast logarithm and exponential directly. The module holds a stretch of
 * speech back until a silence or a flush ends it, since its level is set from the mean square of
 * the whole stretch. Module tests therefore feed each PHO before its SIG, end the stretch and only
 * then read the joined output. The noise comes from fixed seeds, so that runs repeat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/items/items.h"
#include "modules/signal/signal_util.h"
#include "modules/signal/ssdrc.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Speech gets a voiced pitch mark every 200 samples, from 0 to the last one that fits: 1000
// samples give 6 marks, the last at 1000. Phonemes of class 0 get no marks.
std::unique_ptr<PhoItem> makePho(int phonemeClass, int samples) {
    auto pho = std::make_unique<PhoItem>();
    pho->phonemeClass = phonemeClass;
    pho->samples = samples;
    if (phonemeClass != 0) {
        int marks = samples / 200 + 1;
        pho->pitchs = allocateArray<int32_t>(static_cast<size_t>(marks));
        pho->voisement = allocateArray<uint8_t>(static_cast<size_t>(marks));
        for (int i = 0; i < marks; ++i) {
            pho->pitchs[i] = 200 * i;
            pho->voisement[i] = 1;
        }
        pho->pitchCount = static_cast<int16_t>(marks);
    }
    return pho;
}

// Both ends of the range can occur. Two calls with the same arguments give the same signal, which
// lets a test feed one stretch to two modules.
std::vector<int16_t> noise(int n, int amplitude, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> d(-amplitude, amplitude);
    std::vector<int16_t> s(static_cast<size_t>(n));
    for (auto &v : s)
        v = static_cast<int16_t>(d(random));
    return s;
}

std::unique_ptr<SigItem> makeSig(const std::vector<int16_t> &samples) {
    auto sig = std::make_unique<SigItem>();
    sig->appendSamples(samples.data(), static_cast<int>(samples.size()), 0);
    sig->frequency = 24000;
    return sig;
}

// A null argument leaves its parameter unset, so that a test can see the module's default or its
// refusal. The parameters are set in the constructor because they must be in place when start()
// runs.
struct Ssdrc {
    explicit Ssdrc(const char *mode = "1", const char *level = nullptr,
                   const char *winLen = nullptr, const char *active = "1") {
        if (active)
            h.param("active", active);
        if (mode)
            h.param("mode", mode);
        if (level)
            h.param("output_level", level);
        if (winLen)
            h.param("win_len", winLen);
    }
    SsdrcModule &start() { return h.start<SsdrcModule>(); }
    // Joins the SIG items that have left the module. Anything it still holds is missing from the
    // result.
    std::vector<int16_t> signal() const {
        std::vector<int16_t> all;
        for (const auto &i : h.output)
            if (i->type == ITEM_SIG) {
                const auto &s = static_cast<const SigItem &>(*i);
                const auto *p = reinterpret_cast<const int16_t *>(s.data.get());
                all.insert(all.end(), p, p + s.sampleCount);
            }
        return all;
    }
    test::ModuleHarness h;
};

} // namespace

TEST(Ssdrc, InactiveModulesPassEverything) {
    // There are two ways to switch the module off: active 0 with a valid mode, or active 1 with
    // mode 3. Both pass items on at once, so no flush is needed.
    for (auto [active, mode] : {std::pair{"0", "1"}, std::pair{"1", "3"}}) {
        Ssdrc s(mode, nullptr, nullptr, active);
        EXPECT_FALSE(s.start().isActive());
        std::vector<int16_t> in = noise(2000, 5000);
        s.h.feed(makePho(1, 2000));
        s.h.feed(makeSig(in));
        ASSERT_EQ(s.h.output.size(), 2u);
        EXPECT_EQ(s.signal(), in);
    }
    // A missing mode has no default and stops the start with code 3.
    Ssdrc missing(nullptr);
    EXPECT_EQ(test::thrownCode([&] { missing.start(); }), 3);
}

TEST(Ssdrc, WindowLengthsAndShaperSizes) {
    Ssdrc odd("1", nullptr, "513");
    const SpectralShaper &shaper = *odd.start().getShaper();
    // The odd 513 is raised to 514, which splits into two equal halves. The transform takes twice
    // the next power of two, so 514 gives 1024 and then 2048, with 2048 / 2 + 1 = 1025 bins.
    EXPECT_EQ(shaper.W, 514);
    EXPECT_EQ(shaper.F, 2048);
    EXPECT_EQ(shaper.K, 1025);
    EXPECT_EQ(nextPowerOfTwo(514), 1024);
    // Zero and negative lengths both fall back to 512.
    Ssdrc zero("1", nullptr, "0");
    EXPECT_EQ(zero.start().getWindowLength(), 512);
    Ssdrc negative("1", nullptr, "-3");
    EXPECT_EQ(negative.start().getWindowLength(), 512);
    SpectralShaper s512(512, 0, 24000);
    EXPECT_EQ(s512.F, 1024);
    EXPECT_EQ(s512.K, 513);
    EXPECT_EQ(s512.peakStep, 3);
    EXPECT_EQ(s512.peakSpan, 7);
}

// Levels 0 and 3 are stored as the markers -1 and -2, which no mean square can equal. A negative
// level is in decibels and is stored as a mean square: 10^(-20 / 10) = 0.01.
TEST(Ssdrc, OutputLevelParameter) {
    Ssdrc restore("1", "0");
    EXPECT_EQ(restore.start().getLevel(), -1.0f);
    Ssdrc keep("1", "3");
    EXPECT_EQ(keep.start().getLevel(), -2.0f);
    Ssdrc target("1", "-20");
    EXPECT_FLOAT_EQ(target.start().getLevel(), 0.01f);
}

// The last weight stands for half the sample rate, 12000 Hz in the first shaper and 4000 Hz in the
// second, so the two keep different breakpoints.
TEST(SsdrcShaper, WeightingFollowsTheBreakpointsBelowNyquist) {
    SpectralShaper at24(512, 0, 24000);
    EXPECT_FLOAT_EQ(at24.weighting[0], 0.2f);
    EXPECT_FLOAT_EQ(at24.weighting.back(), 1.0f); // the 8000 Hz point moved to pi
    SpectralShaper at8(512, 0, 8000);
    EXPECT_FLOAT_EQ(at8.weighting.back(), 4.0f); // 4000 Hz is the last point kept
    // 2000 Hz at 8000 Hz lies between 1000 Hz (4) and 4000 Hz (4).
    EXPECT_FLOAT_EQ(at8.weighting[at8.K / 2], 4.0f);
    EXPECT_NEAR(at8.tiltStart, 6911.504f / 8000, 1e-6);
}

TEST(SsdrcShaper, AnAllZeroWindowStaysZero) {
    SpectralShaper shaper(512, 0, 24000);
    // The output starts at 1, so that a sample the shaper did not write would show up.
    std::vector<float> in(512, 0.0f), out(512, 1.0f);
    shaper.processFrame(in.data(), 1.0f, out.data());
    for (float v : out) {
        ASSERT_EQ(v, 0.0f);
    }
}

TEST(SsdrcShaper, UnitWeightingGivesBackTheWindowedFrameWithItsPhase) {
    // Variant 1 weighs 1000 to 4000 Hz by 1: a 2000 Hz tone comes back as windowed. Taking the
    // phase without its sign would give back only the frame's even part (half of it here).
    SpectralShaper shaper(512, 1, 24000);
    std::vector<float> in(512), out(512);
    for (int i = 0; i < 512; ++i)
        in[i] = 0.5f * std::sin(2 * M_PI * 2000 * i / 24000.0 + 0.3);
    // With 0 as the second argument only the fixed weighting acts on the spectrum, and nothing
    // that depends on the signal disturbs the comparison.
    shaper.processFrame(in.data(), 0.0f, out.data());
    double error = 0, energy = 0;
    // Only the first half is compared, because window[i] is the gain of sample i there. The second
    // half reads the window in mirrored order.
    for (int i = 0; i < 256; ++i) {
        float windowed = in[i] * shaper.window[i];
        error += (out[i] - windowed) * (out[i] - windowed);
        energy += windowed * windowed;
    }
    EXPECT_LT(error / energy, 0.01);
}

TEST(SsdrcFft, ForwardAndInverse) {
    // The imaginary part starts at 5 on purpose. The forward transform takes its input as real and
    // overwrites im; otherwise im[0] would come out as 8 * 5 = 40.
    std::vector<float> re = {1, 2, 3, 4, 0, 0, 0, 0}, im(8, 5.0f);
    std::vector<float> original = re;
    fftInPlace(nullptr, 8, re.data(), im.data(), false);
    EXPECT_FLOAT_EQ(re[0], 10.0f);
    EXPECT_FLOAT_EQ(im[0], 0.0f);
    // The inverse does the division by the length itself, so the values come back unscaled.
    fftInPlace(nullptr, 8, re.data(), im.data(), true);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(re[i], original[i], 1e-5);
    // A length of 3 is no power of two and is refused with code 5.
    float odd[3] = {};
    EXPECT_EQ(test::thrownCode([&] { fftInPlace(nullptr, 3, odd, odd, false); }), 5);
}

TEST(Ssdrc, AStretchIsBroughtToTheTargetMeanSquareAndEndsInTheSilence) {
    Ssdrc s("1", "-20");
    SsdrcModule &m = s.start();
    s.h.feed(makePho(1, 24000));
    s.h.feed(makeSig(noise(24000, 3000)));
    EXPECT_EQ(m.getState(), 4);
    EXPECT_TRUE(s.h.output.empty()); // held by the PHO
    s.h.feed(makePho(0, 2000));
    s.h.feed(makeSig(std::vector<int16_t>(2000, 0)));
    EXPECT_EQ(m.getState(), 0);
    ASSERT_EQ(s.h.output.size(), 4u);
    std::vector<int16_t> out = s.signal();
    // 24000 samples leave 448 pending; the stretch runs 3 * 256 - 448 = 320 into the silence.
    double energy = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double v = out[i] / 32768.0;
        energy += v * v;
        // Past the end of the stretch the silence must come out as exact zeros.
        if (i >= 24320) {
            ASSERT_EQ(out[i], 0) << i;
        }
    }
    // Divided by the length of the stretch, 24320, and not by all 26000 samples, which would give
    // too small a mean.
    EXPECT_NEAR(energy / 24320, 0.01, 0.0002);
}

TEST(Ssdrc, TheInputMeanSquareIsRestoredByDefault) {
    Ssdrc s("2");
    s.start();
    std::vector<int16_t> in = noise(12000, 8000, 3);
    double before = 0;
    for (int16_t v : in)
        before += (v / 32768.0) * (v / 32768.0);
    s.h.feed(makePho(1, 12000));
    s.h.feed(makeSig(in));
    // No silence follows the speech, so the flush has to end the stretch.
    s.h.flush();
    std::vector<int16_t> out = s.signal();
    ASSERT_EQ(out.size(), in.size());
    // A module that did nothing would also keep the energy, so the samples themselves must differ.
    EXPECT_NE(out, in);
    double after = 0;
    for (int16_t v : out)
        after += (v / 32768.0) * (v / 32768.0);
    EXPECT_NEAR(after / before, 1.0, 0.01);
}

TEST(Ssdrc, APhonemeWithoutSignalIsDropped) {
    Ssdrc s("1");
    SsdrcModule &m = s.start();
    // No SIG comes for this PHO before the next one arrives, so it is dropped and only the second
    // pair goes out.
    s.h.feed(makePho(0, 100));
    s.h.feed(makePho(1, 1000));
    s.h.feed(makeSig(noise(1000, 1000)));
    s.h.flush();
    EXPECT_EQ(m.getState(), 0);
    ASSERT_EQ(s.h.output.size(), 2u);
    EXPECT_EQ(static_cast<const PhoItem &>(*s.h.output[0]).phonemeClass, 1);
}

// The silence stays held in state 2, because speech after it reaches half a window, 256 samples,
// back into it. Of its 3000 samples, 2744 is the first that may change. The PHO of the speech then
// moves the module to state 3.
TEST(Ssdrc, SilenceBeforeAStretchMovesTheHeldPhonemeOn) {
    Ssdrc s("1");
    SsdrcModule &m = s.start();
    s.h.feed(makePho(0, 3000));
    s.h.feed(makeSig(std::vector<int16_t>(3000, 0)));
    EXPECT_EQ(m.getState(), 2);
    s.h.feed(makePho(1, 5000));
    EXPECT_EQ(m.getState(), 3);
    s.h.feed(makeSig(noise(5000, 4000)));
    s.h.feed(makePho(0, 4000));
    s.h.feed(makeSig(std::vector<int16_t>(4000, 0)));
    EXPECT_EQ(m.getState(), 0);
    EXPECT_EQ(s.h.output.size(), 6u);
    std::vector<int16_t> out = s.signal();
    // The stretch begins half a window before the voiced phoneme.
    for (int i = 0; i < 3000 - 256; ++i) {
        ASSERT_EQ(out[i], 0) << i;
    }
}

TEST(Ssdrc, AStretchDoesNotDependOnTheOneBefore) {
    // Each call feeds 3000 + 5000 + 4000 = 12000 samples with silence on both sides, so the
    // stretch begins and ends within it.
    auto feedStretch = [](Ssdrc &s, unsigned seed) {
        s.h.feed(makePho(0, 3000));
        s.h.feed(makeSig(std::vector<int16_t>(3000, 0)));
        s.h.feed(makePho(1, 5000));
        s.h.feed(makeSig(noise(5000, 12000, seed)));
        s.h.feed(makePho(0, 4000));
        s.h.feed(makeSig(std::vector<int16_t>(4000, 0)));
    };
    Ssdrc both("1"), alone("1");
    both.start();
    alone.start();
    // The first stretch has another seed than the second. Anything carried over from it would
    // break the exact equality with the module that saw only the second.
    feedStretch(both, 11);
    feedStretch(both, 12);
    feedStretch(alone, 12);
    std::vector<int16_t> a = both.signal(), b = alone.signal();
    ASSERT_EQ(a.size(), 24000u);
    ASSERT_EQ(b.size(), 12000u);
    EXPECT_EQ(std::vector<int16_t>(a.begin() + 12000, a.end()), b);
}

TEST(SsdrcShaper, ThePackagedTransformGivesThePlainRadix2Results) {
    SpectralShaper shaper(512, 0, 24000);
    std::vector<float> in(512), out(512);
    for (int i = 0; i < 512; ++i)
        in[i] = 0.3f * std::sin(i * 0.21f) + 0.1f * std::sin(i * 1.7f + 1);
    shaper.processFrame(in.data(), 0.0f, out.data());
    const int F = shaper.F;
    std::vector<float> re(F, 0.0f), im(F, 0.0f);
    // The window is symmetric around sample 256 and only its first half is read: sample 0 takes
    // window[0], sample 511 takes window[1], and sample 256 takes window[256].
    for (int i = 0; i < 256; ++i) {
        re[i] = in[i] * shaper.window[i];
        re[511 - i] = in[511 - i] * shaper.window[i + 1];
    }
    fftInPlace(nullptr, F, re.data(), im.data(), false);
    for (int i = 0; i < F; ++i) {
        // Bins from K on mirror the lower ones, so bin 1023 of 1024 takes weight 1. Equal weights
        // on both sides keep the result of the inverse real.
        float w = shaper.weighting[i < shaper.K ? i : F - i];
        re[i] *= w;
        im[i] *= w;
    }
    fftInPlace(nullptr, F, re.data(), im.data(), true);
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR(out[i], re[i], 1e-5) << i;
}

TEST(SsdrcFastMath, Log2AndExp2StayWithinTheirBounds) {
    // The shaper's per-bin exponentials and the compressor's per-sample logarithms go through
    // these: log2 within 2e-7 · max(1, |log2 x|) over the normal floats, 2^x within a relative
    // 3e-7 over [-126, 127], clamped outside it.
    double worstLog = 0, worstExp = 0;
    // Multiplying visits all exponents evenly, from just above the smallest normal float to near
    // the largest, which a fixed step could not do.
    for (float x = 1.2e-38f; x < 3e38f; x *= 1.000373f) {
        const double exact = std::log2(static_cast<double>(x));
        // The error is relative where |log2 x| is above 1 and absolute below it. Near x = 1 the
        // logarithm goes to 0, and a relative error would grow without bound.
        worstLog =
            std::max(worstLog, std::fabs(fastLog2(x) - exact) / std::max(1.0, std::fabs(exact)));
    }
    for (float x = -126.0f; x <= 127.0f; x += 0.000731f) {
        const double exact = std::exp2(static_cast<double>(x));
        worstExp = std::max(worstExp, std::fabs(fastExp2(x) - exact) / exact);
    }
    EXPECT_LT(worstLog, 2e-7);
    EXPECT_LT(worstExp, 3e-7);
    EXPECT_EQ(fastLog2(1.0f), 0.0f);
    EXPECT_EQ(fastExp2(0.0f), 1.0f);
    // Inputs outside the range are clamped to its ends, so -1000 gives 2^-126 and not 0, and 1000
    // gives 2^127 and not infinity.
    EXPECT_EQ(fastExp2(-1000.0f), std::exp2(-126.0f));
    EXPECT_EQ(fastExp2(1000.0f), fastExp2(127.0f));
}
