// The Italian cost model on hand-made groups and unit entries of both record layouts: context
// classes, sub-costs and checks, the neighbour test with and without "r", and the choice.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "kernel/text/language_tag.h"
#include "modules/select/it_cost_model.h"
#include "modules/select/unit_descriptor.h"
#include "support/cost_model_fixtures.h"

using namespace tessivane;

namespace {

using test::TestPho;

// A unit entry with every record value unknown (-1) but the durations and join bytes.
struct ItEntry {
    // The zero fill matters for the eight bytes ahead of the record and for record bytes 0 to 3,
    // which the constructor never touches.
    std::array<uint8_t, 44> bytes{};
    explicit ItEntry(const ItLayoutOffsets &o) {
        // The last index, 35, is bytes[43], the end of the array, so a longer record needs a
        // larger array as well.
        for (int k = 4; k < 36; ++k)
            record()[k] = 0xFF;
        // This has to follow the fill: a join byte left at 0xFF would have bit 0x80 set, the bit
        // ChoiceAndWeightedSum uses to mark an uncuttable left side.
        pair(o.shared.leftJoin, 0, 0);
    }
    uint8_t *record() { return bytes.data() + 8; }
    // The two sides of a feature are adjacent bytes, so offset may be at most 34. A value of -1 is
    // stored as 0xFF, the same byte as the fill, which lets a row set one side and leave the other
    // unknown.
    void pair(int offset, int left, int right) {
        record()[offset] = static_cast<uint8_t>(left);
        record()[offset + 1] = static_cast<uint8_t>(right);
    }
    // The cost functions take the entry from its start, whereas the functions of it_rules and
    // es_rules take record(), eight bytes further on.
    const uint8_t *data() const { return bytes.data(); }
};

// For two equal consonants the syllable-in-word of the second one decides: 1 keeps the pair inside
// a word and gives 4, or 5 for tS and dz, while 0 means that a new word starts there and gives 11.
TEST(ItalianTargets, ContextClassTable) {
    // The arguments are name, phoneme class (2 for the vowel, 1 for the consonants), subclass and
    // index. The rows hold plain pointers to these objects, so they have to outlive the table.
    TestPho a{"a", 2, 0, 1}, tS{"tS", 1, 0, 2}, t{"t", 1, 0, 3}, s{"s", 1, 0, 4}, k{"k", 1, 0, 5},
        n{"n", 1, 0, 6}, dz{"dz", 1, 0, 7};
    struct Ph {
        const PhoItem *pho;
        int partCode, syllableInWord;
    };
    struct Case {
        const char *what;
        std::vector<Ph> group;
        int at, expected;
    };
    const Case cases[] = {
        {"tS + tS in a word", {{&a, 3, 0}, {&tS, 5, 0}, {&tS, 1, 1}, {&a, 3, 1}}, 1, 5},
        {"dz + dz in a word", {{&a, 3, 0}, {&dz, 5, 0}, {&dz, 1, 1}, {&a, 3, 1}}, 1, 5},
        {"plain geminate in a word", {{&a, 3, 0}, {&t, 5, 0}, {&t, 1, 1}, {&a, 3, 1}}, 1, 4},
        {"second half of a geminate", {{&a, 3, 0}, {&t, 5, 0}, {&t, 1, 1}, {&a, 3, 1}}, 2, 0},
        {"word-final consonant before the next word's consonant",
         {{&a, 3, 0}, {&s, 5, 0}, {&k, 1, 0}, {&a, 3, 0}},
         1,
         11},
        {"geminate across a word boundary is 11, not 4",
         {{&a, 3, 0}, {&t, 5, 0}, {&t, 1, 0}, {&a, 3, 0}},
         1,
         11},
        {"consonant before a vowel", {{&t, 1, 0}, {&a, 3, 0}}, 0, 0},
        {"last consonant of the group", {{&a, 3, 0}, {&s, 5, 0}}, 1, 0},
        {"vowel before a geminate", {{&a, 3, 0}, {&t, 5, 0}, {&t, 1, 1}, {&a, 3, 1}}, 0, 10},
        {"vowel before a geminate whose next phoneme has syllable-in-word 0",
         {{&a, 3, 1}, {&t, 1, 0}, {&t, 1, 0}, {&a, 3, 0}},
         0,
         10},
        {"the same with syllable-in-word 1",
         {{&a, 3, 2}, {&t, 1, 1}, {&t, 1, 1}, {&a, 3, 1}},
         0,
         0},
        {"vowel before a single consonant", {{&a, 3, 0}, {&t, 5, 0}, {&s, 1, 1}, {&a, 3, 1}}, 0, 0},
        {"vowel after n", {{&n, 1, 0}, {&a, 3, 0}}, 1, 3},
        {"vowel after n before a geminate",
         {{&n, 1, 0}, {&a, 3, 0}, {&t, 5, 0}, {&t, 1, 1}},
         1,
         10},
    };
    ItFeatureExtractor extractor(nullptr);
    for (const Case &c : cases) {
        // A fresh object for each row keeps the targets of one group out of the next, and reset
        // must size the arrays before they are indexed.
        GroupTargets g;
        g.reset(static_cast<int>(c.group.size()));
        for (size_t i = 0; i < c.group.size(); ++i) {
            g.phoneme[i] = c.group[i].pho;
            g.partCode[i] = c.group[i].partCode;
            g.syllableInWord[i] = c.group[i].syllableInWord;
        }
        EXPECT_EQ(extractor.computeContextClass(g, c.at), c.expected) << c.what;
    }
    // The Spanish melody classes.
    EXPECT_EQ(extractor.computeMelodyClass(3, 0, true, true), 5);
    // The last argument says whether the phoneme is in the last word, so the same melody 3 gives 5
    // there and 2 elsewhere.
    EXPECT_EQ(extractor.computeMelodyClass(3, 0, true, false), 2);
}

// Each row runs once per record layout and must give the same five numbers both times, because the
// setup writes its recorded values through the offsets of the layout under test.
TEST(ItalianCosts, SubCostTableOnBothLayouts) {
    TestPho vowel{"a", 2, 0, 1}, consonant{"t", 1, 0, 3};
    using Setup = std::function<void(LanguageUnitFeature &, LanguageUnitFeature &, ItEntry &,
                                     const ItLayoutOffsets &)>;
    struct Case {
        const char *what;
        const PhoItem *left, *right;
        Setup setup;
        // The first four are costs summed over both sides of the diphone and taken before any
        // weight; filter is what filterCost returns, one for each check that fails in these rows.
        int context, syllable, position, mismatch, filter;
    };
    // Sets the target and the recorded context class of the left side. The right side stays
    // unknown and adds nothing, as the row with nothing set shows.
    auto contexts = [](int t, int u) {
        return [t, u](LanguageUnitFeature &l, LanguageUnitFeature &, ItEntry &e,
                      const ItLayoutOffsets &o) {
            l.contextClass = static_cast<int8_t>(t);
            e.pair(o.contextClass, u, -1);
        };
    };
    // The mirror of contexts for the right side, where most rows have their vowel. The row that
    // swaps the two phonemes shows that the same values, 2 against 4, cost nothing on a consonant.
    auto syllables = [](int t, int u) {
        return [t, u](LanguageUnitFeature &, LanguageUnitFeature &r, ItEntry &e,
                      const ItLayoutOffsets &o) {
            r.syllableClass = static_cast<int8_t>(t);
            e.pair(o.shared.syllableClass, -1, u);
        };
    };
    const Case cases[] = {
        {"nothing set", &consonant, &vowel, [](auto &, auto &, auto &, auto &) {}, 0, 0, 0, 0, 0},
        {"unit 5 against target 4 is forbidden", &consonant, &vowel, contexts(4, 5), 3 + 1, 0, 0, 0,
         1},
        {"target 5 against unit 0 is forbidden", &consonant, &vowel, contexts(5, 0), 3, 0, 0, 0, 1},
        {"4 against 0 on a consonant costs 1", &consonant, &vowel, contexts(4, 0), 1, 0, 0, 0, 0},
        {"11 against 0 on the left consonant", &consonant, &vowel, contexts(11, 0), 1, 0, 0, 0, 0},
        {"10 against 3 on a vowel", &vowel, &vowel, contexts(10, 3), 1 + 2, 0, 0, 0, 0},
        {"4 against 0 on a vowel costs nothing", &vowel, &vowel, contexts(4, 0), 0, 0, 0, 0, 0},
        {"syllable 2 against 9 match", &consonant, &vowel, syllables(2, 9), 0, 0, 0, 0, 0},
        {"syllable 2 against 4 costs 1", &consonant, &vowel, syllables(2, 4), 0, 1, 0, 0, 0},
        {"syllable on a consonant costs nothing", &vowel, &consonant, syllables(2, 4), 0, 0, 0, 0,
         0},
        {"position 5 against 1 on a vowel", &consonant, &vowel,
         [](auto &, auto &r, auto &e, auto &o) {
             r.positionClass = 5;
             e.pair(o.shared.positionClass, -1, 1);
         },
         0, 0, 4, 0, 1},
        {"break mismatch: consonant 1 and passes, vowel 4 and fails", &consonant, &vowel,
         [](auto &l, auto &r, auto &e, auto &o) {
             // Both targets are 2 against a recorded 0. The left consonant costs 1 and the right
             // vowel 4, which sums to 5, but the filter counts one failure because the consonant
             // passes.
             l.breakValue = 2, r.breakValue = 2;
             e.pair(o.shared.breakValue, 0, 0);
         },
         0, 0, 0, 1 + 4, 1},
    };
    CostWeights weights;
    for (bool snf : {false, true}) {
        // The offsets and the cost function must be picked by the same flag, or the setup would
        // write where the rules do not read.
        const ItLayoutOffsets &o = snf ? IT_SNF_OFFSETS : IT_LEGACY_OFFSETS;
        // The second argument is the voice's phoneme list. It can be null here because filterCost
        // is the one method called through these two objects.
        ItCostFunction legacy(&weights, nullptr);
        ItCostFunctionSnf snfCost(&weights, nullptr);
        // The cast gives both branches the common base type, so the reference binds to one of the
        // two objects without a copy.
        const CostFunction &f = snf ? static_cast<const CostFunction &>(snfCost) : legacy;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (snf ? " (SNF)" : ""));
            // Features and entry are rebuilt for each row, so a setup finds unknown values
            // wherever it writes nothing.
            ItUnitFeature lf(c.left), rf(c.right);
            ItEntry e(o);
            c.setup(lf, rf, e, o);
            const uint8_t *record = e.record();
            EXPECT_EQ(it_rules::contextClassCost(lf, rf, record, o.contextClass), c.context);
            EXPECT_EQ(it_rules::syllableCost(lf, rf, record, o.shared.syllableClass), c.syllable);
            EXPECT_EQ(es_rules::positionCost(lf, rf, record, o.shared), c.position);
            EXPECT_EQ(es_rules::featureMismatchCost(lf, rf, record, o.shared), c.mismatch);
            // The order is previous, left, right and next phoneme, then the left and right
            // features. Null stands for a missing neighbour.
            DiphoneContext d{nullptr, c.left, c.right, nullptr, &lf, &rf};
            EXPECT_EQ(f.filterCost(d, e.data()), c.filter);
        }
    }
}

