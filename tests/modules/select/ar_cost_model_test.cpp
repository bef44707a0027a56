// The Arabic cost model on hand-made phonemes and unit entries of both record layouts: the
// syllable weight, melody classes, sub-costs and checks, and join data without side costs.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kernel/text/language_tag.h"
#include "modules/select/ar_cost_model.h"
#include "modules/select/unit_descriptor.h"
#include "support/cost_model_fixtures.h"

using namespace tessivane;

namespace {

using test::TestPho;

// Backing bytes for one unit entry: an 8-byte head, then 32 bytes of record, enough for both
// strides checked below (28 - 8 = 20 and 36 - 8 = 28). The sub-costs are given record(), the cost
// functions data(); swapping the two shifts the offsets by 8.
struct ArEntry {
    std::array<uint8_t, 40> bytes{};
    explicit ArEntry() {
        // Record bytes 0 to 3 stay zero and the rest hold 0xFF, the byte pair() writes for -1, so
        // a feature that a test does not set is stored as -1.
        for (int k = 4; k < 32; ++k)
            record()[k] = 0xFF;
    }
    uint8_t *record() { return bytes.data() + 8; }
    // The left side's value goes at the offset and the right side's in the next byte. The cast
    // keeps the low 8 bits, so -1 is stored as 0xFF and 0x88 stays as it is.
    void pair(int offset, int left, int right) {
        record()[offset] = static_cast<uint8_t>(left);
        record()[offset + 1] = static_cast<uint8_t>(right);
    }
    const uint8_t *data() const { return bytes.data(); }
};

TEST(ArabicTargets, SyllableWeightAndMelodyTable) {
    ArFeatureExtractor ar(nullptr);
    TestPho consonant{"b", 1}, shortVowel{"a", 2}, longVowel{"A:", 2}, pause{"C", 0},
        silence{"#", 0};
    struct Case {
        const char *what;
        std::vector<const PhoItem *> syllable;
        int weight;
    };
    const Case cases[] = {
        {"consonant and short vowel", {&consonant, &shortVowel}, 2},
        {"consonant and long vowel", {&consonant, &longVowel}, 5},
        {"closed long syllable", {&consonant, &longVowel, &consonant}, 6},
        {"closed short syllable", {&consonant, &shortVowel, &consonant}, 3},
        {"a class-0 phoneme adds nothing", {&consonant, &silence}, 1},
        {"a class-0 phoneme beginning with C still doubles", {&consonant, &pause}, 3},
    };
    for (const Case &c : cases) {
        // The weight is carried from phoneme to phoneme through b, so each case must restart at
        // -1. In the closed long syllable it is 5 after the long vowel and 6 after the last
        // consonant.
        int b = -1;
        for (const PhoItem *p : c.syllable)
            ar.checkPhonemeType(*p, PART_NUCLEUS, b);
        EXPECT_EQ(b, c.weight) << c.what;
    }
    // last is expected when the final argument of computeMelodyClass is true, elsewhere when it is
    // false. Code 5 is the one row with a class in both places, 2 and 3.
    struct Melody {
        int16_t mel;
        int last, elsewhere;
    };
    for (const Melody &m :
         {Melody{1, 1, 0}, Melody{2, 1, 0}, Melody{4, 1, 0}, Melody{3, 4, 0}, Melody{5, 2, 3},
          Melody{6, 2, 0}, Melody{0, 0, 0}, Melody{7, 0, 0}, Melody{-1, 0, 0}}) {
        EXPECT_EQ(ar.computeMelodyClass(m.mel, 0, true, true), m.last) << m.mel;
        EXPECT_EQ(ar.computeMelodyClass(m.mel, 0, true, false), m.elsewhere) << m.mel;
    }
}

TEST(ArabicCosts, SubCostTableOnBothLayouts) {
    TestPho vowel{"a", 2}, consonant{"b", 1};
    struct Case {
        const char *what;
        const PhoItem *right;
        int target, unit; // right side values of the checked feature
        int feature;      // 0 position, 1 syllable, 2 break
        // cost is the counted sub-cost and forbid the result of the check, and the two can
        // disagree: unit position 6 against 0 costs 1 but passes.
        int cost, forbid;
    };
    const Case cases[] = {
        {"position 5 against 1", &vowel, 5, 1, 0, 3 + 1, 1},
        {"position 5 stands in for 3", &vowel, 5, 3, 0, 3, 0},
        {"position 5 stands in for -1", &vowel, 5, -1, 0, 3, 0},
        {"unit position 6", &vowel, 0, 6, 0, 1, 0},
        {"consonant position counts only in the check", &consonant, 5, 1, 0, 0, 1},
        {"closed against open", &vowel, 6, 2, 1, 1, 1},
        {"open against closed", &vowel, 5, 4, 1, 1, 1},
        {"open against open", &vowel, 2, 5, 1, 0, 0},
        {"break 3 against 0 on a vowel", &vowel, 3, 0, 2, 2, 1},
        {"break 0 against 3 on a consonant", &consonant, 0, 3, 2, 1, 0},
        {"break 0 against 1", &vowel, 0, 1, 2, 0, 0},
    };
    for (const ArLayoutOffsets *o : {&AR_LEGACY_OFFSETS, &AR_SNF_OFFSETS})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (o == &AR_SNF_OFFSETS ? " (SNF)" : ""));
            ArUnitFeature l(&consonant), r(c.right);
            ArEntry e;
            // The feature number picks the offset from the layout, so the same rows and expected
            // numbers must hold for both record layouts.
            const int offset[] = {o->positionClass, o->syllableClass, o->breakValue};
            e.pair(offset[c.feature], -1, c.unit);
            const uint8_t *rec = e.record();
            if (c.feature == 0) {
                r.positionClass = static_cast<int8_t>(c.target);
                EXPECT_EQ(ar_rules::positionCost(l, r, rec, *o), c.cost);
                EXPECT_EQ(ar_rules::forbidPosition(l, r, rec, *o), c.forbid);
            } else if (c.feature == 1) {
                r.syllableClass = static_cast<int8_t>(c.target);
                EXPECT_EQ(ar_rules::syllableCost(l, r, rec, *o), c.cost);
                EXPECT_EQ(ar_rules::forbidSyllable(l, r, rec, *o), c.forbid);
            } else {
                // A consonant can cost 1 for a break, as the row with 0 against 3 shows, so the
                // left target and unit are both set to 0 to keep the left side out of the result.
                l.breakValue = 0;
                e.pair(o->breakValue, 0, c.unit);
                r.breakValue = static_cast<int16_t>(c.target);
                EXPECT_EQ(ar_rules::breakCost(l, r, rec, *o), c.cost);
                EXPECT_EQ(ar_rules::forbidBreak(l, r, rec, *o), c.forbid);
            }
        }
}

