// The overlap-add engine: fade windows, the peak limiter, and the periods it plays.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/core/reporter.h"
#include "modules/signal/ola.h"
#include "support/capture_trace.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

struct Played {
    std::vector<int16_t> samples;
    std::vector<int> periods;
};

class OlaTest : public ::testing::Test {
protected:
    OlaTest() : reporter(&trace, 1, nullptr, "tds"), engine(&reporter) {
        engine.windows.build(&reporter, 24, 600);
        engine.sink = [this](const int16_t *s, int n) {
            played.samples.insert(played.samples.end(), s, s + n);
            played.periods.push_back(n);
        };
    }

    // A unit of count frames of length lg each over a ramp-shaped signal.
    void makeUnit(int count, int lg) {
        samples.clear();
        frames.clear();
        for (int i = 0; i < count * lg; ++i)
            samples.push_back(static_cast<int16_t>((i * 37) % 2000 - 1000));
        for (int f = 0; f < count; ++f)
            frames.push_back({f * lg, lg, 1});
        unit.samples = samples.data();
        unit.sampleCount = static_cast<int64_t>(samples.size());
        unit.nbTA = count;
        unit.frames = frames.data();
    }

    CaptureTrace trace;
    Reporter reporter;
    OlaEngine engine;
    Played played;
    std::vector<int16_t> samples;
    std::vector<UacMark> frames;
    OlaUnit unit;
    std::vector<OlaMark> marks;
};

TEST_F(OlaTest, WindowTableAt24000HzHasSeventeenNominalLengths) {
    std::vector<int> nominal;
    for (const auto &e : engine.windows.getEntries())
        nominal.push_back(e.nominal);
    EXPECT_EQ(nominal, (std::vector<int>{24, 29, 35, 43, 52, 63, 77, 94, 115, 141, 173, 212, 260,
                                         319, 392, 482, 592}));
    EXPECT_EQ(engine.windows.getEntries().front().longest, 28);
    EXPECT_EQ(engine.windows.getEntries().back().longest, 600);
}

TEST_F(OlaTest, WindowLookUpByLength) {
    int usable = 0;
    const int16_t *w = engine.windows.get(600, usable);
    EXPECT_EQ(usable, 596); // window 592: its rise, then 32767
    EXPECT_EQ(w[591], 32767);
    EXPECT_EQ(w[595], 32767);
    EXPECT_EQ(engine.windows.getExtraCount(), 0u);

    w = engine.windows.get(601, usable);
    EXPECT_EQ(usable, 601);
    EXPECT_EQ(engine.windows.getExtraCount(), 1u);
    EXPECT_EQ(w[600], 32767);
    EXPECT_LT(w[0], 10);
    engine.windows.get(601, usable);
    EXPECT_EQ(engine.windows.getExtraCount(), 1u); // reused
    engine.windows.freeExtra();
    EXPECT_EQ(engine.windows.getExtraCount(), 0u);

    engine.windows.get(10, usable);
    EXPECT_EQ(usable, 10);
    engine.windows.get(30, usable);
    EXPECT_EQ(usable, (29 + 30) / 2);
}

TEST_F(OlaTest, BadWindowRangeIsRefused) {
    WindowTable table;
    EXPECT_THROW(table.build(&reporter, 600, 24), int);
    EXPECT_TRUE(trace.contains("tds:bad window range [600;24]"));
}

TEST(Ola, MakeWindowRisesToFullScale) {
    std::vector<int16_t> w(8, 0);
    EXPECT_EQ(makeWindow(w.data(), 0, 5, 8), 8);
    EXPECT_EQ(w[4], 32767);
    EXPECT_EQ(w[7], 32767);
    for (int k = 1; k < 5; ++k)
        EXPECT_GT(w[k], w[k - 1]);
}

TEST(Ola, LimitPeakMapsTheTopRangeWithoutWrapping) {
    std::vector<int32_t> v{40000, -40000, 20000, 23170, 30000};
    limitPeak(v.data(), 5, 40000);
    EXPECT_EQ(v[0], 32765);
    EXPECT_EQ(v[1], -32766); // arithmetic shifts round towards minus infinity
    EXPECT_EQ(v[2], 20000);
    EXPECT_EQ(v[3], 23170);
    EXPECT_GT(v[4], 23170);
    EXPECT_LT(v[4], 32765);
}

