// The cost model classes, the shared sub-costs and the French cost model, on hand-made unit
// entries and PHO items.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "kernel/text/language_tag.h"
#include "modules/select/cost_model.h"
#include "modules/select/fr_cost_model.h"
#include "modules/select/unit_descriptor.h"
#include "support/cost_model_fixtures.h"
#include "support/test_util.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

using test::TestPho;

// A unit entry of a layout: 8-byte head (offSgm, id) and the record, all zero but the id.
struct Entry {
    // The 32 bytes after the head cover the highest record offset written here, 19, and the
    // largest stride, 32 with the head included.
    std::array<uint8_t, 40> bytes{};
    explicit Entry(uint32_t id = 7) { std::memcpy(bytes.data() + 4, &id, 4); }
    uint8_t *record() { return bytes.data() + 8; }
    void set(int offset, int value) { record()[offset] = static_cast<uint8_t>(value); }
    // The low byte comes first, so 40 is written as 0x28 0x00. A duration above 255 would need
    // both bytes.
    void set16(int offset, int value) {
        record()[offset] = static_cast<uint8_t>(value & 0xFF);
        record()[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }
    void set32(int offset, uint32_t value) { std::memcpy(record() + offset, &value, 4); }
    const uint8_t *data() const { return bytes.data(); }
};

// A feature with every field, for the shared checks.
struct AllFeatures {
    // The subcost functions accept this local struct, so they are templates that need only the
    // fields they read by name. Unset classes are -1, as in FrUnitFeature.
    const PhoItem *phoItem;
    int8_t melodyClass = -1, contextClass = -1, positionClass = -1;
    int16_t breakValue = -1, footValue = -1;
    uint32_t metaValue = 0;
};

TEST(JoinClassTable, CostsGrowWithTheDistanceOfTheClassesUpToTwelve) {
    // Distances 0 and 1 are free. From 2 on the expected cost is the distance itself, 11 for 20
    // against 9, until it stops at 12: 0 against 40 costs no more than 20 against 8.
    EXPECT_EQ(joinClassCost(5, 6), 0);
    EXPECT_EQ(joinClassCost(5, 5), 0);
    EXPECT_EQ(joinClassCost(5, 7), 2);
    EXPECT_EQ(joinClassCost(0, 40), 12);
    EXPECT_EQ(joinClassCost(0, 2), 2);
    EXPECT_EQ(joinClassCost(0, 11), 11);
    EXPECT_EQ(joinClassCost(20, 8), 12);
    EXPECT_EQ(joinClassCost(20, 9), 11);
    EXPECT_EQ(joinClassCost(20, 18), 2);
    EXPECT_EQ(joinClassCost(20, 21), 0);
    EXPECT_EQ(joinClassCost(20, 22), 2);
    EXPECT_EQ(joinClassCost(20, 32), 12);
    EXPECT_EQ(joinClassCost(127, 0), 12);
    // The uncuttable bit is not part of the class.
    EXPECT_EQ(joinClassCost(0x85, 6), 0);
}

TEST(CostModelChoice, DiphoneForEveryLanguageFrenchLegacyAndSnfOthersRefused) {
    CostWeights weights;
    PhonemeList phonemes;
    struct Case {
        const char *tag;
        int type;
        CostModelChoice choice;
        int stride;
    };
    const Case cases[] = {
        {"fr-FR", DICO_DIPHONE, COST_MODEL_OK, 8}, {"en-GB", DICO_DIPHONE, COST_MODEL_OK, 8},
        {"ja-JP", DICO_DIPHONE, COST_MODEL_OK, 8}, {"fr-FR", DICO_SPC, COST_MODEL_OK, 24},
        {"fr-CA", DICO_SNF, COST_MODEL_OK, 32},    {"fr-FR", DICO_TYPE_NONE, COST_MODEL_TYPE, 0},
        {"xx", DICO_SPC, COST_MODEL_LANGUAGE, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.type));
        LanguageTag tag;
        tag.parse(c.tag);
        CostModel model;
        EXPECT_EQ(createCostModel(c.type, tag, nullptr, &weights, &phonemes, model), c.choice);
        // The stride is read only after success, because a refused choice need not leave a cost
        // function to call; the 0 in the refused rows is not compared.
        if (c.choice == COST_MODEL_OK) {
            EXPECT_EQ(model.costFunction->entryStride(), c.stride);
        }
    }
    LanguageTag fr;
    fr.parse("fr-FR");
    CostModel model;
    createCostModel(DICO_SPC, fr, nullptr, &weights, &phonemes, model);
    EXPECT_NE(dynamic_cast<FrCostFunction *>(model.costFunction.get()), nullptr);
    EXPECT_NE(dynamic_cast<FrFeatureExtractor *>(model.extractor.get()), nullptr);
    // The same model is filled a second time, so this call must replace both the cost function and
    // the extractor with the SNF pair.
    createCostModel(DICO_SNF, fr, nullptr, &weights, &phonemes, model);
    EXPECT_NE(dynamic_cast<FrCostFunctionSnf *>(model.costFunction.get()), nullptr);
    EXPECT_NE(dynamic_cast<FrFeatureExtractorSnf *>(model.extractor.get()), nullptr);
}

