// The select module over test voices: its files, the life of a phoneme group, the targets, the
// candidates and the search, and the UAC_ID_POL items it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "modules/select/en_cost_model.h"
#include "modules/select/fr_cost_model.h"
#include "modules/select/select.h"
#include "support/capture_trace.h"
#include "support/select_harness.h"
#include "support/test_util.h"
#include "support/test_voice.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

TestVoiceSpec spcVoice() {
    TestVoiceSpec spec;
    spec.type = TestDicoType::Spc;
    return spec;
}

// The unit id of a phoneme pair's own unit in a test voice of n phonemes.
uint32_t baseId(int left, int right, int n = 7) {
    // Own units have even ids from 2 on, so no two are consecutive and none can pass for a
    // recorded sequence. With seven phonemes (0,1) gives 4 and (1,3) gives 22, far below the
    // carrier ids, which start at 1000000.
    return static_cast<uint32_t>(2 + 2 * (left * n + right));
}

// parseId packs three numbers as a * 2^24 + b * 256 + c and two as a * 256 + b, so 5_0 is 1280.
// The result 0 means refused, which is why 0_5 does not come out as 5.
TEST(ForbiddenDiphones, IdForms) {
    struct Case {
        const char *token;
        uint32_t id;
    };
    // The rows sit on the limits: 255 for the outer numbers of a triple, 65535 for the middle one
    // and 2147483647 for a single number. One more on any of them gives 0.
    const Case cases[] = {
        {"1_2_3", 0x01000203u},
        {"1_200_255", 0x0100C8FFu},
        {"255_65535_255", 0xFFFFFFFFu},
        {"0_5", 0},
        {"0", 0},
        {"70000", 70000},
        {"5_0", 1280},
        {"256_1_1", 0},
        {"1_65536_1", 0},
        {"1_0_1", 0},
        {"1_1_256", 0},
        {"2147483647", 2147483647u},
        {"2147483648", 0},
        {"12345678901", 0},
        {"1_2_3_4", 0},
        {"a", 0},
        {"1__2", 0},
        {"_1", 0},
        {"-5", 0},
        {"0_0_0", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ForbiddenDiphones::parseId(c.token), c.id) << c.token;
}

TEST(ForbiddenDiphones, FileRefusalsAndASecondLoad) {
    CaptureTrace trace;
    Reporter reporter(&trace, 1, nullptr, "select");
    ScratchDir dir;
    ForbiddenDiphones set(&reporter);
    // The comment line, the blank line and the spaces around 70000 are skipped, which leaves three
    // ids.
    set.load(dir.write("interdits", "// forbidden\n1_2_3\n  70000  \n\n4_5\n").c_str());
    EXPECT_EQ(set.getCount(), 3u);
    EXPECT_EQ(set.contains(0x01000203u), 1);
    EXPECT_EQ(set.contains(70000), 1);
    EXPECT_EQ(set.contains(4 * 256 + 5), 1);
    EXPECT_EQ(set.contains(70001), 0);
    // A loaded set refuses a second load before it looks at the path, since a null path is
    // accepted by the fresh set at the end of this test.
    EXPECT_EQ(thrownCode([&] { set.load(nullptr); }), 5);
    EXPECT_TRUE(trace.contains("Forbidden diphones are already loaded"));

    ForbiddenDiphones bad(&reporter);
    // The first line is valid and the second is not, so one bad id makes the whole load fail with
    // code 3.
    std::string path = dir.write("bad", "12\n0_5\n");
    EXPECT_EQ(thrownCode([&] { bad.load(path.c_str()); }), 3);
    EXPECT_TRUE(trace.contains("Incorrect diphone id format : '0_5' in file '" + path));
    ForbiddenDiphones none(&reporter);
    none.load(nullptr);
    EXPECT_EQ(none.getCount(), 0u);
}

// The table is filled once from a file with one line per phoneme. Reading before that, reading
// outside the list and loading twice are all refused with code 5, while bad file contents give
// code 3.
TEST(PhonemeCostTable, OneLinePerPhonemeIndex) {
    CaptureTrace trace;
    Reporter reporter(&trace, 1, nullptr, "select");
    ScratchDir dir;
    PhonemeList phonemes;
    phonemes.add("#", 0, 15, 0);
    phonemes.add("a", 2, 0, 0);
    phonemes.add("p", 1, 4, 0);

    PhonemeCostTable table(&reporter, &phonemes);
    EXPECT_EQ(thrownCode([&] { table.getCost(0); }), 5);
    // Names are checked, their order is not.
    table.load(dir.write("ok", "// costs\n# 1\np\t30\na 20 // vowel\n").c_str());
    // A cost goes to the index of its line, not to the phoneme named on it: the second line names
    // p, yet its 30 is the cost of index 1.
    EXPECT_EQ(table.getCost(0), 1);
    EXPECT_EQ(table.getCost(1), 30);
    EXPECT_EQ(table.getCost(2), 20);
    EXPECT_EQ(thrownCode([&] { table.getCost(3); }), 5);
    EXPECT_EQ(thrownCode([&] { table.getCost(-1); }), 5);
    // The refusal comes from the earlier load, so the name given here need not exist.
    EXPECT_EQ(thrownCode([&] { table.load("whatever"); }), 5);

    struct Case {
        const char *text;
        const char *message;
    };
    // Too few lines, no lines, a line without its cost and a name missing from the list are the
    // four refusals, and the message must contain the path.
    const Case cases[] = {
        {"# 1\na 2\n", "incorrect number of phonemes in file '%s', waiting 3 phonemes"},
        {"", "incorrect number of phonemes in file '%s', waiting 3 phonemes"},
        {"# 1\na\np 3\n", "incorrect number of fields in file '%s', waiting 2 field"},
        {"# 1\nb 2\np 3\n", "Phoneme 'b' found in file '%s' is unknown"},
    };
    for (const Case &c : cases) {
        std::string path = dir.write("costs", c.text);
        // A new table is needed for each row because a table accepts one load.
        PhonemeCostTable t(&reporter, &phonemes);
        // The first two rows expect the same text with the same path, so without this the second
        // could pass on the message of the first.
        trace.clear();
        EXPECT_EQ(thrownCode([&] { t.load(path.c_str()); }), 3) << c.text;
        std::string message = c.message;
        message.replace(message.find("%s"), 2, path);
        EXPECT_TRUE(trace.contains(message)) << trace.texts();
    }
}

// Each block starts its own harness, because the voice and the parameters have to be set before
// start.
TEST(SelectModule, InitWarnsForDiphoneDictionariesAndNeedsEveryWeight) {
    {
        SelectHarness h;
        h.useVoice(TestVoiceSpec());
        SelectModule &m = h.start();
        EXPECT_TRUE(h.trace.contains(
            "Using a Diphone dictionary, rate and duration value will use computed duration"));
        EXPECT_NE(dynamic_cast<const DiphoneCostFunction *>(m.getCostFunction()), nullptr);
    }
    {
        SelectHarness h;
        h.useVoice(spcVoice());
        SelectModule &m = h.start();
        // The match is on a single word, so any message mentioning diphones would fail this check.
        EXPECT_FALSE(h.trace.contains("Diphone"));
        EXPECT_NE(dynamic_cast<const FrCostFunction *>(m.getCostFunction()), nullptr);
    }
    {
        SelectHarness h;
        // Leaving out one weight is enough to make start fail with code 3; no default takes its
        // place.
        h.skipParam = {"cout.cc.min"};
        h.useVoice(spcVoice());
        EXPECT_EQ(thrownCode([&] { h.start(); }), 3);
    }
}

// The opening GROUPE is held back until the group closes. With no phoneme in between, both GROUPE
// items are dropped, and what is fed afterwards passes straight through.
TEST(SelectModule, EmptyGroupRunsNoSearchAndLosesItsGroupeItems) {
    SelectHarness h;
    h.useVoice(spcVoice());
    h.start();
    h.groupe(1);
    EXPECT_TRUE(h.output.empty());
    auto checksum = std::make_unique<ChecksumItem>();
    h.groupe(0);
    h.feed(std::move(checksum));
    EXPECT_EQ(h.describe(), "CHECKSUM");
}

// The steps share one module, so they also show that a refused item leaves the group flag as it
// was: it is still 0 after the two first refusals, and opening a group then succeeds.
TEST(SelectModule, InconsistentItems) {
    SelectHarness h;
    h.useVoice(spcVoice());
    h.start();
    EXPECT_EQ(thrownCode([&] { h.feed(h.pho("a")); }), 5);
    EXPECT_TRUE(h.trace.contains("received PHO item (a) out of a phoneme group"));
    EXPECT_EQ(thrownCode([&] { h.groupe(0); }), 5);
    EXPECT_TRUE(h.trace.contains("received inconsistent ITEM_GROUPE 0 (flagGroupe : 0)"));
    h.groupe(1);
    EXPECT_EQ(thrownCode([&] { h.groupe(1); }), 5);
    EXPECT_TRUE(h.trace.contains("received inconsistent ITEM_GROUPE 1 (flagGroupe : 1)"));
}

// A unit joins two neighbouring phonemes and is written between them, so three phonemes give two
// units. A group of two phonemes is released without any.
TEST(SelectModule, ThreePhonemesGiveTwoUnitsTwoGiveNone) {
    for (TestDicoType type : {TestDicoType::Diphone, TestDicoType::Spc, TestDicoType::Snf}) {
        SelectHarness h;
        TestVoiceSpec spec;
        spec.type = type;
        h.useVoice(spec);
        h.start();
        h.group({"#", "a", "#"});
        EXPECT_EQ(h.describe(), "# U a U #");
        auto units = h.units();
        ASSERT_EQ(units.size(), 2u);
        EXPECT_EQ(units[0]->ID, static_cast<int32_t>(baseId(0, 1)));
        // next tells how a unit is followed: 1 by the unit with the next id, 2 by another unit and
        // 0 by none.
        EXPECT_EQ(units[0]->next, 2);
        EXPECT_EQ(units[0]->phoGReel, 0);
        EXPECT_EQ(units[0]->phoDReel, 1);
        EXPECT_EQ(units[1]->ID, static_cast<int32_t>(baseId(1, 0)));
        EXPECT_EQ(units[1]->next, 0);
        // The last unit has no join after it and so costs nothing here.
        EXPECT_EQ(units[1]->concatCost, 0);
        // -1 means that no IDS item named units for this diphone.
        EXPECT_EQ(units[1]->action, -1);
        const TestUnit *u = nullptr;
        // The unit is looked up in the voice as built, so the offset is compared with the real
        // table and not with a repeated formula.
        for (const TestUnit &t : h.built.bytes.units)
            if (t.id == baseId(0, 1))
                u = &t;
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(units[0]->offSgm, static_cast<int32_t>(u->offSgm));

        // The output owns the unit items, so the pointers collected above must not be used from
        // here on.
        h.output.clear();
        h.group({"#", "a"});
        EXPECT_EQ(h.describe(), "# a");
    }
}

// The carrier stores the whole phrase as four units with consecutive ids from 1000000. The search
// must prefer them to the own units of each pair, whose joins cost something.
TEST(SelectModule, CorpusConsecutiveUnitsJoinAtNoCost) {
    SelectHarness h;
    TestVoiceSpec spec = spcVoice();
    spec.carriers = {{"#", "a", "m", "i", "#"}};
    h.useVoice(spec);
    h.start();
    h.group({"#", "a", "m", "i", "#"});
    auto units = h.units();
    ASSERT_EQ(units.size(), 4u);
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i]->ID, static_cast<int32_t>(1000000 + i));
        EXPECT_EQ(units[i]->next, i + 1 < units.size() ? 1 : 0);
        EXPECT_EQ(units[i]->concatCost, 0);
    }
}