TEST_F(OlaTest, NeutralTargetsOverConsecutiveFramesReproduceTheSamples) {
    makeUnit(6, 200);
    int last = -1;
    for (int f = 0; f < 6; ++f) {
        engine.playPeriod(unit, last, f, 4096, 4096, 4096, marks);
        last = f;
    }
    EXPECT_EQ(played.samples, samples);
    ASSERT_EQ(marks.size(), 6u);
    EXPECT_EQ(marks.back().pos, 1200);
    EXPECT_EQ(engine.phonemeCount, 1200);
}

TEST_F(OlaTest, PitchFactorDividesThePeriodLength) {
    makeUnit(4, 200);
    engine.playPeriod(unit, -1, 0, 4096, 4096, 4096, marks);
    engine.playPeriod(unit, 0, 1, 8192, 4096, 4096, marks);
    engine.playPeriod(unit, 1, 2, 2048, 4096, 4096, marks);
    EXPECT_EQ(played.periods, (std::vector<int>{200, 100, 400}));
    EXPECT_EQ(marks[2].pos, 700);
}

TEST_F(OlaTest, RepeatedFrameIsCrossFaded) {
    makeUnit(3, 200);
    engine.playPeriod(unit, -1, 0, 4096, 4096, 4096, marks);
    engine.playPeriod(unit, 0, 0, 4096, 4096, 4096, marks); // r = 1, b = 0: not a copy
    ASSERT_EQ(played.periods.size(), 2u);
    EXPECT_EQ(played.periods[1], 200);
    std::vector<int16_t> second(played.samples.begin() + 200, played.samples.end());
    std::vector<int16_t> frame0(samples.begin(), samples.begin() + 200);
    EXPECT_NE(second, frame0);
    // The end of the period is the end of frame 0 at full window (32767 in Q15).
    EXPECT_NEAR(second.back(), frame0.back(), 1);
}

TEST_F(OlaTest, LoudPeriodsAreLimitedNotWrapped) {
    samples.assign(400, 30000);
    frames = {{0, 200, 1}, {200, 200, 1}};
    unit.samples = samples.data();
    unit.sampleCount = 400;
    unit.nbTA = 2;
    unit.frames = frames.data();
    engine.playPeriod(unit, -1, 0, 4096, 4096, 8192, marks); // gain 2: peak 60000
    for (int16_t s : played.samples)
        EXPECT_GE(s, 0);
    EXPECT_LE(*std::max_element(played.samples.begin(), played.samples.end()), 32767);
    EXPECT_GT(*std::max_element(played.samples.begin(), played.samples.end()), 32000);
}

TEST_F(OlaTest, FullScalePeriodIsNotLimited) {
    samples.assign(400, 32767);
    frames = {{0, 200, 1}, {200, 200, 1}};
    unit.samples = samples.data();
    unit.sampleCount = 400;
    unit.nbTA = 2;
    unit.frames = frames.data();
    engine.playPeriod(unit, -1, 0, 4096, 4096, 4096, marks);
    EXPECT_EQ(played.samples, std::vector<int16_t>(200, 32767));
}

TEST_F(OlaTest, JoinAfterFrameZeroReportsTheMissingFrame) {
    makeUnit(4, 200);
    OlaUnit other = unit;
    std::vector<OlaMark> first, second;
    engine.overlapAdd(unit, other, false, 0, 0, 4096, 4096, 4096, 1, 4096, 4096, first, second);
    EXPECT_TRUE(trace.contains("tds:TA[-1] missing"));
    EXPECT_EQ(played.periods, (std::vector<int>{200, 200}));
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].pos, 400);
}

TEST_F(OlaTest, CorrelationOfIdenticalSignalsKeepsTheMarks) {
    makeUnit(4, 200);
    EXPECT_EQ(engine.correlationShift(unit, unit, 1), 0);
}

TEST_F(OlaTest, FrameIndexOutsideTheUnitIsRefused) {
    makeUnit(2, 100);
    EXPECT_THROW(engine.playPeriod(unit, -1, 5, 4096, 4096, 4096, marks), int);
}

} // namespace