TEST(CostModelChoice, DiphoneClassesGiveZeroCostsAndNoFeatures) {
    CostWeights weights;
    // The weights are not zero, so the zero costs below must come from the sub-costs themselves.
    weights.coefPS = weights.coefTM = weights.coefAD = 9;
    DiphoneCostFunction cost(&weights, nullptr);
    DiphoneFeatureExtractor extractor(nullptr);
    TestPho a{"a", 2};
    auto feature = extractor.createUnitFeature(&a);
    int8_t value = 3;
    // The diphone feature ignores whatever index it is given, even 8, which makes FrUnitFeature
    // throw.
    feature->setFeature(8, &value);
    feature->setFeature(0, &value);
    EXPECT_EQ(feature->describe(), "");
    // The French extractor turns code 12 into class 6; here there are no melody classes and the
    // answer is -1.
    EXPECT_EQ(extractor.computeMelodyClass(12, 0, true, true), -1);
    DiphoneContext d{nullptr, &a, &a, nullptr, feature.get(), feature.get()};
    Entry e;
    EXPECT_EQ(cost.filterCost(d, e.data()), 0);
    EXPECT_EQ(cost.weightedCost(d, e.data()), 0);
    EXPECT_EQ(cost.contextCost(d, e.data()), 0);
    EXPECT_EQ(cost.neighbourMismatch(d, e.data()), 0);
    // Entries lie one stride apart, so entry 3 starts at 3 x 8 = 24 bytes.
    EXPECT_EQ(cost.unitEntry(e.data(), 3), e.data() + 24);
}

TEST(FrUnitFeature, DefaultsKeptFeaturesAndText) {
    TestPho a{"a", 2};
    FrUnitFeature f(&a);
    EXPECT_EQ(f.melodyClass, -1);
    EXPECT_EQ(f.contextClass, -1);
    EXPECT_EQ(f.positionClass, -1);
    EXPECT_EQ(f.emphasis, 0);
    // setFeature gets a pointer to the value, so its width has to suit the index: a byte for the
    // classes, 16 bits for break, foot and emphasis, 32 bits for the meta value.
    int8_t byte = 4;
    int16_t word = 3;
    uint32_t meta = 0xABCD;
    // These four indices are known but not kept by the French feature: setting them must neither
    // throw nor touch another field. An index outside the known range, such as 8 or -1, throws
    // code 5.
    f.setFeature(TARGET_SYLLABLE_CLASS, &byte);
    f.setFeature(TARGET_BREAK_VALUE, &word);
    f.setFeature(TARGET_FOOT_VALUE, &word);
    f.setFeature(TARGET_META_VALUE, &meta);
    EXPECT_EQ(f.melodyClass, -1);
    EXPECT_EQ(f.contextClass, -1);
    EXPECT_EQ(f.positionClass, -1);
    EXPECT_EQ(f.emphasis, 0);
    EXPECT_EQ(thrownCode([&] { f.setFeature(8, &byte); }), 5);
    EXPECT_EQ(thrownCode([&] { f.setFeature(-1, &byte); }), 5);

    int8_t context = 2, position = 5;
    f.setFeature(TARGET_CONTEXT_CLASS, &context);
    f.setFeature(TARGET_POSITION_CLASS, &position);
    f.setFeature(TARGET_EMPHASIS, &word);
    EXPECT_EQ(f.emphasis, 3);
    // The text gives context, position and melody, each padded to two characters and separated by
    // a space. Emphasis is 3 by now but does not appear.
    EXPECT_EQ(f.describe(), " 2  5 -1");

    FrUnitFeatureSnf snf(&a);
    EXPECT_EQ(snf.metaValue, 0u);
    // The SNF feature does keep the meta value, and its text gains it as eight hexadecimal digits.
    snf.setFeature(TARGET_META_VALUE, &meta);
    snf.setFeature(TARGET_CONTEXT_CLASS, &context);
    EXPECT_EQ(snf.metaValue, 0xABCDu);
    EXPECT_EQ(snf.describe(), " 2 -1 -1 0000abcd");
    EXPECT_EQ(thrownCode([&] { snf.setFeature(8, &byte); }), 5);
}