// The two own units are not consecutive, so their join is charged to the first of them: 8 for the
// join classes plus 10 for cutting in the phoneme a.
TEST(SelectModule, JoinsOfUnitsNotRecordedInSequencePayClassesSideCostsAndPhonemeCost) {
    // Join classes are the phoneme indices: (#,a) ends in class 1, (a,#) starts in class 1.
    SelectHarness h;
    TestVoiceSpec spec = spcVoice();
    // adjust is applied to the units of the voice, so the condition has to single out the pair by
    // its phoneme indices, a as 1 and # as 0.
    spec.adjust = [](TestUnit &u) {
        if (u.left == 1 && u.right == 0)
            u.record.leftJoinClass = 9; // |1 - 9| = 8
    };
    h.useVoice(spec);
    h.start();
    h.group({"#", "a", "#"});
    auto units = h.units();
    ASSERT_EQ(units.size(), 2u);
    // Durations of 25 ms give no side costs; "a" costs 10, cc.alpha is 1.
    EXPECT_EQ(units[0]->concatCost, 8 + 10);
    EXPECT_EQ(units[1]->concatCost, 0);
}

// The left edge of (a,#) may not be cut. Without a unit recorded just before it the search still
// delivers a result, but with a warning and a penalty of 1000000000 on that unit; with one, the
// edge holds.
TEST(SelectModule, UncuttableLeftEdgeWithoutItsRecordedPredecessor) {
    SelectHarness h;
    TestVoiceSpec spec = spcVoice();
    spec.adjust = [](TestUnit &u) {
        if (u.left == 1 && u.right == 0)
            u.record.leftUncuttable = true;
    };
    h.useVoice(spec);
    h.start();
    h.group({"#", "a", "#"});
    EXPECT_TRUE(
        h.trace.contains("An uncuttable phoneme had to be cut during acoustic unit selection"));
    auto units = h.units();
    ASSERT_EQ(units.size(), 2u);
    // The penalty is charged to the unit with the uncuttable left edge, not to the one before the
    // join.
    EXPECT_EQ(units[1]->concatCost, 1000000000);
    EXPECT_EQ(units[0]->ID, static_cast<int32_t>(baseId(0, 1)));

    // With the unit recorded before it in the cell of the previous diphone, the edge holds.
    SelectHarness g;
    TestVoiceSpec carried = spcVoice();
    carried.carriers = {{"#", "a", "#"}};
    // The mark is set on the carrier unit and the own unit alike, so what saves the edge is the
    // recorded predecessor and not a unit without the mark.
    carried.adjust = [](TestUnit &u) {
        if (u.left == 1 && u.right == 0)
            u.record.leftUncuttable = true;
    };
    g.useVoice(carried);
    g.start();
    g.group({"#", "a", "#"});
    EXPECT_FALSE(g.trace.contains("An uncuttable phoneme"));
    auto kept = g.units();
    ASSERT_EQ(kept.size(), 2u);
    // Ids 1000000 and 1000001 are consecutive, so the join needs no cut.
    EXPECT_EQ(kept[0]->ID, 1000000);
    EXPECT_EQ(kept[1]->ID, 1000001);
    EXPECT_EQ(kept[0]->next, 1);
}