TEST(ArabicCosts, ChoiceSumsAndJoinDataWithoutSideCosts) {
    CostWeights weights;
    // Powers of ten keep the sub-costs apart in the weighted sum: each one has its own decimal
    // digit as long as it stays below 10.
    weights.coefSS = 1;
    weights.coefPS = 10;
    weights.coefAL = 100;
    weights.coefTM = 1000;
    PhonemeList voice;
    voice.add("#", 0, 15, 0);
    voice.add("a", 2, 0, 0);
    voice.add("b", 1, 2, 0);
    for (int type : {DICO_SPC, DICO_SNF}) {
        SCOPED_TRACE(type);
        LanguageTag language;
        language.parse("ar-SA");
        CostModel model;
        ASSERT_EQ(createCostModel(type, language, nullptr, &weights, &voice, model), COST_MODEL_OK);
        const bool snf = type == DICO_SNF;
        const CostFunction *f = model.costFunction.get();
        EXPECT_EQ(f->entryStride(), snf ? 36 : 28);
        EXPECT_EQ(dynamic_cast<const ArCostFunctionSnf *>(f) != nullptr, snf);
        TestPho b{"b", 1, 2, 2}, a{"a", 2, 0, 1};
        auto lf = model.extractor->createUnitFeature(&b);
        auto rf = model.extractor->createUnitFeature(&a);
        auto &l = static_cast<LanguageUnitFeature &>(*lf);
        auto &r = static_cast<LanguageUnitFeature &>(*rf);
        EXPECT_FALSE(l.keepsFeature(TARGET_EMPHASIS));
        EXPECT_TRUE(l.keepsFeature(TARGET_CONTEXT_CLASS));
        const ArLayoutOffsets &o = snf ? AR_SNF_OFFSETS : AR_LEGACY_OFFSETS;
        // The targets get the values the entry is given below, except for the right syllable class
        // and the right melody, so only those two can cost.
        l.contextClass = r.contextClass = 0;
        l.positionClass = r.positionClass = 0;
        l.breakValue = r.breakValue = 0;
        l.melodyClass = r.melodyClass = 0;
        l.syllableClass = 2, r.syllableClass = 6;
        ArEntry e;
        e.pair(o.contextClass, 0, 0);
        e.pair(o.positionClass, 0, 0);
        e.pair(o.syllableClass, 2, 2); // right vowel: closed against open
        e.pair(o.breakValue, 0, 0);
        e.pair(o.melodyClass, 0, 1); // melody differs
        e.pair(o.leftJoin, 0, 0);
        // The context holds plain pointers to the phonemes and features, so lf and rf must outlive
        // d.
        DiphoneContext d{nullptr, &b, &a, nullptr, lf.get(), rf.get()};
        // The syllable mismatch counts 1 x coefSS and the melody mismatch 1 x coefTM; the tens and
        // hundreds digits stay 0.
        EXPECT_EQ(f->weightedCost(d, e.data()), 1 + 1000);
        EXPECT_EQ(f->contextCost(d, e.data()), 2 + 3);
        EXPECT_EQ(f->filterCost(d, e.data()), 1);
        // Side join costs stay 0 whatever the durations and the emphasis.
        e.record()[0] = 3;
        e.record()[2] = 200;
        e.pair(o.leftJoin, 0x88, 8);
        l.emphasis = 1;
        UnitCandidate u;
        u.entry = e.data();
        // The costs start at 7 so that the zeros expected below show that setJoinData writes them.
        // The classes come back as raw bytes, 0x88 with its top bit.
        u.leftJoinCost = u.rightJoinCost = 7;
        f->setJoinData(d, u);
        EXPECT_EQ(u.leftJoinClass, 0x88);
        EXPECT_EQ(u.rightJoinClass, 8);
        EXPECT_EQ(u.leftJoinCost, 0);
        EXPECT_EQ(u.rightJoinCost, 0);
    }
}

} // namespace
