/*
 * Checks a time stretcher that rewrites a vector of samples in place. Each test builds a Wsola
 * with a factor, calls process with the sampling rate, and looks at the new length, at the first
 * samples or at the engine kept after the run. The packing test works on an Engine directly and
 * reads the reported messages from the capture trace, which the fixture's reporter writes to.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/core/reporter.h"
#include "modules/signal/wsola.h"
#include "support/capture_trace.h"
#include "support/test_util.h"
#include "tests/modules/signal/audio_fixtures.h"

using namespace tessivane;

namespace {

struct WsolaTest : ::testing::Test {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 1, nullptr, "wsola"};
};

} // namespace

TEST_F(WsolaTest, FactorOneOrNoSamplesLeaveTheSignalAlone) {
    std::vector<int16_t> s = test::sineWave(24000, 24000, 200, 8000), copy = s;
    Wsola(&reporter, 1.0f).process(s, 24000);
    EXPECT_EQ(s, copy);
    std::vector<int16_t> empty;
    Wsola(&reporter, 0.5f).process(empty, 24000);
    EXPECT_TRUE(empty.empty());
    // Shorter than one 25 ms frame: left unchanged.
    std::vector<int16_t> shortClip(500, 100);
    // At 24000 Hz one frame is 24000 * 0.025 = 600 samples, so 500 fall short of it.
    Wsola(&reporter, 0.5f).process(shortClip, 24000);
    EXPECT_EQ(shortClip.size(), 500u);
}

TEST_F(WsolaTest, EngineSizesFollowTheRate) {
    std::vector<int16_t> s = test::sineWave(22050, 22050, 200, 8000);
    Wsola w(&reporter, 1.2f);
    w.process(s, 22050);
    ASSERT_NE(w.getEngine(), nullptr);
    // A plain 25 ms at 22050 Hz would be 551 samples; the expected 550 is five times L, with L =
    // 110 for 5 ms.
    EXPECT_EQ(w.getEngine()->N, 550);
    EXPECT_EQ(w.getEngine()->L, 110);
    std::vector<int16_t> t = test::sineWave(24000, 24000, 200, 8000);
    // The same object now meets another rate, so its engine must take new sizes: L = 120, N = 5 *
    // 120, D = 1.5 * 600 and capacity = 6 * 600.
    w.process(t, 24000);
    EXPECT_EQ(w.getEngine()->N, 600);
    EXPECT_EQ(w.getEngine()->L, 120);
    EXPECT_EQ(w.getEngine()->D, 900);
    EXPECT_EQ(w.getEngine()->capacity, 3600);
}

TEST_F(WsolaTest, ShorteningBy08GivesAbout19200Samples) {
    std::vector<int16_t> s = test::sineWave(24000, 24000, 150, 10000);
    Wsola(&reporter, 0.8f).process(s, 24000);
    EXPECT_NEAR(static_cast<double>(s.size()), 19200.0, 19200 * 0.04);
    EXPECT_LT(s.size(), 20000u);
}

TEST_F(WsolaTest, LengtheningBy15GivesExactly36000WithTheInitialDelay) {
    std::vector<int16_t> s = test::sineWave(24000, 24000, 150, 10000);
    s[0] = 5000; // nonzero from the first sample
    Wsola(&reporter, 1.5f).process(s, 24000);
    ASSERT_EQ(s.size(), 36000u);
    // The silence lasts 120 samples, the L of an engine at 24000 Hz. As the input starts at 5000,
    // these zeros cannot come from the sine itself.
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(s[i], 0) << i;
    EXPECT_NE(s[121], 0);
}

TEST_F(WsolaTest, RepeatedStretchesOfASquareWaveHaveLagsWithinTheSearchRange) {
    // 100 Hz square wave at 8000 Hz: 80-sample period.
    std::vector<int16_t> s(16000);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = (i / 40) % 2 ? -8000 : 8000;
    Wsola w(&reporter, 1.7f);
    w.process(s, 8000);
    ASSERT_FALSE(w.getEngine()->lags.empty());
    for (int lag : w.getEngine()->lags) {
        EXPECT_GE(lag, 100);
        EXPECT_LE(lag, 300);
    }
    // Growth is counted in steps of 200 samples, 25 ms at 8000 Hz: (27200 - 16000) / 200 = 56
    // steps, which gives 27200 samples.
    EXPECT_EQ(s.size(), 16000u + 200u * ((27200 - 16000) / 200));
}

// Packing refuses a read pointer off the storage and a content that does not fit in it, before
// any sample moves.
TEST_F(WsolaTest, PackingChecksTheRing) {
    struct Case {
        int start, fill;
        const char *message;
    } cases[] = {
        {-1, 10, "Wsola: failed while packing processing buffer"},
        {0, 3601, "Wsola: failed to pack processing buffer correctly"},
        {100, 3501, "Wsola: failed to pack processing buffer correctly"},
    };
    // A new engine for each case, since pack throws halfway. The last two cases exceed the
    // capacity by one sample: 0 + 3601 and 100 + 3501 against 3600.
    for (const Case &c : cases) {
        Wsola::Engine engine(&reporter, 24000);
        ASSERT_EQ(engine.capacity, 3600);
        engine.reset();
        engine.start = c.start;
        engine.fill = c.fill;
        trace.clear();
        EXPECT_EQ(test::thrownCode([&] { engine.pack(); }), ERR_MISUSE) << c.message;
        EXPECT_TRUE(trace.contains(c.message)) << trace.texts();
    }
    Wsola::Engine engine(&reporter, 24000);
    engine.reset();
    // The accepted case: after reset only start is moved, and pack brings it back to 0.
    engine.start = 100;
    engine.pack();
    EXPECT_EQ(engine.start, 0);
}