// The limit of 300 applies to the preferred candidates. With 300 of them all 301 candidates stay;
// with 301 the own unit is dropped and 301 of 302 stay, so the kept count is the same in both
// runs.
TEST(SelectModule, OnlyPreferredCandidatesAreKeptAboveThreeHundred) {
    for (int carriers : {300, 301}) {
        SelectHarness h;
        TestVoiceSpec spec = spcVoice();
        // The same phrase is recorded many times, which gives the middle diphone that many units
        // with equal costs.
        spec.carriers.assign(static_cast<size_t>(carriers), {"#", "a", "m", "#"});
        h.useVoice(spec);
        SelectModule &m = h.start();
        h.group({"#", "a", "m", "#"});
        ASSERT_EQ(m.getDiphoneCount(), 3u);
        // Diphone 1 is (a,m), the one with a phoneme on both sides that the carriers can match.
        const auto &d = m.getDiphone(1);
        EXPECT_EQ(d.minCount, carriers + 1);
        EXPECT_EQ(d.preferredCount, carriers);
        EXPECT_EQ(d.keptCount, 301);
        ASSERT_EQ(d.kept.size(), static_cast<size_t>(d.keptCount));
        // The kept count cannot tell the two runs apart, so the test looks for the own unit, id
        // 22, by name.
        bool baseKept = false;
        for (const UnitCandidate &c : d.kept)
            baseKept = baseKept || c.id == baseId(1, 3);
        EXPECT_EQ(baseKept, carriers == 300) << carriers;
        // Equal context costs: the higher unit id first.
        for (size_t i = 1; i < d.kept.size(); ++i) {
            ASSERT_EQ(d.kept[i - 1].contextCost, d.kept[i].contextCost);
            EXPECT_GT(d.kept[i - 1].id, d.kept[i].id);
        }
    }
}

