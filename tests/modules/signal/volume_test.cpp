/*
 * Checks how volume items scale the signal that follows them and how the limiter holds back loud
 * passages. The harness tests feed volume and SIG items through VolumeModule, while two others
 * call GainLimiter directly on a buffer. The limiter works on windows of 192 samples and carries
 * its gain from one item to the next, so expected values depend on what was fed before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <tessivane/io.h>

#include "modules/signal/volume.h"
#include "signal_items.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

std::unique_ptr<Item> volume(float v) {
    auto item = std::make_unique<VolumeItem>();
    item->value = v;
    return item;
}

// Windows of 192 samples (8 ms at 24 kHz), each a constant of the given value.
std::vector<int16_t> windows(std::initializer_list<int16_t> values) {
    std::vector<int16_t> s;
    for (int16_t v : values)
        s.insert(s.end(), 192, v);
    return s;
}

} // namespace

TEST(Volume, VolumeOneIsBitIdenticalAndVolumeItemsStayHere) {
    test::ModuleHarness h;
    h.start<VolumeModule>();
    auto s = test::sine(1000, 440, 24000, 32767);
    // Together with the full-scale sine this covers the lowest 16-bit value, which any scaling or
    // limiting would be likely to change.
    s[3] = -32768;
    h.feed(volume(1.0f));
    h.feed(test::sigOf(s));
    h.feed(volume(0.5f));
    h.feed(volume(1.0f));
    h.feed(test::sigOf(s));
    ASSERT_EQ(h.output.size(), 2u);
    for (const auto &item : h.output) {
        ASSERT_EQ(item->type, ITEM_SIG);
        EXPECT_EQ(test::samplesOf(*item), s);
    }
}

TEST(Volume, HalfVolumeHalvesAQuietSignal) {
    test::ModuleHarness h;
    h.start<VolumeModule>();
    h.feed(volume(0.5f));
    h.feed(test::sigOf(windows({10000, -9999, 3})));
    auto out = test::samplesOf(*h.output.at(0));
    // Products are cut toward zero, not rounded: -4999.5 gives -4999 and 1.5 gives 1. The indexes
    // are the first samples of the three windows.
    EXPECT_EQ(out[0], 5000);
    EXPECT_EQ(out[192], -4999);
    EXPECT_EQ(out[384], 1);
}

TEST(Volume, LoudWindowsAreLimitedAndTheGainRecoversSlowly) {
    test::ModuleHarness h;
    auto &m = h.start<VolumeModule>();
    h.feed(volume(2.0f));
    h.feed(test::sigOf(windows({20000, 5000, 0, 5000})));
    auto out = test::samplesOf(*h.output.at(0));
    // At gain 2 the peak would reach 40000, so the gain drops at once to what brings 20000 down to
    // the limit of 23264.568.
    const float first = 23264.568f / 20000.0f; // about 1.163
    EXPECT_EQ(out[0], static_cast<int16_t>(20000 * first));
    // Once the signal is quiet, each window moves the gain 4 percent of the way to 2: 0.08 + 0.96
    // x 1.163 = 1.197.
    const float second = 0.04f * 2.0f + 0.96f * first; // about 1.197
    EXPECT_NEAR(second, 1.197f, 0.001f);
    EXPECT_EQ(out[192], static_cast<int16_t>(5000 * second));
    EXPECT_EQ(out[384], 0);
    // The window of zeros left the applied gain where it was.
    const float fourth = 0.04f * 2.0f + 0.96f * second;
    EXPECT_EQ(out[576], static_cast<int16_t>(5000 * fourth));
    // The rise goes on into the next item.
    h.feed(test::sigOf(windows({5000})));
    const float fifth = 0.04f * 2.0f + 0.96f * fourth;
    EXPECT_EQ(test::samplesOf(*h.output.at(1))[0], static_cast<int16_t>(5000 * fifth));
    // Flush restarts the limiter at the volume's gain.
    h.flush();
    EXPECT_EQ(m.getLimiter()->getAppliedGain(), 2.0f);
}

TEST(Volume, LoudVolumesFollowTheSteeperCurve) {
    struct Case {
        float value, gain;
    };
    // Up to 2 the gain equals the volume; above that it grows three times as fast: 2 + 3 x (2.5 -
    // 2) = 3.5, and 3 gives 5.
    for (Case c : {Case{3.0f, 5.0f}, Case{2.0f, 2.0f}, Case{2.5f, 3.5f}, Case{0.8f, 0.8f}}) {
        test::ModuleHarness h;
        auto &m = h.start<VolumeModule>();
        h.feed(volume(c.value));
        EXPECT_EQ(m.getGain(), c.gain) << c.value;
        h.purge();
        EXPECT_EQ(m.getGain(), 1.0f);
    }
}

TEST(Volume, MostNegativeSampleCountsAsFullScale) {
    GainLimiter limiter;
    limiter.setGain(2.0f, 0.0f);
    std::vector<int16_t> s(192, 0);
    s[0] = -32768;
    s[1] = 100;
    limiter.apply(s.data(), s.size(), 24000);
    // The magnitude 32768 does not fit in 16 bits, so the peak counts as 32767 and the gain falls
    // from 2 to about 0.71.
    const float allowed = 23264.568f / 32767.0f;
    EXPECT_EQ(limiter.getAppliedGain(), allowed);
    EXPECT_EQ(s[0], static_cast<int16_t>(-32768 * allowed));
    EXPECT_EQ(s[1], static_cast<int16_t>(100 * allowed));
}

TEST(Volume, StepRampsTheGainPerWindow) {
    GainLimiter limiter;
    limiter.setGain(0.5f, 0.001f);
    auto s = windows({1000, 1000});
    limiter.apply(s.data(), s.size(), 24000);
    EXPECT_EQ(s[0], 500);
    // The step counts per sample: the second window starts at 0.5 + 0.192 = 0.692, and after 384
    // samples the target is 0.884.
    EXPECT_EQ(s[192], static_cast<int16_t>(1000 * (0.5f + 192 * 0.001f)));
    EXPECT_FLOAT_EQ(limiter.getTargetGain(), 0.5f + 384 * 0.001f);
}

TEST(Volume, SignalInAnotherCodingIsRefusedUnlessTheGainIsOne) {
    test::ModuleHarness h;
    h.start<VolumeModule>();
    // No volume item has come yet, so the gain is 1 and the A-law bytes pass without being scaled
    // as PCM.
    h.feed(test::sigOf({100, 200}, 24000, TESSIVANE_A_LAW));
    ASSERT_EQ(h.output.size(), 1u);
    h.feed(volume(0.8f));
    EXPECT_EQ(test::thrownCode([&] {
                  h.feed(test::sigOf({100, 200}, 24000, TESSIVANE_A_LAW));
              }),
              5);
    EXPECT_TRUE(h.trace.contains("SIG item encoding is not TESSIVANE_PCM"));
}