TEST(SharedSubCosts, ForbidChecksAndCountedCostsOnNucleusAndOtherSides) {
    TestPho vowel{"a", 2};
    TestPho nucleusConsonant{"r", 1, 9};
    TestPho consonant{"t", 1, 3};
    TestPho filler{"x", 4};
    // Only the phoneme is given, so the remaining fields start from the defaults of AllFeatures
    // and each check sets just what it reads.
    auto pair = [](const PhoItem *l, const PhoItem *r) {
        return std::array<AllFeatures, 2>{AllFeatures{l}, AllFeatures{r}};
    };
    // The shared sub-costs take the record offset as an argument: the left side's byte is at off,
    // the right side's at off + 1.
    const int off = 4;

    struct Side {
        int target, unit, expected;
    };
    // forbidContext: two values of 0 or less are equal.
    for (Side s : {Side{-1, 0, 0}, Side{0, 2, 1}, Side{2, 2, 0}, Side{-3, -1, 0}}) {
        auto f = pair(&consonant, &consonant);
        f[0].contextClass = static_cast<int8_t>(s.target);
        // The right target and unit are both 7, so the expected value comes from the left side
        // alone.
        f[1].contextClass = 7;
        Entry e;
        e.set(off, s.unit);
        e.set(off + 1, 7);
        EXPECT_EQ(subcost::forbidContext(f[0], f[1], e.record(), off), s.expected) << s.target;
    }
    // forbidBreak on nucleus sides only.
    for (Side s : {Side{0, 5, 0}, Side{3, 4, 1}, Side{0, 3, 1}, Side{3, 3, 0}}) {
        auto f = pair(&vowel, &consonant);
        f[0].breakValue = static_cast<int16_t>(s.target);
        // The right side differs, 3 against 0, but lies on a plain consonant and must not count.
        // In the rows, 0 against 5 passes while 0 against 3 fails, so the check is not a simple
        // inequality.
        f[1].breakValue = 3;
        Entry e;
        e.set(off, s.unit);
        e.set(off + 1, 0);
        EXPECT_EQ(subcost::forbidBreak(f[0], f[1], e.record(), off), s.expected) << s.target;
        // The same rows are run on the right side. This phoneme is of class 1 like the other
        // consonant, but its subclass 9 makes it count as a nucleus.
        auto g = pair(&consonant, &nucleusConsonant);
        g[1].breakValue = static_cast<int16_t>(s.target);
        Entry h;
        h.set(off + 1, s.unit);
        EXPECT_EQ(subcost::forbidBreak(g[0], g[1], h.record(), off), s.expected) << s.target;
    }
    // forbidFoot: exactly one of the two is 5 or 8.
    for (Side s : {Side{5, 8, 0}, Side{4, 0, 0}, Side{8, 0, 1}, Side{0, 5, 1}}) {
        auto f = pair(&vowel, &consonant);
        f[0].footValue = static_cast<int16_t>(s.target);
        Entry e;
        e.set(off, s.unit);
        EXPECT_EQ(subcost::forbidFoot(f[0], f[1], e.record(), off), s.expected) << s.target;
    }
    // forbidPosition: unit values 3 and -1 pass.
    for (Side s : {Side{5, 3, 0}, Side{5, -1, 0}, Side{2, 5, 1}, Side{5, 2, 1}, Side{2, 4, 0}}) {
        // What fails is a 5 on one side only: 2 against 5 and 5 against 2 give 1, while 2 against
        // 4 differ and still pass.
        auto f = pair(&vowel, &consonant);
        f[0].positionClass = static_cast<int8_t>(s.target);
        Entry e;
        e.set(off, s.unit);
        EXPECT_EQ(subcost::forbidPosition(f[0], f[1], e.record(), off), s.expected) << s.target;
    }
    {
        // forbidMelody looks at the melody only when the target position is 5.
        auto f = pair(&vowel, &vowel);
        f[0].positionClass = 4;
        f[0].melodyClass = 2;
        f[1].positionClass = 4;
        f[1].melodyClass = 2;
        Entry e;
        e.set(off, 1);
        e.set(off + 1, 1);
        EXPECT_EQ(subcost::forbidMelody(f[0], f[1], e.record(), off), 0);
        // Only the right target moves to 5, so the result of 1 is the right side's melody, 2
        // against 1; the left side, still at 4, stays out.
        f[1].positionClass = 5;
        EXPECT_EQ(subcost::forbidMelody(f[0], f[1], e.record(), off), 1);
    }
    {
        // forbidMetaValue: 100, on class-4 sides or uncuttable unit sides only.
        auto f = pair(&filler, &consonant);
        f[0].metaValue = 5;
        f[1].metaValue = 6;
        Entry e;
        // The left meta value is at record offset 4 and the right one at 8. The left side is the
        // filler and agrees, 5 against 5; the right side differs, 6 against 9, but is a consonant
        // with a cuttable join byte, so the first result is 0.
        e.set32(4, 5);
        e.set32(8, 9);
        const int join = 18;
        EXPECT_EQ(subcost::forbidMetaValue(f[0], f[1], e.record(), join), 0);
        // The top bit marks the right unit side as uncuttable, which brings its meta mismatch into
        // the check although the phoneme is a consonant.
        e.set(join + 1, 0x80 | 3);
        EXPECT_EQ(subcost::forbidMetaValue(f[0], f[1], e.record(), join), 100);
        e.set(join + 1, 3);
        // With the right bit cleared again, the mismatch moves to the left, 5 against 4, where
        // class 4 is enough to make it count.
        e.set32(4, 4);
        EXPECT_EQ(subcost::forbidMetaValue(f[0], f[1], e.record(), join), 100);
        // Both meta targets are 0 and differ from the 4 and 9 in the entry, but neither side is a
        // filler or uncuttable.
        auto g = pair(&consonant, &consonant);
        EXPECT_EQ(subcost::forbidMetaValue(g[0], g[1], e.record(), join), 0);
    }
    {
        // Counted costs: both sides add.
        auto f = pair(&vowel, &nucleusConsonant);
        // The left side has 5 against 2 and the right side 2 against 5. Either one alone would do
        // for a check, but a counted cost has to add both, 6 in all.
        f[0].positionClass = 5;
        f[1].positionClass = 2;
        f[0].contextClass = 1;
        f[1].contextClass = 0;
        Entry e;
        e.set(off, 2);
        e.set(off + 1, 5);
        EXPECT_EQ(subcost::positionCost(f[0], f[1], e.record(), off), 6);
        e.set(off, 3); // no exception for 3, unlike forbidPosition
        EXPECT_EQ(subcost::positionCost(f[0], f[1], e.record(), off), 6);
        Entry c;
        c.set(off, 2);
        c.set(off + 1, -1);
        EXPECT_EQ(subcost::contextClassCost(f[0], f[1], c.record(), off), 2);
        Entry b;
        f[0].breakValue = 0;
        f[1].breakValue = 3;
        b.set(off, 3);
        b.set(off + 1, 2);
        EXPECT_EQ(subcost::breakCost(f[0], f[1], b.record(), off), 6);
        Entry m;
        // The left position is still 5, so its melody, 1 against 2, is the part that costs 3.
        f[0].melodyClass = 1;
        f[1].melodyClass = 1;
        m.set(off, 2);
        m.set(off + 1, 2);
        EXPECT_EQ(subcost::melodyCost(f[0], f[1], m.record(), off), 3); // right position is 2
    }
}

