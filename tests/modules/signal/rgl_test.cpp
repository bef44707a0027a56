// The rgl module: unit frames from segment records, their pitch targets, silences, and the
// frames played by tds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/signal/rgl.h"
#include "modules/signal/tds.h"
#include "signal_items.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "support/test_voice.h"
#include "tds_support.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

// Builds a synthetic voice on disk and drives one RglModule over it through a harness. A test
// calls start(), then pitch(), then feeds pho() and unit() items in turn, and reads what has left
// the module from h.output. Items the module still holds back do not show up there.
class Rgl : public ::testing::Test {
protected:
    // Keeps the spec in the fixture because pho(), baseUnit() and playedMs() take phonemes and the
    // sample rate from it, so start() has to come before them. Parameters and the segment file are
    // set before the module starts. The smoothing flag drives both lissage parameters together.
    RglModule &start(const TestVoiceSpec &spec = TestVoiceSpec(), bool correlation = false,
                     bool smoothing = false) {
        this->spec = spec;
        voice = buildTestVoice(dir.path, spec);
        h.param("correlation", correlation ? "1" : "0");
        h.param("lissage_FO", smoothing ? "1" : "0");
        h.param("lissage_energie", smoothing ? "1" : "0");
        h.file("sgm", voice.sgm.c_str());
        rgl = &h.start<RglModule>();
        return *rgl;
    }

    // Must be fed before the first phoneme, and again after a purge, which drops the mode.
    void pitch(int mode, float scale = 1, float offset = 0) {
        auto p = std::make_unique<PitchItem>();
        p->mode = mode;
        p->value1 = scale;
        p->value2 = offset;
        h.feed(std::move(p));
    }

    // The PHO of the voice's phoneme name, with optional target durations (ms).
    std::unique_ptr<PhoItem> pho(const std::string &name, const std::vector<int> &durations = {},
                                 int startPitch = 120) {
        int index = voice_detail::phonemeIndex(spec, name);
        const TestPhoneme &ph = spec.phonemes[static_cast<size_t>(index)];
        auto p = std::make_unique<PhoItem>();
        p->label = name.c_str();
        p->index = static_cast<int16_t>(index);
        p->phonemeClass = ph.phonemeClass;
        p->subclass = ph.subclass;
        p->flags = 0;
        // Without durations the item gets neither segments nor a start value, so startPitch has no
        // effect and the units keep their own timing.
        if (!durations.empty()) {
            p->segmentCount = static_cast<int16_t>(durations.size());
            p->segments.reset(new PhoSegment[durations.size()]);
            for (size_t i = 0; i < durations.size(); ++i)
                p->segments[i] = {-1, static_cast<uint16_t>(durations[i]), 0, 0};
            p->startValue = static_cast<int16_t>(startPitch);
        }
        return p;
    }

    // Returns a reference into voice.bytes, valid until the voice is replaced. The first unit with
    // the pair wins, and a missing pair throws, so callers need no null test.
    const TestUnit &baseUnit(const std::string &l, const std::string &r) const {
        int li = voice_detail::phonemeIndex(spec, l), ri = voice_detail::phonemeIndex(spec, r);
        for (const TestUnit &u : voice.bytes.units)
            if (u.left == li && u.right == ri)
                return u;
        throw std::runtime_error("no unit");
    }

    // The item carries the unit's id and its offset in the segment file; the periods themselves
    // are read by the module. A next of 0 closes the group, while 1 and 2 both announce another
    // unit, 2 when the two do not follow each other.
    std::unique_ptr<UacIdPolItem> unit(const std::string &l, const std::string &r, int next) {
        const TestUnit &u = baseUnit(l, r);
        auto item = std::make_unique<UacIdPolItem>();
        item->ID = static_cast<int32_t>(u.id);
        item->offSgm = static_cast<int32_t>(u.offSgm);
        item->next = next;
        return item;
    }

    std::string types() const {
        std::string out;
        for (const auto &item : h.output)
            out += std::string(out.empty() ? "" : " ") + getItemTypeName(item->type);
        return out;
    }