// A match on one side is enough, except when the right phoneme is r after a consonant. Then the
// next phoneme and the recorded right one must also be both vowels or both consonants: with a next
// and t recorded the result is 1 although the previous phoneme matches.
TEST(ItalianCosts, NeighbourTestTable) {
    // voice: # 0, a 1, i 2, r 3, t 4, s 5
    PhonemeList withR, withoutR;
    for (PhonemeList *v : {&withR, &withoutR}) {
        v->add("#", 0, 15, 0);
        v->add("a", 2, 0, 0);
        v->add("i", 2, 2, 0);
        // Both lists keep the same class, subclass and index 3 here, so the name is the one thing
        // by which the rule can find r.
        v->add(v == &withR ? "r" : "R", 1, 6, 0);
        v->add("t", 1, 0, 0);
        v->add("s", 1, 0, 0);
    }
    CostWeights weights;
    struct Case {
        const char *what;
        bool voiceHasR;
        const char *prev, *left, *right, *next;
        // These are indices in the voice; -1 stands for no recorded neighbour and 90 lies past the
        // six phonemes of the list.
        int recordedLeft, recordedRight, expected;
    };
    const Case cases[] = {
        {"prev matches", true, "a", "t", "a", "", 1, -1, 0},
        {"next matches", true, "", "t", "a", "i", -1, 2, 0},
        {"no neighbour matches", true, "i", "t", "a", "s", 1, 4, 1},
        {"r after t, next vowel differs from the recorded", true, "a", "t", "r", "a", 1, 4, 1},
        {"r after t, recorded vowel differs from the next", true, "a", "t", "r", "s", 1, 2, 1},
        {"r after t, both consonants: prev match holds", true, "a", "t", "r", "s", 1, 4, 0},
        {"r after a vowel: prev match holds", true, "a", "i", "r", "a", 1, 4, 0},
        {"r with the recorded right unknown to the voice", true, "a", "t", "r", "a", 1, 90, 0},
        {"no r in the voice: rule 1 never fires", false, "a", "t", "r", "a", 1, 4, 0},
    };
    for (const Case &c : cases) {
        const PhonemeList &voice = c.voiceHasR ? withR : withoutR;
        ItCostFunction cost(&weights, &voice);
        auto pho = [&](const char *name) {
            // A name with no characters gives a null pointer, which the context takes as no
            // neighbour on that side.
            if (!*name)
                return std::unique_ptr<TestPho>();
            // "r" of the voice without it stands at the same index under another name.
            const Phoneme *p = voice.getPhoneme(!c.voiceHasR && name[0] == 'r' ? "R" : name);
            // The item keeps the label r even when the voice calls that index R. The last row
            // expects 0, so the label alone must not set off the rule.
            return std::make_unique<TestPho>(name, p->phonemeClass, p->subclass, p->index);
        };
        // These pointers own the phonemes for one row, while the features and the context just
        // borrow them.
        auto prev = pho(c.prev), left = pho(c.left), right = pho(c.right), next = pho(c.next);
        ItUnitFeature lf(left.get()), rf(right.get());
        ItEntry e(IT_LEGACY_OFFSETS);
        e.pair(IT_LEGACY_OFFSETS.shared.contextPhoneme, c.recordedLeft, c.recordedRight);
        DiphoneContext d{prev.get(), left.get(), right.get(), next.get(), &lf, &rf};
        EXPECT_EQ(cost.neighbourMismatch(d, e.data()), c.expected) << c.what;
        // A neighbour mismatch weighs 3 in the context cost, and the unset features add nothing,
        // so the total is 3 or 0.
        EXPECT_EQ(cost.contextCost(d, e.data()), 3 * c.expected) << c.what;
    }
}