// The carrier offers a second unit for the forbidden pair. An SPC voice then keeps just that one,
// while a diphone dictionary ignores the list and keeps both at filter cost 0.
TEST(SelectModule, ForbiddenUnitsPenalisedExceptInDiphoneDictionaries) {
    for (TestDicoType type : {TestDicoType::Spc, TestDicoType::Diphone}) {
        SelectHarness h;
        TestVoiceSpec spec;
        spec.type = type;
        spec.carriers = {{"#", "a", "#"}};
        spec.forbidden = {std::to_string(baseId(0, 1))};
        h.useVoice(spec, true);
        SelectModule &m = h.start();
        h.group({"#", "a", "#"});
        const auto &d = m.getDiphone(0);
        if (type == TestDicoType::Spc) {
            ASSERT_EQ(d.kept.size(), 1u);
            EXPECT_EQ(d.kept[0].id, 1000000u);
        } else {
            EXPECT_EQ(d.kept.size(), 2u);
            EXPECT_EQ(d.minFilterCost, 0);
        }
    }
}

// An IDS item acts on the diphone whose two phonemes it stands between. Action 0 keeps the listed
// unit alone and action 1 removes it, which leaves the carrier unit.
TEST(SelectModule, IdsItemPinsOrExcludesUnitsAndIsCopied) {
    for (int action : {0, 1}) {
        SelectHarness h;
        TestVoiceSpec spec = spcVoice();
        spec.carriers = {{"#", "a", "#"}};
        h.useVoice(spec);
        SelectModule &m = h.start();
        // The group is fed by hand so that the IDS item can be placed between # and a.
        h.groupe(1);
        h.feed(h.pho("#"));
        auto ids = std::make_unique<IdsItem>();
        ids->action = action;
        ids->addId(static_cast<int32_t>(baseId(0, 1)));
        // Ownership passes to the module, which is why the later checks read the copy in the unit
        // item.
        h.feed(std::move(ids));
        h.feed(h.pho("a"));
        h.feed(h.pho("#"));
        h.groupe(0);
        // The IDS item itself is not passed on.
        EXPECT_EQ(h.describe(), "# U a U #");
        const auto &d = m.getDiphone(0);
        ASSERT_EQ(d.kept.size(), 1u);
        EXPECT_EQ(d.kept[0].id, action == 0 ? baseId(0, 1) : 1000000u);
        auto units = h.units();
        EXPECT_EQ(units[0]->action, action);
        ASSERT_EQ(units[0]->idCount, 1);
        EXPECT_EQ(units[0]->tabID[0], static_cast<int32_t>(baseId(0, 1)));
    }
}

