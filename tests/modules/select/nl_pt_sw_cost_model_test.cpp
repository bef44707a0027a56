// The Dutch, Portuguese and Swahili cost models on hand-made unit entries: the shared melody
// rule, the Dutch context-class costs and check, the stored break value and the Portuguese
// weighted and filter costs.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "modules/select/nl_pt_sw_cost_model.h"
#include "support/cost_model_fixtures.h"

using namespace tessivane;

namespace {

using test::TestPho;

// A legacy entry: record values unknown (-1) but the join bytes.
struct Entry {
    // Eight bytes precede the record, which leaves room for 32 record bytes.
    std::array<uint8_t, 40> bytes{};
    Entry() {
        // Record bytes 0 to 3 keep their zero, and index 31 is the last byte of the array.
        for (int k = 4; k < 32; ++k)
            record()[k] = 0xFF;
        // Clearing the join bytes has to come after the fill, which would otherwise leave their
        // high bits set.
        record()[12] = record()[13] = 0;
    }
    uint8_t *record() { return bytes.data() + 8; }
    // Both halves are written each time, so a side that is to stay unknown must be passed as -1.
    void pair(int offset, int left, int right) {
        record()[offset] = static_cast<uint8_t>(left);
        record()[offset + 1] = static_cast<uint8_t>(right);
    }
};

// One table serves three languages. Melodies 3 and 4 keep their value in any word and 5 becomes 1;
// the others listed give 1 in the last word and 0 elsewhere.
TEST(NlPtSwTargets, SharedMelodyTable) {
    NlFeatureExtractor dutch(nullptr);
    PtFeatureExtractor portuguese(nullptr);
    SwFeatureExtractor swahili(nullptr);
    struct Case {
        int16_t mel;
        int inLastWord, elsewhere;
    } cases[] = {{-1, 1, 0}, {1, 1, 0}, {2, 1, 0}, {6, 1, 0}, {9, 1, 0},
                 {3, 3, 3},  {4, 4, 4}, {5, 1, 1}, {0, 1, 0}};
    // The inner list names its element type because the three addresses have different types and
    // would not deduce a common one.
    for (const Case &c : cases)
        for (const NlPtSwFeatureExtractor *x :
             std::initializer_list<const NlPtSwFeatureExtractor *>{&dutch, &portuguese, &swahili}) {
            EXPECT_EQ(x->computeMelodyClass(c.mel, 0, true, true), c.inLastWord) << c.mel;
            EXPECT_EQ(x->computeMelodyClass(c.mel, 0, true, false), c.elsewhere) << c.mel;
        }
}

// The rule is not symmetric: a target of 0 against a recorded 6 costs 4 and is forbidden, while 6
// against 0 costs 1 and passes. 6 and 246 exclude each other in both directions.
TEST(DutchCosts, ContextClassTable) {
    TestPho vowel{"a", 2, 0, 1};
    struct Case {
        int target, unit, cost, forbid;
    } cases[] = {
        {6, 246, 3, 1}, {246, 6, 3, 1}, {6, 6, 0, 0},  {0, 6, 3 + 1, 1},
        {6, 0, 1, 0},   {15, 0, 3, 1},  {2, 10, 1, 0}, {11, 11, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + " against " + std::to_string(c.unit));
        NlUnitFeature l(&vowel), r(&vowel);
        // 246 does not fit a signed byte and is stored as -10. The recorded byte has the same
        // bits, so the rule has to read both sides alike for the two to compare.
        l.contextClass = static_cast<int8_t>(static_cast<uint8_t>(c.target));
        // The right side is 0 in the target and in the entry, so the whole cost comes from the
        // left.
        r.contextClass = 0;
        Entry e;
        e.pair(NL_PT_SW_LEGACY_OFFSETS.contextClass, c.unit, 0);
        EXPECT_EQ(nl_rules::contextClassCost(l, r, e.record(), NL_PT_SW_LEGACY_OFFSETS), c.cost);
        EXPECT_EQ(nl_rules::forbidContext(l, r, e.record(), NL_PT_SW_LEGACY_OFFSETS), c.forbid);
    }
    // The Dutch break value keeps its low four bits.
    NlUnitFeature f(&vowel);
    // 19 is 16 + 3, so keeping the low four bits leaves 3, while the Portuguese feature below
    // keeps the full 19.
    const int16_t value = 19;
    f.setFeature(TARGET_BREAK_VALUE, &value);
    EXPECT_EQ(f.breakValue, 3);
    PtUnitFeature p(&vowel);
    p.setFeature(TARGET_BREAK_VALUE, &value);
    EXPECT_EQ(p.breakValue, 19);
}

// The schwa at index 2 gets class 10 when the vowel of the syllable before it is a full one and 0
// when that vowel is a schwa too.
TEST(DutchTargets, SchwaContextTable) {
    // k @ t @ between: vowel, consonant, schwa (second syllable), consonant.
    struct Case {
        const char *earlierVowel;
        int expected;
    } cases[] = {{"a", 10}, {"@", 0}};
    for (const Case &c : cases) {
        // The first vowel keeps index 1 under either name, so its label is all that changes
        // between the two rows.
        TestPho v{c.earlierVowel, 2, 0, 1}, k{"k", 1, 0, 2}, schwa{"@", 2, 0, 3}, t{"t", 1, 0, 4},
            end{"a", 2, 0, 1};
        GroupTargets g;
        g.reset(5);
        const PhoItem *items[] = {&v, &k, &schwa, &t, &end};
        // The five phonemes form three syllables: the first vowel, then k with the schwa, then t
        // with the last vowel.
        const int sw[] = {0, 1, 1, 2, 2}, parts[] = {3, 1, 3, 1, 3};
        for (size_t i = 0; i < 5; ++i) {
            g.phoneme[i] = items[i];
            g.syllableInWord[i] = sw[i];
            g.partCode[i] = parts[i];
            // With a single word the syllable's number in the group equals its number in the word,
            // so one array fills both.
            g.syllable[i] = sw[i];
            g.word[i] = 0;
        }
        // These two arrays are indexed by syllable and by word, not by phoneme, so they are sized
        // by hand: three syllables without a break, and one word that has three syllables.
        g.breakValue.assign(3, 0);
        g.syllableCount.assign(1, 3);
        NlFeatureExtractor dutch(nullptr);
        EXPECT_EQ(dutch.computeContextClass(g, 2), c.expected) << c.earlierVowel;
    }
}

// The context class differs on both sides, 1 and 7 against 0, and each side costs 1 however far
// apart the values are. At weight 7 that makes 14.
TEST(PortugueseCosts, OnlyContextClassDiffers) {
    TestPho vowel{"a", 2, 0, 1};
    PtUnitFeature l(&vowel), r(&vowel);
    l.contextClass = 1, r.contextClass = 7;
    // The other targets equal their recorded values. With weights of 100 and more, any cost
    // leaking from them would stand out in the sum.
    l.positionClass = r.positionClass = 5;
    l.melodyClass = r.melodyClass = 1;
    l.breakValue = r.breakValue = 0;
    Entry e;
    const NlPtSwLayoutOffsets &o = NL_PT_SW_LEGACY_OFFSETS;
    e.pair(o.contextClass, 0, 0);
    e.pair(o.positionClass, 5, 5);
    e.pair(o.melodyClass, 1, 1);
    e.pair(o.breakValue, 0, 0);
    CostWeights weights;
    weights.coefAD = 7, weights.coefPS = 100, weights.coefTM = 1000, weights.coefAL = 10000;
    PtCostFunction costs(&weights, nullptr);
    DiphoneContext d{nullptr, &vowel, &vowel, nullptr, &l, &r};
    EXPECT_EQ(costs.weightedCost(d, e.bytes.data()), 2 * 7);
    // Portuguese charges for a differing context class but does not count it as a failed check,
    // unlike some of the Dutch pairs above.
    EXPECT_EQ(costs.filterCost(d, e.bytes.data()), 0);
}

} // namespace