    // The pointers are borrowed from h.output, so they are good only while its items stay there.
    std::vector<const UacFacItem *> frames() const {
        std::vector<const UacFacItem *> out;
        for (const auto &item : h.output)
            if (item->type == ITEM_UAC_FAC)
                out.push_back(static_cast<const UacFacItem *>(item.get()));
        return out;
    }

    // Milliseconds played by a target list.
    double playedMs(const UacFacItem &f, bool right) const {
        const int n = right ? f.nbTSd : f.nbTSg;
        const UacTarget *t = right ? f.targetsSd.get() : f.targetsSg.get();
        // Pitch factors are in Q12, so a period of lg samples lasts lg * 4096 / pitch samples: 200
        // samples stay 200 at factor 4096, which is 8.33 ms at 24000 Hz, and shrink to 100 at
        // 8192. A period repeated in the list counts each time.
        double samples = 0;
        for (int i = 0; i < n; ++i)
            samples += f.marks[t[i].iTA].lg * 4096.0 / t[i].pitch;
        return samples * 1000 / spec.frequency;
    }

    // Declared before the harness, so it is destroyed after the module that reads the voice files
    // in it.
    ScratchDir dir;
    ModuleHarness h;
    TestVoiceSpec spec;
    TestVoice voice;
    // Borrowed from the harness. Stays null in a test that builds its own harness and does not
    // call start().
    RglModule *rgl = nullptr;
};

TEST_F(Rgl, PhonemeBeforeAnyPitchItemIsRefused) {
    start();
    // The refusal is thrown as a plain int, and its reason goes only to the trace.
    try {
        h.feed(pho("a"));
        FAIL();
    } catch (int code) {
        EXPECT_EQ(code, 5);
    }
    EXPECT_TRUE(h.trace.contains("Pitch mode is not initialized."));
}

// A purge puts the mode back to -1, so the next phoneme is refused just as in a module that never
// had a pitch item.
TEST_F(Rgl, PurgeForgetsThePitchMode) {
    start();
    pitch(1);
    h.purge();
    EXPECT_EQ(rgl->getPitchMode(), -1);
    EXPECT_THROW(h.feed(pho("a")), int);
    EXPECT_TRUE(h.trace.contains("Pitch mode is not initialized."));
}

// Two phonemes with no unit between them are both held. The unit that follows unlocks only the
// second, and since items leave in order, everything waits behind the first until the flush
// removes it.
TEST_F(Rgl, SecondPhonemeInARowReleasesOnlyItselfAndFlushDeletesTheFirst) {
    start();
    pitch(1);
    h.feed(pho("#"));
    h.feed(pho("a"));
    EXPECT_EQ(types(), "PITCH");
    h.feed(unit("a", "#", 0));
    // The unit released the newest PHO, which the held one still keeps back.
    EXPECT_EQ(types(), "PITCH");
    h.flush();
    // The held "#" is deleted; the completed frames of the last unit are kept.
    EXPECT_EQ(types(), "PITCH PHO UAC_FAC UAC_ID_POL");
    EXPECT_STREQ(static_cast<const PhoItem &>(*h.output[1]).label.get(), "a");
}

// Scale 0 with offset 0 brings the wanted pitch down to 0. The stored factors must still be above
// 0, because a period's length is divided by its factor, as in playedMs().
TEST_F(Rgl, ZeroPitchScaleInNaturalModeStillGivesPlayableFactors) {
    start();
    pitch(0, 0, 0);
    h.feed(pho("#"));
    h.feed(unit("#", "a", 0));
    h.feed(pho("a"));
    auto f = frames();
    ASSERT_EQ(f.size(), 1u);
    for (int i = 0; i < f[0]->nbTSd; ++i)
        EXPECT_GT(f[0]->targetsSd[i].pitch, 0);
}