// The search runs when the group closes, so the phoneme is accepted on arrival and the missing
// diphone is reported at the closing item with code 5.
TEST(SelectModule, MissingCellStopsTheGroup) {
    SelectHarness h;
    h.useVoice(spcVoice());
    h.start();
    h.groupe(1);
    h.feed(h.pho("#"));
    auto odd = std::make_unique<PhoItem>();
    odd->label.set("zz");
    odd->index = 7; // past the matrix
    odd->phonemeClass = 1;
    odd->subclass = 0;
    h.feed(std::move(odd));
    h.feed(h.pho("#"));
    EXPECT_EQ(thrownCode([&] { h.groupe(0); }), 5);
    EXPECT_TRUE(h.trace.contains("No occurrence for diphone :  #_zz"));
    // The group's items wait for the flush, which releases them without units.
    h.flush();
    EXPECT_EQ(h.describe(), "# zz #");
}

// A flush releases the phonemes of an unfinished group without units and without the opening
// GROUPE. The module must then be out of the group and able to take a new one.
TEST(SelectModule, FlushInAGroupDeletesTheOpeningGroupeAndFreesTheFeatures) {
    SelectHarness h;
    h.useVoice(spcVoice());
    SelectModule &m = h.start();
    h.groupe(1);
    h.feed(h.pho("#"));
    h.feed(h.pho("a"));
    h.flush();
    EXPECT_EQ(h.describe(), "# a");
    // This message must be absent, so the features attached to the phonemes have to be released
    // before the items leave the module.
    EXPECT_FALSE(h.trace.contains("private data"));
    EXPECT_FALSE(m.isInGroup());
    h.output.clear();
    h.group({"#", "a", "#"});
    EXPECT_EQ(h.describe(), "# U a U #");
}

// Rate 1 keeps a given duration of 80. In the other rows the phoneme gets the 50 ms of its units,
// also under rate 1 if it had no segment to keep.
TEST(SelectModule, RateSwitchKeepsTheDurationsOfPhonemesWithSegments) {
    struct Case {
        int rate;
        int segment; // 0: none
        int expected;
    };
    // Each half of a unit lasts 25 ms: "a" gets 25 from each side.
    const Case cases[] = {{0, 80, 50}, {1, 80, 80}, {1, 0, 50}, {0, 0, 50}};
    for (const Case &c : cases) {
        SelectHarness h;
        h.useVoice(spcVoice());
        SelectModule &m = h.start();
        h.groupe(1);
        auto rate = std::make_unique<RateItem>();
        rate->mode = c.rate;
        h.feed(std::move(rate));
        EXPECT_EQ(m.getRateSwitch(), 0); // inside a group: only at its end
        h.feed(h.pho("#", 100));
        h.feed(h.pho("a", c.segment));
        h.feed(h.pho("#", 100));
        h.groupe(0);
        // The value fed inside the group takes effect once the group is closed.
        EXPECT_EQ(m.getRateSwitch(), c.rate);
        PhoItem *a = nullptr;
        for (const auto &item : h.output)
            if (item->type == ITEM_PHO &&
                std::strcmp(static_cast<PhoItem *>(item.get())->label.get(), "a") == 0)
                a = static_cast<PhoItem *>(item.get());
        ASSERT_NE(a, nullptr);
        // A phoneme that came without segments must leave with one, or there would be no length to
        // read.
        ASSERT_EQ(a->segmentCount, 1);
        EXPECT_EQ(a->segments[0].length, c.expected) << c.rate << " " << c.segment;
    }
}

TEST(SelectModule, ALongGroupTakesTheRateOfEachPhonemeInOnePass) {
    // Each phoneme takes the rate of the newest RATE item before it, found in one pass.
    SelectHarness h;
    h.useVoice(spcVoice());
    h.start();
    // With the two pauses this makes 4002 phonemes, large enough that looking back for the RATE
    // item at each phoneme would be slow.
    const int half = 2000;
    auto rate = [&](int mode) {
        auto r = std::make_unique<RateItem>();
        r->mode = mode;
        h.feed(std::move(r));
    };
    h.groupe(1);
    h.feed(h.pho("#", 100));
    h.feed(h.pho("a", 80));
    // The first vowel alone carries a syllable end and a melody; the loop below therefore starts
    // at 1 to bring the first half to 2000.
    h.sgm(SGM_SLB);
    h.sgm(SGM_MEL, 1);
    for (int i = 1; i < half; ++i)
        h.feed(h.pho("a", 80));
    // The item falls in the middle, so the two halves must come out with different lengths
    // although their input is the same.
    rate(1);
    for (int i = 0; i < half; ++i)
        h.feed(h.pho("a", 80));
    h.feed(h.pho("#", 100));
    h.groupe(0);
    // Refitted to the units before the RATE item, kept after it.
    int seen = 0, refitted = 0, kept = 0;
    for (const auto &item : h.output)
        if (item->type == ITEM_PHO && static_cast<PhoItem *>(item.get())->phonemeClass != 0) {
            const int length = static_cast<PhoItem *>(item.get())->segments[0].length;
            // The conditional picks a counter and the increment acts on that counter. seen is
            // raised after both uses, so it is still the position of the present phoneme.
            ++(seen < half ? refitted : kept);
            EXPECT_EQ(length, seen < half ? 50 : 80) << seen;
            ++seen;
            // One wrong rate would spoil thousands of phonemes, so the loop stops at the first
            // failure.
            if (HasFailure())
                break;
        }
    EXPECT_EQ(refitted, half);
    EXPECT_EQ(kept, half);
    // There is one unit fewer than phonemes: 4002 - 1 = 4001.
    EXPECT_EQ(h.units().size(), size_t{2 * half + 1});
}