TEST(SharedSubCosts, NeighbourMismatchMatchesEitherRecordedNeighbour) {
    TestPho p{"p", 1, 0, 5}, a{"a", 2, 0, 1}, i{"i", 2, 0, 2}, s{"s", 1, 0, 4};
    Entry e;
    // Byte 13 records the unit's previous neighbour and byte 14 its next one, compared with the
    // fourth value of a TestPho. Here s has 4, so the next neighbour matches and 9 does not
    // matter.
    e.set(13, 9);
    e.set(14, 4);
    EXPECT_EQ(subcost::neighbourMismatch({nullptr, &a, &i, &s, nullptr, nullptr}, e.record(), 13),
              0);
    // There is no next phoneme, so the 4 in byte 14 has nothing to match, and p has 5 where the
    // unit recorded 9.
    EXPECT_EQ(subcost::neighbourMismatch({&p, &a, &i, nullptr, nullptr, nullptr}, e.record(), 13),
              1);
    e.set(13, 5);
    EXPECT_EQ(subcost::neighbourMismatch({&p, &a, &i, nullptr, nullptr, nullptr}, e.record(), 13),
              0);
    // A recorded -1 never matches a phoneme.
    Entry none;
    none.set(13, -1);
    none.set(14, -1);
    EXPECT_EQ(subcost::neighbourMismatch({&p, &a, &i, &s, nullptr, nullptr}, none.record(), 13), 1);
}

