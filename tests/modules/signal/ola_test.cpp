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

// A call of the engine's sink adds one entry to periods and appends its data to samples, so period
// lengths can be checked apart from the joined signal.
struct Played {
    std::vector<int16_t> samples;
    std::vector<int> periods;
};

// Wires an engine to a capturing reporter and offers a unit for tests to fill. Declaration order
// matters: trace precedes reporter and reporter precedes engine, because the later one is given
// the address of the earlier one and must be destroyed first. The sink captures this, so a test
// may reset played between calls.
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
        // The unit borrows the vectors' storage, so these pointers are taken after the last
        // push_back and go stale if samples or frames grow later.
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
    // The first entry reaches 28, one short of the next nominal length, and the last reaches the
    // 600 given to build.
    EXPECT_EQ(engine.windows.getEntries().front().longest, 28);
    EXPECT_EQ(engine.windows.getEntries().back().longest, 600);
}

TEST_F(OlaTest, WindowLookUpByLength) {
    int usable = 0;
    const int16_t *w = engine.windows.get(600, usable);
    // The usable length is the mean of the nominal and requested lengths, (592 + 600) / 2 = 596,
    // so the four samples past the rise are read at full scale.
    EXPECT_EQ(usable, 596); // window 592: its rise, then 32767
    EXPECT_EQ(w[591], 32767);
    EXPECT_EQ(w[595], 32767);
    EXPECT_EQ(engine.windows.getExtraCount(), 0u);

    // A length of 601 is past the built range, so a window of exactly that length is made and kept
    // until freeExtra; asking again finds it instead of adding a second.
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
    // Integer division turns 59 / 2 into 29, so this request gets just the nominal length.
    EXPECT_EQ(usable, (29 + 30) / 2);
}

TEST_F(OlaTest, BadWindowRangeIsRefused) {
    WindowTable table;
    EXPECT_THROW(table.build(&reporter, 600, 24), int);
    EXPECT_TRUE(trace.contains("tds:bad window range [600;24]"));
}

TEST(Ola, MakeWindowRisesToFullScale) {
    std::vector<int16_t> w(8, 0);
    // The rise takes 5 samples and reaches 32767 at index 4; the rest is filled with full scale up
    // to 8, the count returned.
    EXPECT_EQ(makeWindow(w.data(), 0, 5, 8), 8);
    EXPECT_EQ(w[4], 32767);
    EXPECT_EQ(w[7], 32767);
    for (int k = 1; k < 5; ++k)
        EXPECT_GT(w[k], w[k - 1]);
}

TEST(Ola, LimitPeakMapsTheTopRangeWithoutWrapping) {
    std::vector<int32_t> v{40000, -40000, 20000, 23170, 30000};
    // Values up to 23170 pass unchanged here, while those between there and the peak of 40000 are
    // squeezed under 32767 with their order kept, so 30000 lands in between.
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
        // A factor of 1 is written 4096. With last = f - 1 the frame after last is f itself, so
        // both halves of the period come from the same frame and the samples come through
        // unchanged.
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
    // The lengths are 200 * 4096 / 8192 = 100 and 200 * 4096 / 2048 = 400. A mark's pos is the
    // running sample count at the end of its period, here 200 + 100 + 400 = 700.
    EXPECT_EQ(played.periods, (std::vector<int>{200, 100, 400}));
    EXPECT_EQ(marks[2].pos, 700);
}

