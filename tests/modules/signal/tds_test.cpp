// The tds module: silences, groups of units played into PHO and SIG items, held phonemes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/signal/tds.h"
#include "signal_items.h"
#include "support/capture_trace.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "tds_support.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

// Fixture that runs one TdsModule in a harness: a test calls start, feeds items and reads
// h.output. Tests that need another coding or a failing init fill h themselves; tds stays null
// there, so tdsState must not be called in them.
class Tds : public ::testing::Test {
protected:
    // The phoneme list and the attribute must be in the harness before h.start, because init looks
    // up the low silence "#" and throws without it. The samples are also kept in signal for
    // comparison with the output. They are written as 16-bit values, two bytes each, whatever
    // encoding says.
    TdsModule &start(const std::vector<int16_t> &samples, const std::string &encoding = "lin") {
        signal = samples;
        h.phonemes.add("#", 0, 15, 0);
        h.voiceAttribute("phonemes_alphabet");
        h.file("ana", dir.write("voice.ana", anaFile(encoding, pcmBytes(samples))).c_str());
        tds = &h.start<TdsModule>();
        return *tds;
    }

    // The output as a type string ("PHO SIG ...") and the samples of every SIG in order.
    std::string types() const {
        std::string out;
        for (const auto &item : h.output)
            out += std::string(out.empty() ? "" : " ") + getItemTypeName(item->type);
        return out;
    }
    std::vector<int16_t> allSamples() const {
        std::vector<int16_t> out;
        for (const auto &item : h.output)
            if (item->type == ITEM_SIG) {
                auto s = samplesOf(*item);
                out.insert(out.end(), s.begin(), s.end());
            }
        return out;
    }
    // The index counts output items of any type, so in "PHO SIG PHO SIG" the second phoneme is
    // pho(2). A bad index throws, but the cast is unchecked, so the item must be known to be a
    // PHO.
    const PhoItem &pho(size_t i) const { return static_cast<const PhoItem &>(*h.output.at(i)); }

    int tdsState() { return tds->getState(); }
    TdsModule *tds = nullptr;

    ScratchDir dir;
    ModuleHarness h;
    std::vector<int16_t> signal;
};

// Values run from -1500 to 1499 and wrap: i = 56 gives 1468, i = 57 gives -1479. As 53 and 3000
// share no factor, no value repeats within 3000 samples, so a shifted or misplaced period shows up
// in a comparison.
std::vector<int16_t> ramp(int n) {
    std::vector<int16_t> s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<int16_t>((i * 53) % 3000 - 1500));
    return s;
}

TEST_F(Tds, SilentPhonemeBecomesLowSilenceAndZeros) {
    start(ramp(10));
    // On input, samples holds the pause in milliseconds; on output it is a sample count at 24 kHz,
    // so 20 becomes 480. A pause of 0 still gives a PHO and a SIG, the latter empty.
    for (int ms : {20, 0}) {
        h.output.clear();
        auto silent = std::make_unique<PhoItem>();
        silent->samples = ms;
        h.feed(std::move(silent));
        ASSERT_EQ(types(), "PHO SIG");
        EXPECT_STREQ(pho(0).label.get(), "#");
        EXPECT_EQ(pho(0).samples, ms * 24);
        EXPECT_EQ(allSamples(), std::vector<int16_t>(static_cast<size_t>(ms * 24), 0));
    }
}

TEST_F(Tds, NeutralUnitReproducesItsSamples) {
    start(ramp(600));
    h.feed(labelledPho("a"));
    // The lg argument counts bytes: 600 samples of two bytes make 1200. The periods add up to the
    // same 600 samples, 3 x 100 in the left half and 2 x 150 in the right, which gives each
    // phoneme 300.
    h.feed(unitFrames(0, 1200, {100, 100, 100, 150, 150}, 3, neutral(0, 3), neutral(3, 5), 0));
    h.feed(labelledPho("i"));
    ASSERT_EQ(types(), "PHO SIG PHO SIG");
    EXPECT_EQ(allSamples(), signal);
    EXPECT_EQ(pho(0).samples, 300);
    EXPECT_EQ(pho(2).samples, 300);
    // Marks: the curve starts at 0, then the end of every period.
    ASSERT_EQ(pho(0).pitchCount, 4);
    EXPECT_EQ(pho(0).pitchs[3], 300);
    EXPECT_EQ(pho(2).pitchs[1], 150);
    // Positions restart at 0 for each PHO, so "i" has marks 0, 150 and 300. Index 2 is the mark
    // where the right half of the unit ends.
    EXPECT_EQ(pho(2).idxMiddle, 2);
    EXPECT_EQ(tdsState(), 0);
}

