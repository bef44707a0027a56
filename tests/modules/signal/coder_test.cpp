/*
 * Feeds output items and 16-bit speech through a CoderModule in a test harness and checks the
 * coding of the signal that comes out. An output item sets the coding for the signals fed after it
 * and is itself passed on, so it takes a slot in h.output. That coding lasts until another
 * accepted output item or a purge.
 */
#include <gtest/gtest.h>

#include <tessivane/io.h>

#include "kernel/items/codings.h"
#include "modules/signal/coder.h"
#include "signal_items.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

std::unique_ptr<Item> output(int coding) {
    auto o = std::make_unique<OutputItem>();
    o->coding = coding;
    return o;
}

// Both ends of the 16-bit range are included, so a conversion that mishandles sign or full scale
// shows up.
const std::vector<int16_t> speech = {0, 1000, -1000, 32767, -32768, 77};

// The cast is unchecked, so call this right after feeding a signal.
int codingOfLast(test::ModuleHarness &h) {
    return static_cast<SigItem &>(*h.output.back()).coding;
}

} // namespace

TEST(Coder, WithoutOutputItemTheSignalStaysLinearPcm) {
    test::ModuleHarness h;
    h.start<CoderModule>();
    h.feed(test::sigOf(speech));
    ASSERT_EQ(h.output.size(), 1u);
    EXPECT_EQ(codingOfLast(h), TESSIVANE_PCM);
    EXPECT_EQ(test::samplesOf(*h.output.back()), speech);
}

TEST(Coder, ConvertsTheSignalThatFollowsTheOutputItem) {
    test::ModuleHarness h;
    h.start<CoderModule>();
    h.feed(test::sigOf(speech));
    h.feed(output(TESSIVANE_ZEL));
    h.feed(test::sigOf(speech));
    ASSERT_EQ(h.output.size(), 3u);
    EXPECT_EQ(static_cast<SigItem &>(*h.output[0]).coding, TESSIVANE_PCM);
    EXPECT_EQ(h.output[1]->type, ITEM_OUTPUT);
    auto &zel = static_cast<SigItem &>(*h.output[2]);
    EXPECT_EQ(zel.coding, TESSIVANE_ZEL);
    auto scrambled = test::samplesOf(zel);
    // Both sides are compared as uint16_t: -1000 is scrambled as 64536.
    for (size_t i = 0; i < speech.size(); ++i)
        EXPECT_EQ(static_cast<uint16_t>(scrambled[i]),
                  scrambleSample(static_cast<uint16_t>(speech[i])));
}

TEST(Coder, TheLastOutputItemWinsAndPurgeReturnsToPcm) {
    test::ModuleHarness h;
    auto &coder = h.start<CoderModule>();
    h.feed(output(TESSIVANE_A_LAW));
    h.feed(output(TESSIVANE_MU_LAW));
    h.feed(test::sigOf(speech));
    EXPECT_EQ(codingOfLast(h), TESSIVANE_MU_LAW);
    // Mu-law takes one byte per sample, so six samples give 6 bytes instead of 12.
    EXPECT_EQ(static_cast<SigItem &>(*h.output.back()).byteCount, 6);
    h.feed(output(TESSIVANE_PCM_SWAP));
    h.feed(test::sigOf(speech));
    EXPECT_EQ(codingOfLast(h), TESSIVANE_PCM_SWAP);
    h.purge();
    EXPECT_EQ(coder.getOutputCoding(), TESSIVANE_PCM);
    h.feed(test::sigOf(speech));
    EXPECT_EQ(codingOfLast(h), TESSIVANE_PCM);
    EXPECT_EQ(test::samplesOf(*h.output.back()), speech);
}

TEST(Coder, RefusesCodingsWithoutConversion) {
    struct Case {
        int coding;
        const char *message;
    };
    const Case cases[] = {
        {TESSIVANE_PCM_LE, "Unsupported output item coding : 'PCM_LE'"},
        {TESSIVANE_PCM_BE, "Unsupported output item coding : 'PCM_BE'"},
        {-1, "Unsupported output item coding : 'unknown'"},
        {7, "Unsupported output item coding : 'unknown'"},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h;
        auto &coder = h.start<CoderModule>();
        // A coding other than the PCM default is set first, so that keeping it can be told apart
        // from falling back to the default.
        h.feed(output(TESSIVANE_A_LAW));
        EXPECT_EQ(test::thrownCode([&] { h.feed(output(c.coding)); }), 5) << c.coding;
        EXPECT_TRUE(h.trace.contains(c.message)) << h.trace.texts();
        // The coding asked before stays in force.
        EXPECT_EQ(coder.getOutputCoding(), TESSIVANE_A_LAW);
    }
}