// A re-pitched period is the fade-out of the frame after last (window read backwards from its
// usable length) plus the fade-in of frame b ending on b's end, samples outside the unit reading
// 0, limited when its peak passes 16 bits: checked against that sum written out, for periods
// longer and shorter than their frames, frames of unequal lengths, loud gains and frames at the
// unit's ends.
TEST_F(OlaTest, RePitchedPeriodIsTheSumOfItsTwoFades) {
    // A fixed seed gives the same noise on every run. The unsigned state wraps at 32 bits, and its
    // upper half less 32768 covers the whole int16_t range, so loud sums reach the limiter.
    uint32_t state = 3;
    samples.resize(1400);
    for (int16_t &v : samples) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<int16_t>(static_cast<int32_t>(state >> 16) - 32768);
    }
    // Frames of 150, 230, 90, 400, 200, 330 samples.
    frames.clear();
    int at = 0;
    for (int lg : {150, 230, 90, 400, 200, 330}) {
        frames.push_back({at, lg, 1});
        at += lg;
    }
    unit.samples = samples.data();
    unit.sampleCount = static_cast<int64_t>(samples.size());
    unit.nbTA = static_cast<int>(frames.size());
    unit.frames = frames.data();
    auto sample = [&](int64_t i) -> int32_t {
        return i >= 0 && i < unit.sampleCount ? samples[static_cast<size_t>(i)] : 0;
    };
    struct Case {
        int last, b, pitch, gainBefore, gain;
    } cases[] = {
        {0, 1, 5000, 4096, 4096},  {0, 1, 3000, 4096, 4096}, {1, 1, 4096, 3000, 5000},
        {1, 3, 2500, 4096, 4096},  {2, 3, 7000, 2048, 6000}, {2, 2, 9000, 4096, 4096},
        {3, 4, 4500, 9000, 9000},  {4, 5, 3500, 4096, 4096}, {5, 5, 6000, 4096, 4096},
        {-1, 0, 2000, 4096, 4096}, {4, 0, 1500, 4096, 4096}, {0, 3, 100, 4096, 4096},
    };
    for (const Case &c : cases) {
        played = Played();
        engine.playPeriod(unit, c.last, c.b, c.pitch, c.gainBefore, c.gain, marks);
        // When last is the final frame nothing follows it, so the fade-out falls back on b: last =
        // 5 of 6 frames gives r = b.
        const int r = c.last + 1 >= unit.nbTA ? c.b : c.last + 1;
        const int64_t S = frames[static_cast<size_t>(c.b)].pos,
                      L = frames[static_cast<size_t>(c.b)].lg,
                      T = frames[static_cast<size_t>(r)].pos;
        // The period length follows frame b: 230 * 4096 / 5000 = 188 samples in the first case.
        // The last case, 400 * 4096 / 100 = 16384, leaves silence between two fades of at most 230
        // and 400 samples.
        const int n = static_cast<int>(std::min<int64_t>(L * 4096 / c.pitch, 65535));
        int m, o;
        std::vector<int16_t> wm, wo;
        // A fade is no longer than the period, hence the smaller of frame length and n. The window
        // is copied before the next get call, so the expected sum does not depend on how long the
        // returned pointer stays valid.
        const int16_t *w = engine.windows.get(
            static_cast<int>(std::min<int64_t>(frames[static_cast<size_t>(r)].lg, n)), m);
        wm.assign(w, w + m);
        w = engine.windows.get(static_cast<int>(std::min<int64_t>(L, n)), o);
        wo.assign(w, w + o);
        std::vector<int32_t> sums(static_cast<size_t>(n));
        int32_t peak = 0;
        for (int j = 0; j < n; ++j) {
            int32_t v = 0;
            // The order of the shifts counts: the Q15 product is brought back to 16-bit size
            // before the Q12 gain is applied, which keeps the arithmetic inside 32 bits and gives
            // the rounding that the exact comparison relies on.
            if (j < m)
                v += ((wm[static_cast<size_t>(m - 1 - j)] * sample(T + j)) >> 15) * c.gainBefore >>
                     12;
            // The fade-in covers the last o samples: at j = n - 1 it reads S + L - 1, the final
            // sample of frame b.
            if (j >= n - o)
                v += ((wo[static_cast<size_t>(j - (n - o))] * sample(S + L - o + j - (n - o))) >>
                      15) *
                         c.gain >>
                     12;
            sums[static_cast<size_t>(j)] = v;
            peak = std::max(peak, std::abs(v));
        }
        limitPeak(sums.data(), n, peak);
        std::vector<int16_t> want;
        for (int32_t v : sums)
            want.push_back(static_cast<int16_t>(std::clamp(v, -32768, 32767)));
        EXPECT_EQ(played.samples, want) << c.last << " " << c.b << " " << c.pitch;
    }
}

