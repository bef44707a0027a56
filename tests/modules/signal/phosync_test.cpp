/*
 * Checks how a phoneme's sample count and pitch marks are corrected to the signal rendered after
 * it, and how a viseme item is put behind a phoneme that calls for one. Each test starts one
 * module in a harness, feeds it items in stream order and reads what has come out so far. When an
 * item appears matters as much as its content, so output is also checked between feeds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "modules/signal/phosync.h"
#include "modules/signal/viseme.h"
#include "signal_items.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Marks are sample offsets within the phoneme. pitchCount is 16 bits wide, so a list may hold at
// most 32767.
std::unique_ptr<PhoItem> phoWithMarks(int samples, std::vector<int32_t> marks) {
    auto p = test::phoOf(1, samples);
    p->pitchs.reserve(0, marks.size());
    for (size_t i = 0; i < marks.size(); ++i)
        p->pitchs[i] = marks[i];
    p->pitchCount = static_cast<int16_t>(marks.size());
    return p;
}

std::vector<int32_t> marksOf(const Item &item) {
    const auto &p = static_cast<const PhoItem &>(item);
    return std::vector<int32_t>(p.pitchs.get(), p.pitchs.get() + p.pitchCount);
}

std::unique_ptr<Item> silenceItem(int duration) {
    auto s = std::make_unique<SilItem>();
    s->duration = duration;
    return s;
}

int samplesOfPho(const Item &item) {
    EXPECT_EQ(item.type, ITEM_PHO);
    return static_cast<const PhoItem &>(item).samples;
}

} // namespace

// The phoneme claims 4800 samples and 3000 + 2280 = 5280 follow, a ratio of 1.1, so mark 2400
// moves to 2640. It is held with its signal until the next phoneme shows that its samples are
// complete.
TEST(PhoSync, PhonemeTakesTheSamplesRenderedForIt) {
    test::ModuleHarness h;
    h.start<PhoSyncModule>();
    h.feed(phoWithMarks(4800, {100, 2400, 4700}));
    h.feed(test::sigOf(std::vector<int16_t>(3000)));
    h.feed(test::sigOf(std::vector<int16_t>(2280)));
    EXPECT_TRUE(h.output.empty());
    h.feed(phoWithMarks(100, {0, 50}));
    ASSERT_EQ(h.output.size(), 3u);
    EXPECT_EQ(samplesOfPho(*h.output[0]), 5280);
    EXPECT_EQ(marksOf(*h.output[0]), (std::vector<int32_t>{110, 2640, 5170}));
    // Exactly the count it had: the marks stay.
    h.feed(test::sigOf(std::vector<int16_t>(100)));
    h.flush();
    ASSERT_EQ(h.output.size(), 5u);
    EXPECT_EQ(samplesOfPho(*h.output[3]), 100);
    EXPECT_EQ(marksOf(*h.output[3]), (std::vector<int32_t>{0, 50}));
}

// A silence of duration 0 leaves the phoneme open, so the 100 samples on either side add up to
// 200. The silence of 200 closes it and releases all five items in the order fed.
TEST(PhoSync, OnlyARealPauseClosesThePhoneme) {
    test::ModuleHarness h;
    h.start<PhoSyncModule>();
    h.feed(phoWithMarks(200, {0, 100}));
    h.feed(test::sigOf(std::vector<int16_t>(100)));
    h.feed(silenceItem(0));
    h.feed(test::sigOf(std::vector<int16_t>(100)));
    EXPECT_TRUE(h.output.empty());
    h.feed(silenceItem(200));
    ASSERT_EQ(h.output.size(), 5u);
    EXPECT_EQ(samplesOfPho(*h.output[0]), 200);
    // The samples after the pause count for the next phoneme.
    h.feed(phoWithMarks(10, {0, 5}));
    h.feed(test::sigOf(std::vector<int16_t>(20)));
    h.flush();
    EXPECT_EQ(samplesOfPho(*h.output.at(5)), 20);
    EXPECT_EQ(marksOf(*h.output[5]), (std::vector<int32_t>{0, 10}));
}

TEST(PhoSync, PhonemeWithoutSignalLeavesWithNoSamples) {
    test::ModuleHarness h;
    h.start<PhoSyncModule>();
    // With nothing rendered every mark is pulled to 0, but their number stays three.
    h.feed(phoWithMarks(400, {0, 200, 399}));
    h.feed(phoWithMarks(0, {0}));
    ASSERT_EQ(h.output.size(), 1u);
    EXPECT_EQ(samplesOfPho(*h.output[0]), 0);
    EXPECT_EQ(marksOf(*h.output[0]), (std::vector<int32_t>{0, 0, 0}));
    // A phoneme that claimed nothing keeps its marks when samples come.
    h.feed(test::sigOf(std::vector<int16_t>(50)));
    h.flush();
    EXPECT_EQ(samplesOfPho(*h.output.at(1)), 50);
    EXPECT_EQ(marksOf(*h.output[1]), std::vector<int32_t>{0});
}

// Types 1 and 2 get a viseme with the phoneme's own sample count. Types 0 and 3 do not, nor does
// index 40, so five phonemes and two visemes make seven items.
TEST(Viseme, ConsonantsAndVowelsAreFollowedByTheirViseme) {
    test::ModuleHarness h;
    h.voiceAttribute("phonemes_alphabet");
    h.phonemes.add("m", 2, 3, 0, 21); // index 10
    h.phonemes.add("w", 1, 3, 0, 9);  // index 11
    h.start<VisemeModule>();
    h.feed(test::phoOf(0, 500, 0));
    h.feed(test::phoOf(2, 700, 10));
    h.feed(test::phoOf(1, 300, 11));
    h.feed(test::phoOf(3, 300, 9));
    h.feed(test::phoOf(1, 300, 40)); // no such phoneme
    ASSERT_EQ(h.output.size(), 7u);
    EXPECT_EQ(h.output[0]->type, ITEM_PHO);
    EXPECT_EQ(h.output[1]->type, ITEM_PHO);
    ASSERT_EQ(h.output[2]->type, ITEM_VISEME);
    EXPECT_EQ(static_cast<VisemeItem &>(*h.output[2]).visemeType, 21);
    EXPECT_EQ(static_cast<VisemeItem &>(*h.output[2]).samples, 700);
    ASSERT_EQ(h.output[4]->type, ITEM_VISEME);
    EXPECT_EQ(static_cast<VisemeItem &>(*h.output[4]).visemeType, 9);
    EXPECT_EQ(static_cast<VisemeItem &>(*h.output[4]).samples, 300);
    EXPECT_EQ(h.output[5]->type, ITEM_PHO);
    EXPECT_EQ(h.output[6]->type, ITEM_PHO);
}

// Unlike the test above, no phonemes_alphabet attribute is set, and start itself must throw.
TEST(Viseme, NeedsThePhonemeListDeclared) {
    test::ModuleHarness h;
    EXPECT_EQ(test::thrownCode([&] { h.start<VisemeModule>(); }), 3);
    EXPECT_TRUE(h.trace.contains("uses phonemes list without declarating it"));
}