class FrenchCosts : public ::testing::Test {
protected:
    // The cost functions get the address of weights, which is filled only afterwards in the body;
    // this works because they read the coefficients at the time of each call. The decimal steps
    // keep the three sub-costs apart in a sum.
    FrenchCosts() : cost(&weights, nullptr), snf(&weights, nullptr) {
        weights.coefPS = 1;
        weights.coefTM = 10;
        weights.coefAD = 100;
    }
    // The neighbours are left null. The context keeps the addresses of l and r, so both must stay
    // alive while it is used, and later changes to them are seen through it.
    DiphoneContext diphone(const FrUnitFeature &l, const FrUnitFeature &r) {
        return {nullptr, l.phoItem, r.phoItem, nullptr, &l, &r};
    }
    // weights must stay declared before the two cost functions, since members are constructed in
    // this order and both are handed its address.
    CostWeights weights;
    FrCostFunction cost;
    FrCostFunctionSnf snf;
    TestPho vowel{"a", 2, 0, 1};
    TestPho consonant{"t", 1, 3, 3};
    TestPho filler{"euh", 4, 0, 4};
};

TEST_F(FrenchCosts, JoinDataFromDurationsAndTheLeftTargetsEmphasis) {
    FrUnitFeature l(&vowel), r(&consonant);
    struct Case {
        // The expected costs follow one pattern on each side: 5 for a duration below 10, then
        // (duration + class) >> 4 added at emphasis -1 and subtracted at 2 or 5, with no such term
        // at 0 or 1. In the sixth row the left side gives 5 - ((9 + 100) >> 4) = 5 - 6 = -1.
        int emphasis, leftDuration, leftByte, rightDuration, rightByte;
        int leftCost, rightCost;
    };
    const Case cases[] = {
        {0, 9, 8, 10, 8, 5, 0},
        {1, 10, 8, 9, 8, 0, 5},
        {-1, 40, 8, 40, 8, 3, 3},
        {2, 40, 8, 40, 8, -3, -3},
        {-1, 40, 0x88, 40, 0x88, 3, 3},
        {5, 9, 100, 0, 0, 5 - 6, 5},
        {-1, 9, 100, 100, 127, 5 + 6, 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.emphasis);
        // Only the left target's emphasis is set; r keeps 0, yet both join costs move with it.
        l.emphasis = static_cast<int16_t>(c.emphasis);
        Entry e;
        e.set16(0, c.leftDuration);
        e.set16(2, c.rightDuration);
        // In this layout the join bytes are two apart, at 10 and 12, unlike the side-by-side bytes
        // of the class values.
        e.set(10, c.leftByte);
        e.set(12, c.rightByte);
        UnitCandidate candidate;
        candidate.entry = e.data();
        cost.setJoinData(diphone(l, r), candidate);
        EXPECT_EQ(candidate.leftJoinCost, c.leftCost);
        EXPECT_EQ(candidate.rightJoinCost, c.rightCost);
        // The class is handed on as the raw byte. For the cost the top bit is dropped: 0x88 counts
        // as 8, and (40 + 8) >> 4 = 3, the same as in the row with plain 8.
        EXPECT_EQ(candidate.leftJoinClass, c.leftByte);
        EXPECT_EQ(candidate.rightJoinClass, c.rightByte);
    }
    // The SNF layout keeps its join bytes at 18 and 19.
    Entry e;
    e.set16(0, 40);
    e.set16(2, 40);
    // 0x85 enters the cost as 5, so the left side expects (40 + 5) >> 4 = 2.
    e.set(18, 0x85);
    e.set(19, 3);
    UnitCandidate candidate;
    candidate.entry = e.data();
    FrUnitFeatureSnf ls(&vowel), rs(&consonant);
    ls.emphasis = -1;
    snf.setJoinData(diphone(ls, rs), candidate);
    EXPECT_EQ(candidate.leftJoinClass, 0x85);
    EXPECT_EQ(candidate.rightJoinClass, 3);
    EXPECT_EQ(candidate.leftJoinCost, (40 + 5) >> 4);
}

