// The overlap-add engine: fade windows, the peak limiter, and the periods it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

// The shift is the t in [-R, R] (R a quarter of the shorter period) of the largest sum of
// (current[Y1 - W - t + i] * previous[Xk - W + t + i]) >> 15 over 2W samples (W three quarters of
// it), samples outside a unit reading 0; 0 when the best lies at 0 or at an edge. Checked against
// that sum written out, on joins inside the units, at their starts and past their ends.
TEST_F(OlaTest, CorrelationShiftIsTheBestLagOfTheWindowedSum) {
    auto sample = [](const OlaUnit &u, int64_t i) -> int64_t {
        return i >= 0 && i < u.sampleCount ? u.samples[i] : 0;
    };
    auto reference = [&](const OlaUnit &up, const OlaUnit &uc, int k) {
        const int64_t Xk = up.frames[k].pos, Lk = up.frames[k].lg, M0 = uc.frames[0].lg;
        const int64_t Y1 = uc.nbTA > 1 ? uc.frames[1].pos : uc.frames[0].pos + M0;
        const int64_t N = std::min(M0, Lk), R = N / 4, W = 3 * N / 4;
        int64_t best = 0, bestT = -R;
        for (int64_t t = -R; t <= R; ++t) {
            int64_t score = 0;
            for (int64_t i = 0; i < 2 * W; ++i)
                score += (sample(uc, Y1 - W - t + i) * sample(up, Xk - W + t + i)) >> 15;
            if (t == -R || score > best) {
                best = score;
                bestT = t;
            }
        }
        return bestT == 0 || bestT == R || bestT == -R ? 0 : static_cast<int>(bestT);
    };
    uint32_t state = 7;
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int16_t>(static_cast<int32_t>(state >> 16) - 32768);
    };
    struct Case {
        int previousPeriod, currentPeriod, k, delay; // delay: the current unit lags the previous
    } cases[] = {{200, 200, 1, 7}, {200, 200, 2, -9}, {160, 240, 3, 12}, {240, 160, 0, 3},
                 {200, 200, 3, 0}, {96, 96, 3, 20},   {300, 120, 1, -25}};
    int shifted = 0;
    for (const Case &c : cases) {
        // A periodic noise pattern in both units, so that the correlation has a clear peak.
        std::vector<int16_t> pattern(static_cast<size_t>(c.previousPeriod));
        for (int16_t &v : pattern)
            v = noise();
        std::vector<int16_t> previous, current;
        for (int i = 0; i < 4 * c.previousPeriod; ++i)
            previous.push_back(pattern[static_cast<size_t>(i % c.previousPeriod)]);
        for (int i = 0; i < 4 * c.currentPeriod; ++i)
            current.push_back(pattern[static_cast<size_t>(
                ((i + c.delay) % c.previousPeriod + c.previousPeriod) % c.previousPeriod)]);
        std::vector<UacMark> previousFrames, currentFrames;
        for (int f = 0; f < 4; ++f) {
            previousFrames.push_back({f * c.previousPeriod, c.previousPeriod, 1});
            currentFrames.push_back({f * c.currentPeriod, c.currentPeriod, 1});
        }
        OlaUnit up{previous.data(), static_cast<int64_t>(previous.size()), 4,
                   previousFrames.data()};
        OlaUnit uc{current.data(), static_cast<int64_t>(current.size()), 4, currentFrames.data()};
        const int want = reference(up, uc, c.k);
        EXPECT_EQ(engine.correlationShift(up, uc, c.k), want)
            << c.previousPeriod << " " << c.currentPeriod << " " << c.k << " " << c.delay;
        shifted += want != 0;
    }
    EXPECT_GE(shifted, 3); // the cases do move marks
}

TEST_F(OlaTest, FrameIndexOutsideTheUnitIsRefused) {
    makeUnit(2, 100);
    EXPECT_THROW(engine.playPeriod(unit, -1, 5, 4096, 4096, 4096, marks), int);
}

} // namespace