// A join's two periods, checked against their sums written out: the first is the previous unit's
// frame before k and the current unit's frame 0 fading in (halved) plus the previous unit's frame
// after last fading out; the second is both units fading out from frame k and frame 1 (halved)
// plus the current unit's frame g fading in; the marks move by the correlation shift, samples
// outside a unit read 0, loud periods are limited. Joins inside the units, at their ends and with
// periods longer and shorter than the frames.
TEST_F(OlaTest, JoinPeriodsAreTheSumsOfTheirFades) {
    uint32_t state = 11;
    auto noise = [&state](std::vector<int16_t> &v, size_t n) {
        v.resize(n);
        for (int16_t &x : v) {
            state = state * 1664525u + 1013904223u;
            x = static_cast<int16_t>(static_cast<int32_t>(state >> 16) - 32768);
        }
    };
    auto framesOf = [](std::initializer_list<int> lengths) {
        std::vector<UacMark> f;
        int at = 0;
        for (int lg : lengths) {
            f.push_back({at, lg, 1});
            at += lg;
        }
        return f;
    };
    std::vector<int16_t> previous, current;
    noise(previous, 1000);
    noise(current, 900);
    // The lengths add up to the sample counts, 1000 and 900, so the frames cover their units
    // without gaps.
    const std::vector<UacMark> pf = framesOf({180, 220, 150, 250, 200});
    const std::vector<UacMark> cf = framesOf({210, 160, 240, 290});
    const OlaUnit up{previous.data(), 1000, 5, pf.data()}, uc{current.data(), 900, 4, cf.data()};
    auto sample = [](const OlaUnit &u, int64_t i) -> int32_t {
        return i >= 0 && i < u.sampleCount ? u.samples[i] : 0;
    };
    auto fade = [](int32_t w, int32_t x, int32_t gain) { return ((w * x) >> 15) * gain >> 12; };
    // The join leaves the previous unit at frame k and enters the current unit at frame g. The
    // rows include last on the final frame, which has no successor, and k = 0, which has no
    // predecessor.
    struct Case {
        bool correlate;
        int last, k, pitchK, gainBeforeK, gainK, g, pitchG, gainG;
    } cases[] = {
        {false, 1, 2, 4096, 4096, 4096, 1, 4096, 4096},
        {true, 1, 2, 4096, 4096, 4096, 1, 4096, 4096},
        {false, 2, 3, 3000, 5000, 4096, 2, 6000, 3000},
        {true, 3, 4, 5500, 4096, 8000, 3, 2500, 9000},
        {false, 4, 4, 4096, 4096, 4096, 3, 4096, 4096},
        {true, 0, 1, 2000, 9000, 9000, 0, 7000, 4096},
        {false, 0, 0, 4096, 4096, 4096, 0, 4096, 4096},
    };
    for (const Case &c : cases) {
        played = Played();
        std::vector<OlaMark> first, second;
        engine.overlapAdd(up, uc, c.correlate, c.last, c.k, c.pitchK, c.gainBeforeK, c.gainK, c.g,
                          c.pitchG, c.gainG, first, second);
        // On the final frame a stays at last, unlike the fallback on b in playPeriod; before is
        // held at 0 when k is 0.
        const int a = c.last + 1 >= up.nbTA ? c.last : c.last + 1, before = std::max(c.k - 1, 0);
        const int64_t Xk = pf[c.k].pos, Lk = pf[c.k].lg, Xp = pf[before].pos, Lp = pf[before].lg,
                      Xa = pf[a].pos, La = pf[a].lg;
        const int64_t Y0 = cf[0].pos, M0 = cf[0].lg, Y1 = cf[1].pos, M1 = cf[1].lg,
                      Yg = cf[c.g].pos, Mg = cf[c.g].lg;
        // The shift is computed again from the same units, so the test relies on getting the value
        // overlapAdd used. A positive d puts the previous unit's mark d samples later and the
        // current unit's mark d samples earlier.
        const int64_t d = c.correlate ? engine.correlationShift(up, uc, c.k) : 0;
        auto window = [&](int64_t length, int n, int &usable) {
            const int16_t *w =
                engine.windows.get(static_cast<int>(std::min<int64_t>(length, n)), usable);
            return std::vector<int16_t>(w, w + usable);
        };
        std::vector<int16_t> want;
        auto finish = [&](std::vector<int32_t> &sums) {
            int32_t peak = 0;
            for (int32_t v : sums)
                peak = std::max(peak, std::abs(v));
            limitPeak(sums.data(), static_cast<int>(sums.size()), peak);
            for (int32_t v : sums)
                want.push_back(static_cast<int16_t>(std::clamp(v, -32768, 32767)));
        };
        const int n1 = static_cast<int>(std::min<int64_t>((Lk + d) * 4096 / c.pitchK, 65535));
        int la, lb, lc;
        const auto wa = window(Lp + d, n1, la), wb = window(M0 - d, n1, lb),
                   wc = window(La, n1, lc);
        // Both fade-ins end on their moved marks, so a window shorter than its frame starts later.
        // With Lp = 220, d = 0 and 145 usable samples, pa = 180 + 75 = 255 and the fade ends at
        // 400, where frame k begins.
        const int64_t pa = Xp + std::max<int64_t>(0, Lp + d - la),
                      qb = Y0 + std::max<int64_t>(0, M0 - d - lb);
        std::vector<int32_t> sums(static_cast<size_t>(n1));
        for (int j = 0; j < n1; ++j) {
            int32_t v = 0;
            if (j >= n1 - la)
                v += fade(wa[j - (n1 - la)], sample(up, pa + j - (n1 - la)), c.gainK);
            if (j >= n1 - lb)
                v += fade(wb[j - (n1 - lb)], sample(uc, qb + j - (n1 - lb)), c.gainG);
            // The halving must come before the fade-out is added: it averages the two overlapping
            // fade-ins and leaves the third part at its own gain.
            v >>= 1;
            if (j < lc)
                v += fade(wc[lc - 1 - j], sample(up, Xa + j), c.gainBeforeK);
            sums[static_cast<size_t>(j)] = v;
        }
        finish(sums);
        // Here the length comes from frame g and the shift: with 240 samples, d = 0 and pitchG =
        // 6000 it is 163.
        const int n2 = static_cast<int>(std::min<int64_t>((Mg + d) * 4096 / c.pitchG, 65535));
        int ld, le, lf;
        const auto wd = window(Lk - d, n2, ld), we = window(M1 + d, n2, le),
                   wf = window(Mg, n2, lf);
        sums.assign(static_cast<size_t>(n2), 0);
        for (int j = 0; j < n2; ++j) {
            int32_t v = 0;
            if (j < ld)
                v += fade(wd[ld - 1 - j], sample(up, Xk + d + j), c.gainK);
            if (j < le)
                v += fade(we[le - 1 - j], sample(uc, Y1 - d + j), c.gainG);
            v >>= 1;
            // Frame g is added after the halving, at full weight, and ends at its own unshifted
            // end, Yg + Mg.
            if (j >= n2 - lf)
                v += fade(wf[j - (n2 - lf)], sample(uc, Yg + Mg - lf + j - (n2 - lf)), c.gainG);
            sums[static_cast<size_t>(j)] = v;
        }
        finish(sums);
        EXPECT_EQ(played.samples, want) << c.correlate << " " << c.last << " " << c.k << " " << c.g;
        EXPECT_EQ(played.periods, (std::vector<int>{n1, n2}));
    }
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
    // Wrapping 60000 to 16 bits would give -5536, so a negative sample would reveal it. The bound
    // of 32000 below checks that the limited peak still comes close to full scale.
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
    // A peak of exactly 32767 must not start the limiter. Equality also rules out a pass through
    // the Q15 window, since 32767 * 32767 >> 15 is 32766.
    engine.playPeriod(unit, -1, 0, 4096, 4096, 4096, marks);
    EXPECT_EQ(played.samples, std::vector<int16_t>(200, 32767));
}