TEST_F(Tds, ConsecutiveUnitsShareTheMiddlePhoneme) {
    start(ramp(800));
    h.feed(labelledPho("a"));
    // The last argument, nextUac, is 1 here, which marks the second unit as following this one.
    // Its signal starts at byte 800, sample 400, exactly where this unit ends, so the join at "m"
    // must leave the samples untouched.
    h.feed(unitFrames(0, 800, {100, 100, 100, 100}, 2, neutral(0, 2), neutral(2, 4), 1));
    h.feed(labelledPho("m"));
    h.feed(unitFrames(800, 800, {100, 100, 100, 100}, 2, neutral(0, 2), neutral(2, 4), 0));
    h.feed(labelledPho("i"));
    ASSERT_EQ(types(), "PHO SIG PHO SIG PHO SIG");
    EXPECT_STREQ(pho(2).label.get(), "m");
    EXPECT_EQ(pho(2).samples, 400);
    EXPECT_EQ(pho(2).idxMiddle, 2);
    EXPECT_EQ(allSamples(), signal);
}

TEST_F(Tds, JoinOfUnitsThatDoNotFollowCrossFades) {
    start(ramp(800));
    h.feed(labelledPho("a"));
    // Same frames and signal as in the previous test, except that nextUac is 2. That alone makes
    // the join blend periods, so the lengths stay the same while the samples differ.
    h.feed(unitFrames(0, 800, {100, 100, 100, 100}, 2, neutral(0, 2), neutral(2, 4), 2));
    h.feed(labelledPho("m"));
    h.feed(unitFrames(800, 800, {100, 100, 100, 100}, 2, neutral(0, 2), neutral(2, 4), 0));
    h.feed(labelledPho("i"));
    ASSERT_EQ(types(), "PHO SIG PHO SIG PHO SIG");
    // The right half of unit 1 plays one target itself, the join two periods, unit 2 one more.
    EXPECT_EQ(pho(2).samples, 400);
    EXPECT_EQ(pho(0).samples + pho(2).samples + pho(4).samples, 800);
    EXPECT_NE(allSamples(), signal);
}

// The sample count of "a" comes from the left half of the unit after it, so the phoneme has to
// wait for the frames. The marker does not depend on them and overtakes it.
TEST_F(Tds, OtherItemsLeaveBeforeTheHeldPhoneme) {
    start(ramp(600));
    h.feed(labelledPho("a"));
    auto marker = std::make_unique<MarkerItem>();
    marker->name = "m1";
    h.feed(std::move(marker));
    ASSERT_EQ(types(), "MARKER");
    h.feed(unitFrames(0, 1200, {100, 100, 100, 150, 150}, 3, neutral(0, 3), neutral(3, 5), 0));
    h.feed(labelledPho("i"));
    EXPECT_EQ(types(), "MARKER PHO SIG PHO SIG");
}

TEST_F(Tds, UnitFramesOutsideAGroupPassUnplayed) {
    start(ramp(600));
    // No phoneme came before the frames, so no group is open and the item leaves as it came, with
    // no SIG made from it.
    h.feed(unitFrames(0, 1200, {100, 100}, 1, neutral(0, 1), neutral(1, 2), 0));
    EXPECT_EQ(types(), "UAC_FAC");
}

TEST_F(Tds, GroupWithoutFinalPhonemeIsDeletedByFlush) {
    start(ramp(600));
    h.feed(labelledPho("a"));
    h.feed(unitFrames(0, 1200, {100, 100, 100, 150, 150}, 3, neutral(0, 3), neutral(3, 5), 0));
    // "a" leaves as soon as the frames arrive, because its half is complete. The right half still
    // waits for its phoneme, and flush drops it instead of sending it out without one.
    EXPECT_EQ(types(), "PHO SIG");
    h.flush();
    EXPECT_EQ(types(), "PHO SIG");
    EXPECT_EQ(tdsState(), 0);
}