// Each unit's half of 25 ms is split by the old proportions, here 30 to 10, and cut to whole
// milliseconds before the halves are added. The phoneme ends up with 48 ms, not 50.
TEST(SelectModule, SegmentsShareTheUnitDurationsInTheirProportions) {
    SelectHarness h;
    h.useVoice(spcVoice());
    h.start();
    h.groupe(1);
    h.feed(h.pho("#"));
    auto a = h.pho("a");
    // The count and the array are set separately and must agree.
    a->segmentCount = 2;
    a->segments = std::make_unique<PhoSegment[]>(2);
    a->segments[0] = {-1, 30, 0, 0};
    a->segments[1] = {-1, 10, 0, 0};
    h.feed(std::move(a));
    h.feed(h.pho("#"));
    h.groupe(0);
    // The unit stands between # and a in the output, so the phoneme is at index 2.
    auto *out = static_cast<PhoItem *>(h.output[2].get());
    ASSERT_STREQ(out->label.get(), "a");
    // 25 x 3/4 = 18 (truncated) + 25 x 3/4 = 18; 25 / 4 = 6 twice.
    EXPECT_EQ(out->segments[0].length, 18 + 18);
    EXPECT_EQ(out->segments[1].length, 6 + 6);
}

// The first unit gets no ENR item; the other two are followed by one.
TEST(SelectModule, ShowEnrDescribesTheTargetsAfterEachUnit) {
    SelectHarness h;
    h.useVoice(spcVoice());
    h.param("showEnr", "1");
    h.start();
    h.group({"#", "a", "m", "#"});
    EXPECT_EQ(h.describe(), "# U a U E m U E #");
}

// The targets a group gets, read back from the extractor and the ENR texts.
TEST(SelectModule, TargetsFromSyllablesWordsAndMelody) {
    SelectHarness h;
    h.useVoice(spcVoice());
    // Indices used below: # is 0, p a m a are 1 to 4, p i are 5 and 6, and the last # is 7.
    SelectModule &m = h.start();
    h.groupe(1);
    h.feed(h.pho("#"));
    // Word 1: "pa" "ma", ended by MOT with MEL 12; a TAG inside never ends it.
    h.feed(h.pho("p"));
    h.feed(h.pho("a"));
    h.sgm(SGM_SLB, 1);
    h.sgm(SGM_FOT, 5);
    // The second foot value comes before the word has ended and must not replace the 5.
    h.sgm(SGM_FOT, 8);
    h.sgm(SGM_TAG);
    h.feed(h.pho("m"));
    h.feed(h.pho("a"));
    h.sgm(SGM_SLB, 2);
    // No other item stands between this one and the next p, which is expected in word 1.
    h.sgm(SGM_MEL, 12);
    // Word 2: "pi", ended only by PRG.
    h.feed(h.pho("p"));
    h.feed(h.pho("i"));
    h.sgm(SGM_SLB, 3);
    // The word ends here without a melody, which is what the warning about phoneme 5 reports.
    h.sgm(SGM_PRG);
    h.feed(h.pho("#"));
    h.groupe(0);
    // The targets stay readable in the extractor after the group has been closed and released.
    const GroupTargets &t = m.getExtractor()->getTargets();
    ASSERT_EQ(t.count, 8);
    EXPECT_EQ(t.word[2], 0);
    EXPECT_EQ(t.word[3], 0); // the TAG did not end word 0
    EXPECT_EQ(t.word[5], 1);
    EXPECT_EQ(t.syllableCount[0], 2);
    EXPECT_EQ(t.syllableCount[1], 1); // PRG is at least 20
    EXPECT_EQ(t.footValue[0], 5);     // only the first FOT counts
    EXPECT_EQ(t.breakValue[1], 2);
    // The word has breaks 1 and 2 at its two syllable ends, and the larger one counts.
    EXPECT_EQ(t.highestBreak[0], 2);
    EXPECT_EQ(t.melValue[0], 12);
    EXPECT_EQ(t.syllableByte[0], 3); // consonant and vowel
    EXPECT_EQ(t.partCode[1], PART_ONSET_FIRST);
    EXPECT_EQ(t.partCode[2], PART_NUCLEUS);
    EXPECT_EQ(t.lastWord, 1);
    // Syllables are numbered through the group, not within the word, so the third one has number
    // 2.
    EXPECT_EQ(t.lastSyllable, 2);
    EXPECT_TRUE(h.trace.contains("missing MEL : phoneme 5 syllable 2 word 1"));
    EXPECT_FALSE(h.trace.contains("missing MEL : phoneme 1 "));
}

