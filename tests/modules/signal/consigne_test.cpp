/*
 * Checks how a ConsigneModule changes the durations and pitch of phoneme and pause items according
 * to the rate, pitch and prosody items fed before them. Rate and pitch settings apply to later
 * items as they pass, while an open prosody holds items back until its closing item, since the
 * result depends on what lies in between. Control items are passed on too, so the indices into
 * h.output count them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/signal/consigne.h"
#include "signal_items.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

std::unique_ptr<Item> rate(float durations, float pauses) {
    auto r = std::make_unique<RateItem>();
    r->mode = 1;
    r->value1 = durations;
    r->value2 = pauses;
    return r;
}

// The mapping is value * scale + offset; with onOff at 0 the targets stay as they are.
std::unique_ptr<Item> pitch(int onOff, float scale, float offset) {
    auto p = std::make_unique<PitchItem>();
    p->mode = onOff;
    p->value1 = scale;
    p->value2 = offset;
    return p;
}

std::unique_ptr<SilItem> sil(int duration, int percent = 0, int silType = 0) {
    auto s = std::make_unique<SilItem>();
    s->duration = duration;
    s->percent = percent;
    s->silType = silType;
    return s;
}

// The same item type opens and closes a span: a positive duration or at least one point opens it,
// and prosody(0) without points closes it.
std::unique_ptr<Item> prosody(int duration, std::vector<ProsodyPoint> points = {}) {
    auto p = std::make_unique<ProsodyItem>();
    p->duration = duration;
    p->pointCount = static_cast<int32_t>(points.size());
    if (!points.empty()) {
        p->points.reset(new ProsodyPoint[points.size()]);
        for (size_t i = 0; i < points.size(); ++i)
            p->points[i] = points[i];
    }
    return p;
}

std::vector<int> durations(const Item &item) {
    const auto &p = static_cast<const PhoItem &>(item);
    std::vector<int> out;
    for (int i = 0; i < p.segmentCount; ++i)
        out.push_back(p.segments[i].length);
    return out;
}

std::vector<int> deltas(const Item &item) {
    const auto &p = static_cast<const PhoItem &>(item);
    std::vector<int> out;
    for (int i = 0; i < p.segmentCount; ++i)
        out.push_back(p.segments[i].delta);
    return out;
}

// A missing item makes at() throw instead of reading past the end. The reference is valid while
// the harness keeps the item.
const PhoItem &phoAt(test::ModuleHarness &h, size_t i) {
    EXPECT_EQ(h.output.at(i)->type, ITEM_PHO);
    return static_cast<const PhoItem &>(*h.output.at(i));
}

int silAt(test::ModuleHarness &h, size_t i) {
    EXPECT_EQ(h.output.at(i)->type, ITEM_SIL);
    return static_cast<const SilItem &>(*h.output.at(i)).duration;
}

} // namespace

TEST(Consigne, RateScalesSegmentsAndCapsThePhonemeAt30000) {
    struct Case {
        float factor;
        std::vector<int> in, out;
    };
    // Results are truncated: 201 * 1.5 = 301.5 gives 301. The cap applies to the phoneme's sum, so
    // 3 * 12000 = 36000 is brought down to 30000, or 10000 per segment. In the last row 120000 and
    // 20000 sum to 140000, and scaling by 30000 / 140000 gives 25714 and 4285.
    const Case cases[] = {
        {2.0f, {6000, 6000, 6000}, {10000, 10000, 10000}},
        {1.5f, {100, 201}, {150, 301}},
        {0.5f, {101, 40}, {50, 20}},
        // Far beyond 16 bits the segments keep their proportions under the cap.
        {20.0f, {6000, 1000}, {25714, 4285}},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h;
        h.start<ConsigneModule>();
        h.feed(rate(c.factor, 1.0f));
        h.feed(test::phoWithSegments(c.in));
        EXPECT_EQ(durations(phoAt(h, 1)), c.out) << c.factor;
    }
}

TEST(Consigne, PauseFactorScalesPlainPausesUpTo60000) {
    test::ModuleHarness h;
    h.start<ConsigneModule>();
    h.feed(rate(1.0f, 2.0f));
    h.feed(sil(40000));
    // A pause with silType 1 is not scaled and stays at 40000, while the plain one before it would
    // reach 80000 and is held at 60000.
    h.feed(sil(40000, 0, 1));
    h.feed(sil(1234));
    h.feed(test::phoWithSegments({100}));
    EXPECT_EQ(silAt(h, 1), 60000);
    EXPECT_EQ(silAt(h, 2), 40000);
    EXPECT_EQ(silAt(h, 3), 2468);
    // The duration factor stayed 1.
    EXPECT_EQ(durations(phoAt(h, 4)), std::vector<int>{100});
    // The purge puts the pause factor back to 1. Earlier output is kept, so the next pause lands
    // at index 5.
    h.purge();
    h.feed(sil(1234));
    EXPECT_EQ(silAt(h, 5), 1234);
}

TEST(Consigne, PitchMapsTargetsOnlyWhenSwitchedOn) {
    test::ModuleHarness h;
    h.start<ConsigneModule>();
    h.feed(pitch(0, 2.0f, 10.0f));
    h.feed(test::phoWithSegments({100, 100}, 100, {20, -30}));
    EXPECT_EQ(phoAt(h, 1).startValue, 100);
    EXPECT_EQ(deltas(phoAt(h, 1)), (std::vector<int>{20, -30}));
    h.feed(pitch(1, 2.0f, 10.0f));
    h.feed(test::phoWithSegments({100, 100}, 100, {20, -30}));
    // The start value gets scale and offset, 100 * 2 + 10 = 210. The deltas are differences, so
    // they get the scale alone: 20 becomes 40.
    EXPECT_EQ(phoAt(h, 3).startValue, 210);
    EXPECT_EQ(deltas(phoAt(h, 3)), (std::vector<int>{40, -60}));
    // No initial pitch: nothing to map.
    h.feed(test::phoWithSegments({100}, -1, {20}));
    EXPECT_EQ(phoAt(h, 4).startValue, -1);
    EXPECT_EQ(deltas(phoAt(h, 4)), std::vector<int>{20});
    // A negative result gives 0.
    h.feed(pitch(1, 1.0f, -200.0f));
    h.feed(test::phoWithSegments({100}, 100, {20}));
    EXPECT_EQ(phoAt(h, 6).startValue, 0);
}

TEST(Consigne, ProsodyDurationGivesPercentBreaksTheirShare) {
    test::ModuleHarness h;
    h.start<ConsigneModule>();
    h.feed(prosody(1000));
    h.feed(test::phoWithSegments({200, 300}));
    // Half of the 1000 ms goes to the break. The phoneme's 200 + 300 already fill the other half,
    // so its segments keep their lengths.
    h.feed(sil(0, 50));
    EXPECT_TRUE(h.output.empty());
    h.feed(prosody(0));
    ASSERT_EQ(h.output.size(), 4u);
    EXPECT_EQ(durations(phoAt(h, 1)), (std::vector<int>{200, 300}));
    EXPECT_EQ(silAt(h, 2), 500);
    EXPECT_FALSE(h.trace.contains("Percent value will be ignored"));
}

TEST(Consigne, ProsodyDurationRescalesWhatItCovers) {
    test::ModuleHarness h;
    h.start<ConsigneModule>();
    // The covered items last 500 + 500 + 250 + 250 = 1500 ms, so 3000 ms gives a factor of 2 for
    // phonemes and plain pauses alike.
    h.feed(prosody(3000));
    h.feed(test::phoWithSegments({500, 500}));
    h.feed(sil(250));
    h.feed(test::phoWithSegments({250}));
    h.feed(prosody(0));
    ASSERT_EQ(h.output.size(), 5u);
    EXPECT_EQ(durations(phoAt(h, 1)), (std::vector<int>{1000, 1000}));
    EXPECT_EQ(silAt(h, 2), 500);
    EXPECT_EQ(durations(phoAt(h, 3)), std::vector<int>{500});
}

TEST(Consigne, ContourIsFlatOutsideItsPoints) {
    test::ModuleHarness h;
    h.start<ConsigneModule>();
    // Point positions are percentages of the covered 1000 ms, so pitch climbs from 100 at 200 ms
    // to 200 at 800 ms, about 16.67 per segment. Truncating the segment ends to 116, 133, 150,
    // 166, 183 and 200 gives the mix of 16 and 17.
    h.feed(prosody(0, {{20, 100.0f, 0}, {80, 200.0f, 0}}));
    h.feed(test::phoWithSegments(std::vector<int>(10, 100), 150));
    h.feed(prosody(0));
    const PhoItem &p = phoAt(h, 1);
    EXPECT_EQ(p.startValue, 100);
    EXPECT_EQ(deltas(p), (std::vector<int>{0, 0, 16, 17, 17, 16, 17, 17, 0, 0}));
}

TEST(Consigne, ContourFormatsAndPitchLimits) {
    struct Case {
        int format;
        float value;
        int base;
        int expected;
    };
    // Format 2 counts semitones: 12 doubles 150 to 300, and -60 divides 300 by 32, which falls
    // below the floor of 20. Format 3 adds 50 % of 150, giving 225.
    const Case cases[] = {
        {2, 12.0f, 150, 300},  // an octave up
        {2, 12.0f, 300, 450},  // 600 Hz held at 450
        {2, -60.0f, 300, 20},  // held at 20
        {1, -20.0f, 150, 130}, // relative Hz
        {3, 50.0f, 150, 225},  // relative percent
        {0, 333.0f, 150, 333}, // absolute
    };
    for (const Case &c : cases) {
        test::ModuleHarness h;
        h.start<ConsigneModule>();
        h.feed(prosody(0, {{0, c.value, c.format}}));
        h.feed(test::phoWithSegments({100, 100}, c.base));
        h.feed(prosody(0));
        EXPECT_EQ(phoAt(h, 1).startValue, c.expected) << c.format << " " << c.value;
        EXPECT_EQ(deltas(phoAt(h, 1)), (std::vector<int>{0, 0}));
    }
    test::ModuleHarness h;
    h.start<ConsigneModule>();
    // An unknown format gets through when the item is fed and is refused when the closing item
    // arrives.
    h.feed(prosody(0, {{0, 1.0f, 9}}));
    h.feed(test::phoWithSegments({100}, 150));
    EXPECT_EQ(test::thrownCode([&] { h.feed(prosody(0)); }), 5);
}

TEST(Consigne, EndWithoutStartIsRefused) {
    test::ModuleHarness h;
    h.start<ConsigneModule>();
    EXPECT_EQ(test::thrownCode([&] { h.feed(prosody(0)); }), 5);
    EXPECT_TRUE(h.trace.contains("No item for starting prosody"));
}

TEST(Consigne, PercentBreakOutsideADurationProsodyIsWarned) {
    test::ModuleHarness h;
    h.start<ConsigneModule>();
    h.feed(sil(300, 40));
    EXPECT_TRUE(h.trace.contains("Found <break> item with percent value = 40 out of a <prosody> "
                                 "item with duration attribute. Percent value will be ignored."));
    EXPECT_EQ(silAt(h, 0), 300);
}

TEST(Consigne, NestedProsodiesReleaseTheOuterStartAtItsEnd) {
    test::ModuleHarness h;
    h.start<ConsigneModule>();
    h.feed(prosody(2000));
    h.feed(prosody(1000));
    h.feed(test::phoWithSegments({250}));
    h.feed(prosody(0));
    h.feed(test::phoWithSegments({250}));
    EXPECT_TRUE(h.output.empty());
    h.feed(prosody(0));
    ASSERT_EQ(h.output.size(), 6u);
    // The inner 1000 ms stretches the 250 ms phoneme by 4, and closing the outer prosody leaves
    // that result alone. The two opening items take indices 0 and 1.
    EXPECT_EQ(durations(phoAt(h, 2)), std::vector<int>{1000});
}

TEST(Consigne, FlushDeletesTheProsodyItems) {
    test::ModuleHarness h;
    h.start<ConsigneModule>();
    h.feed(prosody(1000));
    h.feed(test::phoWithSegments({250}));
    // Flushing an open prosody lets the phoneme out at its own 250 ms: the 1000 ms target is not
    // applied and the opening item is not output.
    h.flush();
    ASSERT_EQ(h.output.size(), 1u);
    EXPECT_EQ(durations(phoAt(h, 0)), std::vector<int>{250});
}

TEST(Consigne, OutOfRangeDurationsAreWarnedAndHeld) {
    struct Case {
        int duration;
        bool withPhoneme, withPlainPause, withPercentPause;
        std::vector<const char *> warnings;
        int phoneme, pause, percentPause;
    };
    // A 1000 ms phoneme stretched to 60000 overshoots its limit by 30000, and a 1000 ms pause
    // stretched to 200000 by 140000, the amounts quoted in the warnings. In the third row 50 % of
    // 200000 is 100000, held at 60000. A -1 marks an item the case does not feed.
    const Case cases[] = {
        {60000,
         true,
         false,
         false,
         {"phoneme duration exceeds 30000ms, it will be truncated by 30000ms"},
         30000,
         -1,
         -1},
        {200000,
         false,
         true,
         false,
         {"silence duration exceeds 60000ms, it will be truncated by 140000ms"},
         -1,
         60000,
         -1},
        {200000,
         true,
         false,
         true,
         {"maximum silence duration 60000ms reached",
          "truncated out-of-range phoneme duration : total duration won't be correct"},
         30000,
         -1,
         60000},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h;
        h.start<ConsigneModule>();
        h.feed(prosody(c.duration));
        if (c.withPhoneme)
            h.feed(test::phoWithSegments({c.withPercentPause ? 100 : 1000}));
        if (c.withPlainPause)
            h.feed(sil(1000));
        if (c.withPercentPause)
            h.feed(sil(0, 50));
        h.feed(prosody(0));
        for (const char *w : c.warnings)
            EXPECT_TRUE(h.trace.contains(w)) << w << "\n" << h.trace.texts();
        // Index 0 is the opening prosody item; the rest follow in feeding order.
        size_t at = 1;
        if (c.withPhoneme) {
            EXPECT_EQ(durations(phoAt(h, at++)), std::vector<int>{c.phoneme});
        }
        if (c.withPlainPause) {
            EXPECT_EQ(silAt(h, at++), c.pause);
        }
        if (c.withPercentPause) {
            EXPECT_EQ(silAt(h, at++), c.percentPause);
        }
    }
}