TEST_F(FrenchCosts, PositionFiveAgainstEighteenPassesPositionButNotEmphasis) {
    FrUnitFeature l(&vowel), r(&consonant);
    l.positionClass = 5;
    l.melodyClass = 2;
    Entry e;
    e.set(6, 18);
    e.set(8, 2);
    EXPECT_EQ(fr_rules::forbidPosition(l, r, e.record(), FR4_OFFSETS), 0);
    EXPECT_EQ(fr_rules::positionCost(l, r, e.record(), FR4_OFFSETS), 0);
    EXPECT_EQ(fr_rules::forbidEmphasis(l, r, e.record(), FR4_OFFSETS), 1);
    EXPECT_EQ(fr_rules::emphasisCost(l, r, e.record(), FR4_OFFSETS), 4);
}

TEST_F(FrenchCosts, SubCostTable) {
    struct Case {
        // t and u are the target and unit position, m and v the target and unit melody, all on the
        // left side, a vowel.
        int t, u, m, v;
        // The first three are the counted costs, the last three the checks. Melody depends on
        // position: 5 against 3 costs 3 in both cases, but is forbidden at position 0 and passes
        // at 17. At position 5, 6 against 2 is forbidden, while 6 against 1 costs only 1 and
        // passes.
        int position, emphasis, melody, forbidPos, forbidEmph, forbidMel;
    };
    const Case cases[] = {
        {1, 0, 3, 3, 2, 0, 0, 0, 0, 0},   {4, 2, 3, 3, 3, 0, 0, 0, 0, 0},
        {0, 6, 3, 3, 1, 0, 0, 0, 0, 0},   {5, 0, 3, 3, 4, 0, 0, 1, 0, 0},
        {5, 0, 6, 2, 4, 0, 4, 1, 0, 1},   {5, 5, 6, 1, 0, 0, 1, 0, 0, 0},
        {5, 5, 2, 1, 0, 0, 4, 0, 0, 1},   {0, 0, 5, 3, 0, 0, 3, 0, 0, 1},
        {17, 0, 5, 3, 0, 4, 3, 0, 1, 0},  {0, 17, 3, 5, 0, 4, 3, 0, 1, 0},
        {18, 18, 1, 6, 0, 0, 4, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + "/" + std::to_string(c.u) + " " + std::to_string(c.m) +
                     "/" + std::to_string(c.v));
        // The right side is a consonant without targets and its unit bytes are 0, so it adds
        // nothing to any of the six values.
        FrUnitFeature l(&vowel), r(&consonant);
        l.positionClass = static_cast<int8_t>(c.t);
        l.melodyClass = static_cast<int8_t>(c.m);
        Entry e;
        e.set(6, c.u);
        e.set(8, c.v);
        EXPECT_EQ(fr_rules::positionCost(l, r, e.record(), FR4_OFFSETS), c.position);
        EXPECT_EQ(fr_rules::emphasisCost(l, r, e.record(), FR4_OFFSETS), c.emphasis);
        EXPECT_EQ(fr_rules::melodyCost(l, r, e.record(), FR4_OFFSETS), c.melody);
        EXPECT_EQ(fr_rules::forbidPosition(l, r, e.record(), FR4_OFFSETS), c.forbidPos);
        EXPECT_EQ(fr_rules::forbidEmphasis(l, r, e.record(), FR4_OFFSETS), c.forbidEmph);
        EXPECT_EQ(fr_rules::forbidMelody(l, r, e.record(), FR4_OFFSETS), c.forbidMel);
        // Consonants take no part but in the emphasis check.
        FrUnitFeature cl(&consonant);
        // The consonant takes over the same targets, so a changed result can only come from the
        // kind of phoneme.
        cl.positionClass = l.positionClass;
        cl.melodyClass = l.melodyClass;
        EXPECT_EQ(fr_rules::positionCost(cl, r, e.record(), FR4_OFFSETS), 0);
        EXPECT_EQ(fr_rules::melodyCost(cl, r, e.record(), FR4_OFFSETS), 0);
        EXPECT_EQ(fr_rules::forbidMelody(cl, r, e.record(), FR4_OFFSETS), 0);
        EXPECT_EQ(fr_rules::forbidEmphasis(cl, r, e.record(), FR4_OFFSETS), c.forbidEmph);
    }
}