// Walks the smallest group: the opening phoneme gives state 1, the last unit state 4, and the
// closing phoneme returns to 0 with everything released. With no target durations each of the six
// periods is played once at factor 4096, which is 1.
TEST_F(Rgl, SingleUnitGroupPlaysEveryPeriodOnce) {
    start();
    pitch(1);
    h.feed(pho("#"));
    EXPECT_EQ(rgl->getState(), 1);
    h.feed(unit("#", "a", 0));
    EXPECT_EQ(rgl->getState(), 4);
    h.feed(pho("a"));
    EXPECT_EQ(rgl->getState(), 0);
    // The frames go out ahead of the unit item they were made from.
    ASSERT_EQ(types(), "PITCH PHO UAC_FAC UAC_ID_POL PHO");
    const UacFacItem &f = *frames()[0];
    const TestUnit &u = baseUnit("#", "a");
    EXPECT_EQ(f.offSig, u.offSig);
    EXPECT_EQ(f.lg, u.lg);
    EXPECT_EQ(f.nbTA, 6);
    EXPECT_EQ(f.nbTAg, 3);
    EXPECT_EQ(f.nextUac, 0);
    EXPECT_EQ(f.marks[3].pos, 360); // three unvoiced periods of 5 ms
    EXPECT_EQ(f.marks[3].lg, 200);  // a voiced period at 120 Hz
    ASSERT_EQ(f.nbTSg, 3);
    ASSERT_EQ(f.nbTSd, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.targetsSg[i].iTA, i);
        // Marks are numbered through the whole unit, so the right half starts at nbTAg, here 3,
        // and not at 0.
        EXPECT_EQ(f.targetsSd[i].iTA, 3 + i);
        EXPECT_EQ(f.targetsSg[i].pitch, 4096);
        EXPECT_EQ(f.targetsSd[i].eneD, 4096);
    }
}

// The "a" spans the right half of "#a" and the left half of "a#", three voiced periods each, about
// 50 ms in all. A target of 4 ms is shorter than one period of 8.33 ms, yet each side must keep at
// least one, and its list must end on the last period of the half: mark 5 on the right, mark 2 on
// the left.
TEST_F(Rgl, ShortTargetStillPlaysTheLastPeriod) {
    start();
    pitch(1);
    h.feed(pho("#"));
    h.feed(unit("#", "a", 2));
    h.feed(pho("a", {4}));
    h.feed(unit("a", "#", 0));
    h.feed(pho("#"));
    auto f = frames();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_GE(f[0]->nbTSd, 1);
    EXPECT_LT(f[0]->nbTSd, 3);
    EXPECT_EQ(f[0]->targetsSd[f[0]->nbTSd - 1].iTA, 5);
    EXPECT_GE(f[1]->nbTSg, 1);
    EXPECT_EQ(f[1]->targetsSg[f[1]->nbTSg - 1].iTA, 2);
}

TEST_F(Rgl, DoubledTargetRepeatsRegularPeriods) {
    start();
    pitch(1);
    h.feed(pho("#"));
    h.feed(unit("#", "a", 2));
    h.feed(pho("a", {100}));
    h.feed(unit("a", "#", 0));
    h.feed(pho("#"));
    auto f = frames();
    ASSERT_EQ(f.size(), 2u);
    // The natural length is 6 periods of 8.33 ms, so 100 ms takes about 12 entries and marks have
    // to be repeated. Durations move by whole periods, and the margin of 17 ms is about two of
    // them.
    EXPECT_NEAR(playedMs(*f[0], true) + playedMs(*f[1], false), 100, 17);
    EXPECT_GT(f[0]->nbTSd + f[1]->nbTSg, 6);
}

TEST_F(Rgl, HigherTargetPitchRaisesThePitchFactor) {
    start();
    pitch(1);
    h.feed(pho("#"));
    h.feed(unit("#", "a", 2));
    // The third argument is the start value, twice the 120 Hz at which the voice was built.
    h.feed(pho("a", {50}, 240));
    h.feed(unit("a", "#", 0));
    h.feed(pho("#"));
    auto f = frames();
    ASSERT_EQ(f.size(), 2u);
    // Voiced periods of the left half of "a#" at 120 Hz asked for 240 Hz: factor 2.
    EXPECT_EQ(f[1]->targetsSg[0].pitch, 8192);
}