TEST_F(Tds, SilenceInsideAGroupAbandonsIt) {
    start(ramp(600));
    h.feed(labelledPho("a"));
    auto silent = std::make_unique<PhoItem>();
    silent->samples = 10;
    // The held "a" is lost with its group: the one PHO that comes out is the "#" of the pause.
    h.feed(std::move(silent));
    EXPECT_TRUE(h.trace.contains("tds: unexpected ITEM_PHO silence"));
    EXPECT_EQ(types(), "PHO SIG");
    EXPECT_STREQ(pho(0).label.get(), "#");
}

TEST_F(Tds, ALawUnitsAreExpanded) {
    std::vector<int16_t> s = ramp(400);
    h.phonemes.add("#", 0, 15, 0);
    h.voiceAttribute("phonemes_alphabet");
    std::string bytes;
    // A-law takes one byte per sample, so start, which writes two, cannot be used, and the lg of
    // 400 below stands for 400 samples.
    for (int16_t v : s)
        bytes.push_back(static_cast<char>(voice_detail::alaw(v)));
    h.file("ana", dir.write("voice.ana", anaFile("loia", bytes)).c_str());
    h.start<TdsModule>();
    h.feed(labelledPho("a"));
    h.feed(unitFrames(0, 400, {200, 200}, 1, neutral(0, 1), neutral(1, 2), 0));
    h.feed(labelledPho("i"));
    auto out = allSamples();
    ASSERT_EQ(out.size(), 400u);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], s[i], std::abs(s[i]) / 16 + 16);
}

TEST_F(Tds, LongSilenceIsCutToAMinuteAndLeavesInBlocks) {
    start(ramp(10));
    struct Case {
        int32_t ms;
        int64_t samples;
        bool warned;
    };
    // 100,000 ms is 2.4e9 before the division; a pause over a minute is cut with a warning.
    const Case cases[] = {{100000, 1440000, true},
                          {60000, 1440000, false},
                          {2000, 48000, false},
                          {INT32_MAX, 1440000, true}};
    // The limit is 60000 ms x 24 = 1440000 samples, and a pause of exactly that length passes
    // without a warning. The trace is cleared for each case so that an earlier warning cannot
    // satisfy a later check.
    for (const Case &c : cases) {
        h.output.clear();
        h.trace.clear();
        auto silent = std::make_unique<PhoItem>();
        silent->samples = c.ms;
        h.feed(std::move(silent));
        ASSERT_GE(h.output.size(), 2u);
        EXPECT_EQ(pho(0).samples, c.samples) << c.ms;
        int64_t total = 0;
        for (size_t i = 1; i < h.output.size(); ++i) {
            ASSERT_EQ(h.output[i]->type, ITEM_SIG);
            const auto &sig = static_cast<const SigItem &>(*h.output[i]);
            // The blocks are bounded one by one and then summed, so neither an oversized block nor
            // a lost remainder goes unnoticed.
            EXPECT_LE(sig.sampleCount, TdsModule::SILENCE_BLOCK_SAMPLES);
            total += sig.sampleCount;
        }
        EXPECT_EQ(total, c.samples) << c.ms;
        EXPECT_EQ(h.trace.contains("tds: pause of"), c.warned) << c.ms;
    }
}

TEST_F(Tds, SignalOutsideTheComponentIsRefused) {
    start(ramp(100));
    h.feed(labelledPho("a"));
    // The component holds 100 samples, or 200 bytes, so a unit at byte 1000 lies wholly beyond its
    // end.
    EXPECT_THROW(h.feed(unitFrames(1000, 400, {100, 100}, 1, neutral(0, 1), neutral(1, 2), 0)),
                 int);
    EXPECT_TRUE(h.trace.contains("tds:can't get signal at offset 1000, lg 400"));
}

TEST(TdsAlone, FetchWithoutSignalComponentIsRefused) {
    CaptureTrace trace;
    Reporter reporter(&trace, 1, nullptr, "tds");
    // Built without a harness and never initialised, so the module has no component when getSig is
    // called.
    TdsModule tds(&reporter);
    UnitSignal unit;
    EXPECT_THROW(tds.getSig(unit), int);
    EXPECT_TRUE(trace.contains("tds:getSig _dico is NULL"));
}

TEST_F(Tds, MissingLowSilenceFailsInit) {
    // Bypasses start on purpose, since start would add the "#" whose absence is tested.
    h.voiceAttribute("phonemes_alphabet");
    h.file("ana", dir.write("voice.ana", anaFile("lin", "")).c_str());
    EXPECT_THROW(h.start<TdsModule>(), int);
    EXPECT_TRUE(h.trace.contains("TDS: can't get name of low silence"));
}

} // namespace