TEST_F(FrenchCosts, WeightedAndFilterSumsAndContextCost) {
    FrUnitFeature l(&vowel), r(&vowel);
    l.positionClass = 5;
    l.melodyClass = 2;
    l.contextClass = 0;
    r.positionClass = 1;
    r.melodyClass = 2;
    r.contextClass = 0;
    Entry e;
    e.set(4, 0);
    e.set(5, 2); // context differs on the right: 1 x AD
    e.set(6, 0);
    e.set(7, 1); // left: position 5 against 0: +4 (+0 for 1/2), forbidPosition
    e.set(8, 2);
    e.set(9, 2);
    DiphoneContext d = diphone(l, r);
    // Position 5 against 0 costs 4, the melodies agree, and the context class differs on one side:
    // 4 + 0 + 100 = 104.
    EXPECT_EQ(cost.weightedCost(d, e.data()), 4 * 1 + 0 * 10 + 1 * 100);
    EXPECT_EQ(cost.filterCost(d, e.data()), 1);
    EXPECT_EQ(cost.contextCost(d, e.data()), 1);
    // The cost function was built before this change and must follow it, since it reads the shared
    // weights on each call.
    weights.coefPS = weights.coefTM = weights.coefAD = 0;
    EXPECT_EQ(cost.weightedCost(d, e.data()), 0);
    // A negative coefficient goes through unclamped: 1 x -3 = -3.
    weights.coefAD = -3;
    EXPECT_EQ(cost.weightedCost(d, e.data()), -3);
    // Position and melody equal to the targets: context cost 0 whatever the neighbours.
    Entry same;
    // These bytes equal the position and melody targets on both sides. The neighbour bytes are 99
    // and d has no neighbours, so there is no match to explain the 0; it comes from the equal
    // position and melody.
    same.set(6, 5);
    same.set(7, 1);
    same.set(8, 2);
    same.set(9, 2);
    same.set(13, 99);
    same.set(14, 99);
    EXPECT_EQ(cost.contextCost(d, same.data()), 0);
}

TEST_F(FrenchCosts, SnfMetaValueMismatchOnAPolyfillerAddsOneHundred) {
    FrUnitFeatureSnf l(&filler), r(&consonant);
    l.metaValue = 0x1234;
    // The entry's meta value equals the left target's at first, so the 100 that appears after the
    // change to 0x1235 is due to that one difference.
    Entry e;
    e.set32(4, 0x1234);
    DiphoneContext d = diphone(l, r);
    EXPECT_EQ(snf.filterCost(d, e.data()), 0);
    e.set32(4, 0x1235);
    EXPECT_EQ(snf.filterCost(d, e.data()), 100);
    // The legacy class never compares meta values.
    FrUnitFeature ll(&filler), rl(&consonant);
    // In the legacy layout these record bytes belong to the context classes, which the filter sum
    // does not include, so the result stays 0.
    EXPECT_EQ(cost.filterCost(diphone(ll, rl), e.data()), 0);
    // SNF offsets: position at 14, melody at 16, context at 12.
    l.positionClass = 5;
    Entry s;
    // The meta value matches again, so that only the position, 5 against 0, could raise the
    // result. d still points to l and sees its new position.
    s.set32(4, 0x1234);
    s.set(14, 0);
    EXPECT_EQ(snf.filterCost(d, s.data()), 0); // the filler is no vowel
    // On a vowel the same position does count. Its meta value is 0 against 0x1234, but a vowel
    // with a cuttable join byte is not compared on it.
    FrUnitFeatureSnf v(&vowel);
    v.positionClass = 5;
    v.melodyClass = 2;
    EXPECT_EQ(snf.filterCost(diphone(v, r), s.data()), 1 + 1); // position, melody (2 vs 0)
}

class FrenchExtractor : public ::testing::Test {
protected:
    FrenchExtractor() : extractor(nullptr) {}
    FrFeatureExtractor extractor;
};

TEST_F(FrenchExtractor, MelodyClassFromTheMelCode) {
    // last is the class expected with the final argument true, other with it false. Some codes
    // share a row's result: 77 acts like 0, 80 like 6 and 19 like 12, while 78, 79, 81 and -1 give
    // 0 in both places.
    struct Case {
        int code, last, other;
    };
    const Case cases[] = {{0, 2, 4},  {77, 2, 4}, {6, 1, 5},  {80, 1, 5}, {12, 6, 6},
                          {19, 6, 6}, {78, 0, 0}, {79, 0, 0}, {1, 1, 3},  {81, 0, 0},
                          {-1, 0, 0}, {65, 1, 3}, {3, 1, 3}};
    for (const Case &c : cases) {
        EXPECT_EQ(extractor.computeMelodyClass(static_cast<int16_t>(c.code), 0, false, true),
                  c.last)
            << c.code;
        EXPECT_EQ(extractor.computeMelodyClass(static_cast<int16_t>(c.code), 0, true, false),
                  c.other)
            << c.code;
    }
}