// Mode 0 takes the targets from the units' own pitch and is reported as mode 1 from then on. It
// also rewrites the phoneme: the one segment fed in comes out as two, with both references and the
// start value at 120 Hz. A unit asked for its own pitch gets factor 4096.
TEST_F(Rgl, NaturalModeWritesTheUnitPitchIntoThePhoneme) {
    start();
    pitch(0, 1, 0);
    EXPECT_EQ(rgl->getPitchMode(), 1);
    h.feed(pho("#"));
    h.feed(unit("#", "a", 2));
    h.feed(pho("a", {50}));
    h.feed(unit("a", "#", 0));
    h.feed(pho("#"));
    auto f = frames();
    ASSERT_EQ(f.size(), 2u);
    for (int i = 0; i < f[1]->nbTSg; ++i)
        EXPECT_EQ(f[1]->targetsSg[i].pitch, 4096);
    const PhoItem *a = nullptr;
    // Silent phonemes have a null label, from which no std::string may be built, so the pointer is
    // tested first.
    for (const auto &item : h.output)
        if (item->type == ITEM_PHO && static_cast<PhoItem &>(*item).label.get() &&
            std::string(static_cast<PhoItem &>(*item).label.get()) == "a")
            a = static_cast<const PhoItem *>(item.get());
    ASSERT_TRUE(a);
    ASSERT_EQ(a->segmentCount, 2);
    EXPECT_EQ(a->segments[0].reference, 120);
    EXPECT_EQ(a->segments[1].reference, 120);
    EXPECT_EQ(a->startValue, 120);
}

// Each pass needs a fresh module with correlation switched on, so it builds its own harness and
// does not call start().
TEST_F(Rgl, CorrelationMarksOnlyJoinsOfUnitsThatDoNotFollow) {
    for (int next : {1, 2}) {
        SCOPED_TRACE(next);
        ScratchDir d2;
        ModuleHarness local;
        TestVoice v = buildTestVoice(d2.path, TestVoiceSpec());
        local.param("correlation", "1");
        local.param("lissage_FO", "0");
        local.param("lissage_energie", "0");
        local.file("sgm", v.sgm.c_str());
        local.start<RglModule>();
        auto p = std::make_unique<PitchItem>();
        p->mode = 1;
        local.feed(std::move(p));
        // pho() and unit() read the fixture's spec and voice, which start() would have filled.
        // They must match the files given to the local module, or the unit offsets would point
        // elsewhere.
        spec = TestVoiceSpec();
        voice = v;
        local.feed(pho("#"));
        local.feed(unit("#", "a", next));
        local.feed(pho("a"));
        local.feed(unit("a", "#", 0));
        local.feed(pho("#"));
        const UacFacItem *first = nullptr;
        for (const auto &item : local.output)
            if (item->type == ITEM_UAC_FAC && !first)
                first = static_cast<const UacFacItem *>(item.get());
        ASSERT_TRUE(first);
        // With next 1 the value stays 1. With next 2 the join is marked for correlation and the
        // value becomes 3.
        EXPECT_EQ(first->nextUac, next == 2 ? 3 : 1);
    }
}

// A silence of zero length passes straight through. A longer one gets a PHO put in front of it,
// and the pair waits until another silence or the flush lets it go.
TEST_F(Rgl, SilencesBecomeSilentPhonemes) {
    start();
    pitch(1);
    auto zero = std::make_unique<SilItem>();
    h.feed(std::move(zero));
    EXPECT_EQ(types(), "PITCH SIL");
    auto sil = std::make_unique<SilItem>();
    sil->duration = 20;
    h.feed(std::move(sil));
    // The silent PHO stays held until the next silence or the next left half of a silence.
    EXPECT_EQ(types(), "PITCH SIL");
    auto sil2 = std::make_unique<SilItem>();
    sil2->duration = 30;
    h.feed(std::move(sil2));
    ASSERT_EQ(types(), "PITCH SIL PHO SIL");
    const auto &silent = static_cast<const PhoItem &>(*h.output[2]);
    EXPECT_TRUE(silent.label.isNull());
    // The field holds the duration as given, 20, and not a number of samples, which would be 480
    // at 24000 Hz.
    EXPECT_EQ(silent.samples, 20);
    h.flush();
    EXPECT_EQ(types(), "PITCH SIL PHO SIL PHO SIL");
}