TEST(ItalianCosts, ChoiceAndWeightedSum) {
    CostWeights weights;
    // Powers of ten give each sub-cost its own digit in the sum, so a wrong total shows which one
    // is off: 14441 reads as context 1, break 4, melody 4, position 4 and syllable 1.
    weights.coefSS = 1;
    weights.coefPS = 10;
    weights.coefTM = 100;
    weights.coefAL = 1000;
    weights.coefAD = 10000;
    PhonemeList voice;
    voice.add("#", 0, 15, 0);
    voice.add("a", 2, 0, 0);
    voice.add("t", 1, 0, 0);
    for (int type : {DICO_SPC, DICO_SNF}) {
        SCOPED_TRACE(type);
        LanguageTag language;
        language.parse("it-IT");
        CostModel model;
        // An assertion is needed because the next lines dereference the parts that a successful
        // call puts into the model.
        ASSERT_EQ(createCostModel(type, language, nullptr, &weights, &voice, model), COST_MODEL_OK);
        const bool snf = type == DICO_SNF;
        const CostFunction *f = model.costFunction.get();
        EXPECT_EQ(f->entryStride(), snf ? 36 : 28);
        // Exactly one of the two casts may succeed, so neither class can be derived from the
        // other.
        EXPECT_EQ(dynamic_cast<const ItCostFunction *>(f) != nullptr, !snf);
        EXPECT_EQ(dynamic_cast<const ItCostFunctionSnf *>(f) != nullptr, snf);
        TestPho t{"t", 1, 0, 2}, a{"a", 2, 0, 1};
        auto lf = model.extractor->createUnitFeature(&t);
        auto rf = model.extractor->createUnitFeature(&a);
        auto &l = static_cast<LanguageUnitFeature &>(*lf);
        auto &r = static_cast<LanguageUnitFeature &>(*rf);
        EXPECT_TRUE(l.keepsFeature(TARGET_CONTEXT_CLASS));
        // The extractor picks the feature type to suit the layout, and the meta value is kept for
        // SNF but not for the older one. The last check of this test depends on it.
        EXPECT_EQ(l.keepsFeature(TARGET_META_VALUE), snf);
        const ItLayoutOffsets &o = snf ? IT_SNF_OFFSETS : IT_LEGACY_OFFSETS;
        // Left consonant: context 4 against 0. Right vowel: syllable 2 against 4, position 5
        // against 1, melody 3 against 5 at position 5, break 0 against 1.
        l.contextClass = 4, l.positionClass = 1, l.melodyClass = 0, l.breakValue = 0,
        l.syllableClass = 1;
        r.contextClass = 0, r.positionClass = 5, r.melodyClass = 3, r.breakValue = 0,
        r.syllableClass = 2;
        ItEntry e(o);
        // The right context class is 0 on both sides of the comparison, which leaves the left 4
        // against 0 as the one difference.
        e.pair(o.contextClass, 0, 0);
        e.pair(o.shared.positionClass, 1, 1);
        e.pair(o.shared.syllableClass, 1, 4);
        e.pair(o.shared.melodyClass, 0, 5);
        e.pair(o.shared.breakValue, 0, 1);
        DiphoneContext d{nullptr, &t, &a, nullptr, lf.get(), rf.get()};
        // syllable 1, position 4, melody (Spanish, position 5, M 3 against V 5) 4, break 4,
        // context 1.
        EXPECT_EQ(f->weightedCost(d, e.data()), 1 + 40 + 400 + 4000 + 10000);
        // context, position, syllable, melody and break differ; no neighbour matches.
        EXPECT_EQ(f->contextCost(d, e.data()), 5 + 3);
        EXPECT_EQ(f->filterCost(d, e.data()), 2); // position and break fail, melody 3/5 passes
        e.record()[o.shared.leftJoin] = 0x80;     // an uncuttable left side, meta value differs
        // With SNF the differing meta value on the uncuttable side adds 100 to the two checks that
        // already fail, giving 102. The older layout keeps no meta value and stays at 2.
        EXPECT_EQ(f->filterCost(d, e.data()), snf ? 102 : 2);
    }
}

} // namespace