// Targets of one word per call: a syllable index, syllable within word, emphasis per phoneme.
GroupTargets oneWord(int syllables, int emphasis) {
    GroupTargets t;
    // The arrays must be sized before they are indexed; the three phonemes all belong to word 0.
    t.reset(3);
    for (int p = 0; p < 3; ++p) {
        // Syllable numbers start at 1, positions within the word at 0. Phonemes beyond the last
        // syllable stay in it: with one syllable all three get 1 and 0, with three they get 1, 2,
        // 3 and 0, 1, 2.
        t.syllable[p] = 1 + (p < syllables ? p : syllables - 1);
        t.syllableInWord[p] = p < syllables ? p : syllables - 1;
        t.word[p] = 0;
        t.emphasis[p] = emphasis;
    }
    t.syllableCount[0] = syllables;
    return t;
}

TEST_F(FrenchExtractor, PositionClassRecodedForEmphasisOneOnAWordsFirstSyllable) {
    GroupTargets t = oneWord(1, 1);
    // Emphasis 1 turns the class of a one-syllable word into 16, or 18 with the last argument
    // true. With emphasis 2 the same word keeps 2.
    EXPECT_EQ(extractor.computePositionClass(t, 0, false), 16);
    EXPECT_EQ(extractor.computePositionClass(t, 0, true), 18);
    t = oneWord(1, 2);
    EXPECT_EQ(extractor.computePositionClass(t, 0, false), 2);
    t = oneWord(3, 1);
    // The first of three syllables becomes 17 where it would be 4 without emphasis, as the last
    // check shows. The middle and final syllables keep 0 and 1 although their emphasis is 1 as
    // well.
    EXPECT_EQ(extractor.computePositionClass(t, 0, false), 17);
    EXPECT_EQ(extractor.computePositionClass(t, 1, false), 0);
    EXPECT_EQ(extractor.computePositionClass(t, 2, false), 1);
    // Syllable number 0 lies below the first real number, 1, and gets its own class, 19, while
    // emphasis is still 1.
    t.syllable[0] = 0;
    EXPECT_EQ(extractor.computePositionClass(t, 0, false), 19);
    t = oneWord(3, 0);
    EXPECT_EQ(extractor.computePositionClass(t, 0, false), 4);
}

TEST_F(FrenchExtractor, ContextClassOfNasalCodasAndIntervocalicConsonants) {
    TestPho a{"a", 2}, n{"N", 1, 2}, g{"G", 1, 2}, s6{"N", 1, 6}, i{"i", 2};
    GroupTargets t;
    t.reset(4);
    const PhoItem *coda[] = {&a, &n, &g, &i};
    // The two consonants stand in parts 5 and 6, directly after the vowel, and the pair gives both
    // of them class 2. The vowel itself gets 0.
    const int codaParts[] = {3, 5, 6, 3};
    for (int p = 0; p < 4; ++p) {
        t.phoneme[p] = coda[p];
        t.partCode[p] = codaParts[p];
    }
    EXPECT_EQ(extractor.computeContextClass(t, 1), 2);
    EXPECT_EQ(extractor.computeContextClass(t, 2), 2);
    EXPECT_EQ(extractor.computeContextClass(t, 0), 0);
    // "G" beginning the next syllable.
    t.partCode[2] = 1;
    // Once "G" has part code 1 the pair is broken, and "N" loses its class too, though its own
    // part code has not changed.
    EXPECT_EQ(extractor.computeContextClass(t, 1), 0);
    EXPECT_EQ(extractor.computeContextClass(t, 2), 0);
    // A subclass-6 consonant between two vowels, even an "N".
    const PhoItem *between[] = {&a, &s6, &i, &a};
    for (int p = 0; p < 4; ++p)
        t.phoneme[p] = between[p];
    // "N" has part code 5 again, as in the first check, but the vowels on both sides and its
    // subclass 6 lead to class 13 instead of 2.
    t.partCode[1] = 5;
    EXPECT_EQ(extractor.computeContextClass(t, 1), 13);
}

} // namespace
