/*
 * Feeds items one by one into GroupeModule and checks how it cuts the stream into groups: an
 * opening bracket, the held items with a silence phoneme at each end, a closing bracket and a
 * checksum. describe() turns the output into one short string, and lastChecksum() picks the value
 * that the repeat tests send back so that an equal group is skipped. Settings such as the rate
 * stay in force between utterances and enter the checksum, so the order of feeding matters.
 * start() has to run before anything is fed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "modules/select/groupe.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include <tessivane/crc.h>

using namespace tessivane;
using namespace tessivane::test;

namespace {

class GroupeTest : public ::testing::Test {
protected:
    GroupeModule &start() {
        // The silence phoneme must be in the list before the module starts, which otherwise
        // throws. Its class 0 is how the tests below tell silences from other phonemes.
        h.phonemes.add("#", 0, 15, 0); // index 10
        h.voiceAttribute("phonemes_alphabet");
        return h.start<GroupeModule>();
    }

    std::unique_ptr<Item> pho(const char *name) {
        const Phoneme *p = h.phonemes.getPhoneme(name);
        auto item = std::make_unique<PhoItem>(*p);
        // One segment is enough to tell a fed phoneme from a pad, which has none.
        item->segmentCount = 1;
        item->segments = std::make_unique<PhoSegment[]>(1);
        item->segments[0] = {-1, 80, 0, 0};
        return item;
    }
    std::unique_ptr<Item> sil(int duration) {
        auto s = std::make_unique<SilItem>();
        s->duration = duration;
        return s;
    }

    // A word with input text, a marker, three phonemes and a closing pause.
    void utterance() {
        auto w = std::make_unique<LngstItem>();
        w->word.set("pata");
        w->inputText.set("pata");
        h.feed(std::move(w));
        auto m = std::make_unique<MarkerItem>();
        m->name.set("m1");
        h.feed(std::move(m));
        auto ids = std::make_unique<IdsItem>();
        ids->addId(42);
        h.feed(std::move(ids));
        h.feed(pho("p"));
        h.feed(pho("a"));
        // This rate stays in force afterwards, so a second utterance starts from 1.5 and gets
        // another checksum unless 1.5 was already set before the first.
        auto rate = std::make_unique<RateItem>();
        rate->mode = 1;
        rate->value1 = 1.5f;
        h.feed(std::move(rate));
        h.feed(pho("t"));
        auto phr = std::make_unique<SgmItem>();
        phr->code = SGM_PHR;
        h.feed(std::move(phr));
        h.feed(sil(200));
    }

    std::string describe() const {
        std::string out;
        for (const auto &item : h.output) {
            if (!out.empty())
                out += " ";
            // A checksum shows as C1 for a group that was built and C0 for one that was skipped.
            // Items without a case of their own show their type name.
            switch (item->type) {
            case ITEM_PHO:
                out += static_cast<PhoItem *>(item.get())->label.get();
                break;
            case ITEM_GROUPE:
                out += static_cast<GroupeItem *>(item.get())->flagGroupe ? "[" : "]";
                break;
            case ITEM_CHECKSUM:
                out += static_cast<ChecksumItem *>(item.get())->kept ? "C1" : "C0";
                break;
            default:
                out += getItemTypeName(item->type);
            }
        }
        return out;
    }

    uint32_t lastChecksum() const {
        // Searching from the back finds the newest checksum even when older output was not
        // cleared. 0 means that none came out.
        for (auto it = h.output.rbegin(); it != h.output.rend(); ++it)
            if ((*it)->type == ITEM_CHECKSUM)
                return static_cast<ChecksumItem *>(it->get())->crc;
        return 0;
    }

    ModuleHarness h;
};

// Both expected values are the standard check results for this digit string, one for each
// polynomial.
TEST(Crc32c, IsCastagnoli) {
    xCrc32_calculator c(xCrc32_calculator::CRC32C);
    c.init();
    c.update("123456789", 9);
    EXPECT_EQ(c.final(), 0xE3069283u);
    xCrc32_calculator ieee(xCrc32_calculator::CRC32);
    ieee.init();
    ieee.update("123456789", 9);
    EXPECT_EQ(ieee.final(), 0xCBF43926u);
}

TEST_F(GroupeTest, BracketsPadsAndChecksumsAGroup) {
    start();
    utterance();
    // The leading pad goes before the IDS item that precedes the first phoneme.
    EXPECT_EQ(describe(), "[ LNGST MARKER # IDS p a RATE t # SGM ] C1 SIL");
    // The pads are silence phonemes without segments; the other phonemes keep theirs.
    for (const auto &item : h.output)
        if (item->type == ITEM_PHO) {
            auto *p = static_cast<PhoItem *>(item.get());
            EXPECT_EQ(p->segmentCount, p->phonemeClass == 0 ? 0 : 1) << p->label.get();
        }
}

TEST_F(GroupeTest, ChecksumIsTheCrc32cOfTheListedBytes) {
    start();
    h.feed(pho("a"));
    h.feed(sil(200));
    xCrc32_calculator c(xCrc32_calculator::CRC32C);
    c.init();
    // No voice name yet, then the default settings, the phoneme index and the pause.
    const int32_t pitchSwitch = 0, rateSwitch = 0;
    const float pitchA = 1.0f, pitchB = 0.0f, rateA = 1.0f, rateB = 1.0f, volume = 1.0f,
                timbre = 1.0f;
    // A CRC depends on order, so the settings have to go in exactly in this sequence, 4 bytes
    // each.
    for (const void *p :
         {static_cast<const void *>(&pitchSwitch), static_cast<const void *>(&pitchA),
          static_cast<const void *>(&pitchB), static_cast<const void *>(&rateSwitch),
          static_cast<const void *>(&rateA), static_cast<const void *>(&rateB),
          static_cast<const void *>(&volume), static_cast<const void *>(&timbre)})
        c.update(p, 4);
    // Index 1 goes in as two bytes, low byte first. The pads and the phoneme's segment add
    // nothing.
    const uint8_t index[2] = {1, 0}; // "a"
    c.update(index, 2);
    const uint8_t duration[4] = {200, 0, 0, 0};
    c.update(duration, 4);
    EXPECT_EQ(lastChecksum(), c.final());
    EXPECT_EQ(describe(), "[ # a # ] C1 SIL");
}

TEST_F(GroupeTest, RepeatedGroupIsSkippedWhenItsChecksumComesBack) {
    start();
    // The settings enter the CRC at its start: both utterances start with the same rate.
    auto rate = std::make_unique<RateItem>();
    rate->mode = 1;
    rate->value1 = 1.5f;
    h.feed(std::move(rate));
    h.output.clear();
    utterance();
    uint32_t first = lastChecksum();
    ASSERT_NE(first, 0u);
    h.output.clear();
    auto back = std::make_unique<ChecksumItem>();
    back->crc = first;
    h.feed(std::move(back));
    utterance();
    // Brackets, phonemes, pads, marker, IDS and the closing pause are gone. The word, the rate and
    // the boundary still go through, followed by the checksum of the skipped group.
    EXPECT_EQ(describe(), "LNGST RATE SGM C0");
    EXPECT_EQ(lastChecksum(), first);
    // A third time, with nothing sent back, the group is built again.
    h.output.clear();
    utterance();
    EXPECT_EQ(describe(), "[ LNGST MARKER # IDS p a RATE t # SGM ] C1 SIL");
}

TEST_F(GroupeTest, ChecksumZeroNeverSkips) {
    start();
    auto back = std::make_unique<ChecksumItem>();
    back->crc = 0;
    h.feed(std::move(back));
    utterance();
    EXPECT_EQ(describe(), "[ LNGST MARKER # IDS p a RATE t # SGM ] C1 SIL");
}

TEST_F(GroupeTest, GroupBoundedBySilencesGainsNoPads) {
    start();
    // The fed silences already stand at both ends, so no pad is added beside them.
    h.feed(pho("#"));
    h.feed(pho("a"));
    h.feed(pho("#"));
    h.feed(sil(100));
    EXPECT_EQ(describe(), "[ # a # ] C1 SIL");
}

TEST_F(GroupeTest, ZeroPauseNeitherClosesNorChangesTheCrc) {
    start();
    h.feed(pho("a"));
    // Stays in the group as an item but adds no bytes to the CRC; the second module below, fed
    // without it, must reach the same value.
    h.feed(sil(0));
    h.feed(pho("e"));
    h.feed(sil(100));
    uint32_t withZero = lastChecksum();
    EXPECT_EQ(describe(), "[ # a SIL e # ] C1 SIL");

    // The silence is added in the same way so that the phoneme indices agree. These phonemes are
    // made without segments, so an equal CRC also shows that segments do not enter it.
    ModuleHarness other;
    other.phonemes.add("#", 0, 15, 0);
    other.voiceAttribute("phonemes_alphabet");
    other.start<GroupeModule>();
    for (const char *name : {"a", "e"})
        other.feed(std::make_unique<PhoItem>(*other.phonemes.getPhoneme(name)));
    auto pause = std::make_unique<SilItem>();
    pause->duration = 100;
    other.feed(std::move(pause));
    uint32_t without = 0;
    for (const auto &item : other.output)
        if (item->type == ITEM_CHECKSUM)
            without = static_cast<ChecksumItem *>(item.get())->crc;
    EXPECT_EQ(withZero, without);
}

TEST_F(GroupeTest, LoneSilenceJoinsTheNextGroupAndIsDroppedAtFlush) {
    start();
    h.feed(pho("#"));
    h.feed(sil(100));
    // A silence phoneme alone makes no group, so it is held back together with the pause that
    // would have closed it.
    EXPECT_EQ(describe(), "");
    EXPECT_TRUE(h.trace.contains("GROUPE : not enough ITEM PHO, group not build"));
    h.flush();
    EXPECT_EQ(describe(), "SIL"); // nothing stays held after flush
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST_F(GroupeTest, FlushClosesTheGroup) {
    start();
    h.feed(pho("a"));
    h.feed(pho("e"));
    h.flush();
    EXPECT_EQ(describe(), "[ # a e # ] C1");
}

TEST_F(GroupeTest, AStretchWithoutPausesIsCutIntoBoundedGroups) {
    start();
    const int32_t limit = GroupeModule::MAX_GROUP_PHONEMES;
    // Three full groups, and 10 phonemes that wait in the module until the flush.
    const int total = 3 * limit + 10;
    for (int i = 0; i < total; ++i)
        h.feed(pho(i % 2 ? "a" : "p"));
    // Every full group has left the module as soon as it was cut: only the rest waits.
    int groups = 0, inGroup = 0, phonemes = 0;
    // The count starts again at both brackets, so at a closing one it holds the phonemes of that
    // group, pads included.
    for (const auto &item : h.output) {
        if (item->type == ITEM_GROUPE) {
            if (static_cast<GroupeItem *>(item.get())->flagGroupe == 0) {
                EXPECT_EQ(inGroup, limit + 2) << "group " << groups; // with its two pads
                ++groups;
            }
            inGroup = 0;
        } else if (item->type == ITEM_PHO) {
            ++inGroup;
            if (static_cast<PhoItem *>(item.get())->phonemeClass != 0)
                ++phonemes;
        }
    }
    EXPECT_EQ(groups, 3);
    EXPECT_EQ(phonemes, 3 * limit);
    h.flush();
    // The flush brings out the last 10, and without the pads the total is again what was fed.
    EXPECT_EQ(std::count_if(h.output.begin(), h.output.end(),
                            [](const auto &item) {
                                return item->type == ITEM_PHO &&
                                       static_cast<PhoItem *>(item.get())->phonemeClass != 0;
                            }),
              total);
}

TEST_F(GroupeTest, PhraseGroupBreakClosesWithoutResettingTheCrc) {
    start();
    h.feed(pho("a"));
    auto prg = std::make_unique<SgmItem>();
    prg->code = SGM_PRG;
    h.feed(std::move(prg));
    // The boundary stays inside the group it closes, after the pad, and no pause is needed.
    EXPECT_EQ(describe(), "[ # a # SGM ] C1");
}

TEST_F(GroupeTest, VoiceChange) {
    GroupeModule &module = start();
    h.feed(pho("a"));
    module.voiceChange(0); // "zz": another name than none
    // The change closes the group but does not push it out by itself; the items move on when the
    // next one is fed.
    EXPECT_EQ(describe(), "");
    h.feed(std::make_unique<VolumeItem>()); // what voiceChange released moves on
    EXPECT_EQ(describe(), "[ # a # ] C1 VOLUME");
    h.output.clear();
    h.feed(pho("a"));
    module.voiceChange(0); // the same name: nothing happens
    EXPECT_TRUE(h.output.empty());
    // The phoneme is still held, so its group remains open.
    EXPECT_EQ(h.fifo().getFirstItem()->type, ITEM_PHO);
    EXPECT_EQ(thrownCode([&] { module.voiceChange(7); }), 5);
    EXPECT_TRUE(h.trace.contains("voice name not found for voice index 7"));
}

TEST_F(GroupeTest, PurgeDropsAnArmedChecksum) {
    start();
    auto rate = std::make_unique<RateItem>();
    rate->mode = 1;
    rate->value1 = 1.5f;
    // With the rate set first, both utterances start from 1.5 and have equal checksums, so the
    // second would be skipped if the value were still armed.
    h.feed(std::move(rate));
    utterance();
    uint32_t first = lastChecksum();
    auto back = std::make_unique<ChecksumItem>();
    back->crc = first;
    h.feed(std::move(back));
    auto w = std::make_unique<LngstItem>();
    w->inputText.set("x");
    h.feed(std::move(w)); // arms the value
    h.purge();
    h.output.clear();
    utterance();
    // Equal values show that the purge kept the rate, and the C1 below that the group was built
    // all the same.
    EXPECT_EQ(lastChecksum(), first);
    EXPECT_EQ(describe(), "[ LNGST MARKER # IDS p a RATE t # SGM ] C1 SIL");
}

TEST(GroupeModule, MissingSilencePhoneme) {
    ModuleHarness h;
    h.voiceAttribute("phonemes_alphabet");
    // The module needs the silence for its pads, so the lack of it is reported at start and not at
    // the first group.
    EXPECT_EQ(thrownCode([&] { h.start<GroupeModule>(); }), 5);
    EXPECT_TRUE(h.trace.contains("PHONSYL: silence phoneme not found in phonemes list"));
}

} // namespace