// The emphasis item comes before p and marks the phonemes after it. It raises the position class
// of the one-syllable word from 5 to 18 and outlasts the group until a flush clears it.
TEST(SelectModule, EmphasisItemsUnlessIgnored) {
    for (const char *ignore : {"0", "1"}) {
        SelectHarness h;
        h.useVoice(spcVoice());
        h.param("ignoreEmphasis", ignore);
        h.param("showEnr", "1");
        SelectModule &m = h.start();
        h.groupe(1);
        h.feed(h.pho("#"));
        h.sgm(SGM_EMD, 1);
        h.feed(h.pho("p"));
        h.feed(h.pho("a"));
        h.sgm(SGM_SLB, 1);
        h.sgm(SGM_MOT);
        h.feed(h.pho("#"));
        h.groupe(0);
        const GroupTargets &t = m.getExtractor()->getTargets();
        // The parameter is read back from the loop value so that both runs share the same checks.
        const bool ignored = ignore[0] == '1';
        EXPECT_EQ(t.emphasis[1], ignored ? 0 : 1);
        // One-syllable word, last of the group: 5, or 18 under emphasis 1.
        std::string enr;
        // Later ENR items overwrite earlier ones, so the text compared is that of the last unit.
        for (const auto &item : h.output)
            if (item->type == ITEM_ENR)
                enr = static_cast<EnrItem *>(item.get())->value.get();
        EXPECT_EQ(enr, ignored ? " 0  5  0" : " 0 18  0");
        EXPECT_EQ(m.getExtractor()->getEmphasis(), ignored ? 0 : 1);
        h.flush();
        EXPECT_EQ(m.getExtractor()->getEmphasis(), 0);
    }
}

} // namespace

namespace {

// The language of the voice does not bring in its own cost rules when the dictionary holds
// diphones: the target costs stay 0.
TEST(SelectModule, DiphoneDictionaryOfAnotherLanguage) {
    SelectHarness h;
    TestVoiceSpec spec;
    spec.language = "en-GB";
    h.useVoice(spec);
    h.start();
    EXPECT_TRUE(h.trace.contains("Using a Diphone dictionary"));
    h.group({"#", "a", "m", "#"});
    EXPECT_EQ(h.describe(), "# U a U m U #");
    for (UacIdPolItem *u : h.units())
        EXPECT_EQ(u->targetCost, 0);
}

// Outside a group a RATE item acts at once. Inside one the last of the three wins, so the value
// goes from 1 to 0, and the purge does not bring the 1 back.
TEST(SelectModule, TheNewestRateItemOfAGroupSetsTheRateSwitch) {
    SelectHarness h;
    h.useVoice(spcVoice());
    SelectModule &m = h.start();
    auto rate = [&](int mode) {
        auto r = std::make_unique<RateItem>();
        r->mode = mode;
        h.feed(std::move(r));
    };
    rate(1);
    EXPECT_EQ(m.getRateSwitch(), 1);
    h.groupe(1);
    rate(0);
    h.feed(h.pho("#"));
    h.feed(h.pho("a"));
    rate(1);
    rate(0);
    h.feed(h.pho("#"));
    h.groupe(0);
    EXPECT_EQ(m.getRateSwitch(), 0);
    h.purge();
    EXPECT_EQ(m.getRateSwitch(), 0);
}

// Id 1 is below the ids that baseId can give and marks the redirection unit. The pause pair is
// reported as redirected but still gets that unit.
TEST(SelectModule, PauseCellWithTheRedirectionUnit) {
    SelectHarness h;
    TestVoiceSpec spec = spcVoice();
    spec.adjust = [](TestUnit &u) {
        if (u.left == 0 && u.right == 0)
            u.id = 1;
    };
    h.useVoice(spec);
    h.start();
    // The doubled pause is what produces the (#,#) diphone, the first of three.
    h.group({"#", "#", "a", "#"});
    EXPECT_TRUE(h.trace.contains("Diphone redirected to #_#"));
    ASSERT_EQ(h.units().size(), 3u);
    EXPECT_EQ(h.units()[0]->ID, 1);
}

// The phoneme of class 4 arrives before any syllable end, so it has to close the open syllable p a
// m with break 0 and start another. The SLB after it, with break 4, belongs to its own syllable.
TEST(SelectModule, PolyfillerClosesTheSyllableAndStartsItsOwn) {
    SelectHarness h;
    TestVoiceSpec spec = spcVoice();
    // The phoneme has to be in the specification before the voice is built from it.
    spec.phonemes.push_back({"euh", 4, 0, 0, TestSignal::Vowel, 10}); // index 7
    h.useVoice(spec);
    SelectModule &m = h.start();
    h.groupe(1);
    h.feed(h.pho("#"));
    auto word = std::make_unique<LngstItem>();
    // The meta value set before the word must reach the polyfiller too, although that opens a
    // syllable of its own.
    word->meta = 0x42;
    h.feed(std::move(word));
    h.feed(h.pho("p"));
    h.feed(h.pho("a"));
    h.feed(h.pho("m"));
    h.feed(h.pho("euh"));
    h.sgm(SGM_SLB, 4);
    h.sgm(SGM_MOT);
    h.feed(h.pho("#"));
    h.groupe(0);
    const GroupTargets &t = m.getExtractor()->getTargets();
    EXPECT_EQ(t.syllable[3], 0);
    // m is in the coda of the first syllable because the polyfiller counts as a new syllable and
    // not as its nucleus.
    EXPECT_EQ(t.partCode[3], PART_CODA_FIRST);
    EXPECT_EQ(t.syllableByte[0], 6); // consonant, vowel, consonant
    EXPECT_EQ(t.breakValue[0], 0);
    EXPECT_EQ(t.syllable[4], 1);
    EXPECT_EQ(t.partCode[4], PART_NUCLEUS);
    EXPECT_EQ(t.syllableByte[1], 72);
    EXPECT_EQ(t.breakValue[1], 4);
    EXPECT_EQ(t.metaValue[4], 0x42u);
    EXPECT_FALSE(h.trace.contains("missing meta attribute"));
    // The polyfiller's edges are uncuttable in its units.
    const auto &d = m.getDiphone(3);
    // An assertion protects the access to the first candidate below.
    ASSERT_FALSE(d.kept.empty());
    // Diphone 3 is m followed by the polyfiller, so bit 0x80 is expected on the right edge and not
    // on the left.
    EXPECT_NE(d.kept[0].rightJoinClass & 0x80, 0);
    EXPECT_EQ(d.kept[0].leftJoinClass & 0x80, 0);
}

} // namespace