TEST_F(OlaTest, JoinAfterFrameZeroReportsTheMissingFrame) {
    makeUnit(4, 200);
    OlaUnit other = unit;
    std::vector<OlaMark> first, second;
    // With k = 0 the frame before it would be -1. That is reported, yet the join still plays both
    // periods and writes one mark for each, the second at 200 + 200 = 400.
    engine.overlapAdd(unit, other, false, 0, 0, 4096, 4096, 4096, 1, 4096, 4096, first, second);
    EXPECT_TRUE(trace.contains("tds:TA[-1] missing"));
    EXPECT_EQ(played.periods, (std::vector<int>{200, 200}));
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].pos, 400);
}

TEST_F(OlaTest, CorrelationOfIdenticalSignalsKeepsTheMarks) {
    makeUnit(4, 200);
    // Mark 1 lies at the same place in both units, so at lag 0 the signal is compared with itself.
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
        // For N = 200 this tries lags from -50 to 50 over 300 samples.
        const int64_t N = std::min(M0, Lk), R = N / 4, W = 3 * N / 4;
        int64_t best = 0, bestT = -R;
        for (int64_t t = -R; t <= R; ++t) {
            int64_t score = 0;
            for (int64_t i = 0; i < 2 * W; ++i)
                score += (sample(uc, Y1 - W - t + i) * sample(up, Xk - W + t + i)) >> 15;
            // The strict comparison keeps the lowest lag among equal scores.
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
    // The two windows move in opposite directions as t grows, so with equal periods the copies
    // line up when 2t equals the delay modulo the period: for periods of 96 and a delay of 20, t =
    // 10.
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
        // The double modulo keeps the index non-negative: at i = 0 with delay -9 and period 200,
        // -9 becomes 191.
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
        // Agreement would also hold if both sides gave 0 throughout, so nonzero shifts are
        // counted.
        shifted += want != 0;
    }
    EXPECT_GE(shifted, 3); // the cases do move marks
}

TEST_F(OlaTest, FrameIndexOutsideTheUnitIsRefused) {
    makeUnit(2, 100);
    // Frame 5 of a two-frame unit makes the engine throw an int.
    EXPECT_THROW(engine.playPeriod(unit, -1, 5, 4096, 4096, 4096, marks), int);
}

} // namespace
