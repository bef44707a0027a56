/*
 * Tests the module harness itself with a small module that locks SGM items and lets them go when
 * another item or a flush arrives. The locks show that the harness collects items in stream order
 * and only once they are released.
 */
#include <gtest/gtest.h>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// Holds SGM items back until a TXT item arrives and reads one parameter and the phoneme list.
class HoldSgm : public ProcessingModule {
public:
    using ProcessingModule::ProcessingModule;
    // Asking for the phoneme list needs the voice attribute "phonemes_alphabet"; without it init
    // throws an int, which the second test relies on.
    void init() override {
        limit = getIntParamDefault("limit", 1);
        vowelIndex = getPhonemeList().getPhonemeIndex("a");
    }
    void processItem(Item *item) override {
        if (item->type == ITEM_SGM) {
            lockItem(item);
            return;
        }
        // The link value picks out the held items, so the item now being processed, which was not
        // locked, is left alone.
        for (Item *i = getFirstItem(); i; i = getNextItem(i))
            if (getLinkValue(i))
                unlockItem(i);
    }
    void purge() override {}
    void flush() override {
        for (Item *i = getFirstItem(); i; i = getNextItem(i))
            unlockItem(i);
    }
    void voiceChange(int) override {}
    int limit = 0;
    int vowelIndex = -1;
};

} // namespace

TEST(ModuleHarness, FeedsAndCollectsInStreamOrder) {
    test::ModuleHarness h;
    h.param("limit", "7");
    h.voiceAttribute("phonemes_alphabet");
    HoldSgm &m = h.start<HoldSgm>();
    EXPECT_EQ(m.limit, 7);
    EXPECT_EQ(m.vowelIndex, 1);
    h.feed(std::make_unique<SgmItem>());
    EXPECT_TRUE(h.output.empty()); // held
    h.feed(std::make_unique<TxtItem>());
    ASSERT_EQ(h.output.size(), 2u);
    EXPECT_EQ(h.output[0]->type, ITEM_SGM);
    EXPECT_EQ(h.output[1]->type, ITEM_TXT);
    // No further item follows this one, so only flush can release it.
    h.feed(std::make_unique<SgmItem>());
    h.flush();
    EXPECT_EQ(h.output.size(), 3u);
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST(ModuleHarness, UndeclaredVoiceAttributeFailsInit) {
    test::ModuleHarness h;
    EXPECT_THROW(h.start<HoldSgm>(), int);
    EXPECT_TRUE(h.trace.contains("phonemes_alphabet")) << h.trace.texts();
}