TEST_F(Rgl, SilenceInsideAGroupFlushesIt) {
    start();
    pitch(1);
    h.feed(pho("#"));
    h.feed(unit("#", "a", 2));
    h.feed(pho("a"));
    // In state 3 the group still waits for its next unit. The silence breaks it off: the phoneme
    // and frames held so far are thrown away, the unit item still goes out, and the state returns
    // to 0.
    EXPECT_EQ(rgl->getState(), 3);
    auto sil = std::make_unique<SilItem>();
    sil->duration = 10;
    h.feed(std::move(sil));
    EXPECT_TRUE(h.trace.contains("received ITEM_SIL out of state IDLE"));
    EXPECT_EQ(rgl->getState(), 0);
    // The held PHO and the locked frames were deleted.
    EXPECT_EQ(types(), "PITCH PHO UAC_ID_POL");
}

TEST_F(Rgl, EmptyHalfInASegmentIsRefused) {
    TestVoiceSpec s;
    // The hook acts while start() builds the voice, so it has to be set before. It empties the
    // left half of the unit from phoneme 1 to phoneme 2, the pair "a" and "i" fed below.
    s.adjust = [](TestUnit &u) {
        if (u.left == 1 && u.right == 2)
            u.nL = 0;
    };
    start(s);
    pitch(1);
    h.feed(pho("a"));
    EXPECT_THROW(h.feed(unit("a", "i", 0)), int);
    EXPECT_TRUE(h.trace.contains("read invalid segment from acoustic dictionary"));
}

// Q12 in 16 bits ends at 32767 / 4096, just under 8. A factor of 8 would be 32768, one too many
// for int16_t, so it is capped, while 7.99 still fits as 32727. Negative factors become 0.
TEST(RglFactors, StoredInQ12WithACeiling) {
    EXPECT_EQ(RglModule::storeFactor(1.0f), 4096);
    EXPECT_EQ(RglModule::storeFactor(2.0f), 8192);
    EXPECT_EQ(RglModule::storeFactor(7.99f), static_cast<int16_t>(std::floor(7.99f * 4096)));
    EXPECT_EQ(RglModule::storeFactor(8.0f), 32767);
    EXPECT_EQ(RglModule::storeFactor(100.0f), 32767);
    EXPECT_EQ(RglModule::storeFactor(-1.0f), 0);
}

// rgl then tds over the test voice: every PHO followed by one SIG holding its samples.
TEST_F(Rgl, FramesPlayedByTdsGiveOneSignalPerPhoneme) {
    start();
    pitch(1);
    auto sil = std::make_unique<SilItem>();
    sil->duration = 15;
    h.feed(std::move(sil));
    h.feed(pho("#"));
    h.feed(unit("#", "m", 2));
    h.feed(pho("m", {60}));
    h.feed(unit("m", "a", 2));
    h.feed(pho("a", {80}, 150));
    h.feed(unit("a", "#", 0));
    h.feed(pho("#"));
    h.flush();

    ModuleHarness t;
    t.phonemes.add("#", 0, 15, 0);
    t.voiceAttribute("phonemes_alphabet");
    t.file("ana", voice.ana.c_str());
    t.start<TdsModule>();
    // The items are moved out, so h.output holds null pointers after this loop and types() and
    // frames() must not be called any more.
    for (auto &item : h.output)
        t.feed(std::move(item));
    t.flush();
    std::string order;
    int phos = 0;
    for (size_t i = 0; i < t.output.size(); ++i) {
        const Item &item = *t.output[i];
        if (item.type != ITEM_PHO)
            continue;
        ++phos;
        // Has to come before the next two checks, which read the item at i + 1.
        ASSERT_LT(i + 1, t.output.size());
        ASSERT_EQ(t.output[i + 1]->type, ITEM_SIG);
        EXPECT_GT(static_cast<const PhoItem &>(item).samples, 0);
        EXPECT_EQ(static_cast<const SigItem &>(*t.output[i + 1]).sampleCount,
                  static_cast<const PhoItem &>(item).samples);
    }
    // The 15 ms silence is no longer than the first unit's silent half, which renders it.
    EXPECT_EQ(phos, 4);
}

} // namespace