namespace {

// Ids 100 then 101 join free with next 1. In the reverse order the join classes still agree, but
// the cut in a costs 10 and next is 2.
TEST(SelectModule, OnlyTheLaterUnitOfARecordedPairJoinsFree) {
    struct Case {
        uint32_t first, second;
        int concat, next;
    };
    // (#,a) ends in join class 1 and (a,#) starts in it; "a" costs 10.
    for (Case c : {Case{100, 101, 0, 1}, Case{101, 100, 10, 2}}) {
        SelectHarness h;
        TestVoiceSpec spec = spcVoice();
        // The lambda refers to the row, so the voice has to be built within the same turn of the
        // loop.
        spec.adjust = [&](TestUnit &u) {
            if (u.left == 0 && u.right == 1)
                u.id = c.first;
            if (u.left == 1 && u.right == 0)
                u.id = c.second;
        };
        h.useVoice(spec);
        h.start();
        h.group({"#", "a", "#"});
        auto units = h.units();
        ASSERT_EQ(units.size(), 2u);
        EXPECT_EQ(units[0]->concatCost, c.concat) << c.first;
        EXPECT_EQ(units[0]->next, c.next) << c.first;
    }
}

} // namespace

namespace {

// English voices of both countries and both dictionary types, whose phoneme list has none of
// "n", "ng", "h", "t" and "d": the English classes are built and select each diphone's unit.
TEST(SelectModule, EnglishVoiceWithoutTheNamedPhonemes) {
    for (const char *language : {"en-GB", "en-US"})
        for (TestDicoType type : {TestDicoType::Spc, TestDicoType::Snf}) {
            // The trace names language and dictionary type, as four combinations share the checks.
            SCOPED_TRACE(std::string(language) + (type == TestDicoType::Spc ? " SPC" : " SNF"));
            SelectHarness h;
            TestVoiceSpec spec;
            spec.type = type;
            spec.language = language;
            h.useVoice(spec);
            SelectModule &m = h.start();
            // The dictionary type decides between the two English classes; the country must not
            // change the choice.
            if (type == TestDicoType::Spc)
                EXPECT_NE(dynamic_cast<const EnCostFunction *>(m.getCostFunction()), nullptr);
            else
                EXPECT_NE(dynamic_cast<const EnCostFunctionSnf *>(m.getCostFunction()), nullptr);
            h.group({"#", "a", "m", "#"});
            const std::vector<UacIdPolItem *> units = h.units();
            ASSERT_EQ(units.size(), 3u);
            // The voice has one unit per pair, so the ids are fixed: 4, 22 and 44.
            EXPECT_EQ(units[0]->ID, baseId(0, 1));
            EXPECT_EQ(units[1]->ID, baseId(1, 3));
            EXPECT_EQ(units[2]->ID, baseId(3, 0));
        }
}

} // namespace
