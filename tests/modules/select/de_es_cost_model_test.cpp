// The German and Spanish cost models on hand-made unit entries of both record layouts: melody
// classes, sub-costs and checks, the German neighbour test and the shared join data.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "kernel/text/language_tag.h"
#include "modules/select/de_es_cost_model.h"
#include "modules/select/unit_descriptor.h"
#include "support/cost_model_fixtures.h"

using namespace tessivane;

namespace {

using test::TestPho;

// A unit entry whose record values are set by name at a layout's offsets; unknown (-1)
// everywhere but the durations.
struct DeEsEntry {
    std::array<uint8_t, 40> bytes{};
    const DeEsLayoutOffsets &o;
    // Record bytes 4 to 31 are filled with 0xFF, the byte that pair() stores for -1, while the
    // eight bytes before the record and the four duration bytes stay 0. A setup thus writes just
    // the fields its row is about.
    explicit DeEsEntry(const DeEsLayoutOffsets &offsets) : o(offsets) {
        for (int k = 4; k < 32; ++k)
            record()[k] = 0xFF;
        // A join byte of 0xFF would carry the 0x80 bit that the last test uses for a side that
        // cannot be cut, so both sides start at 0.
        pair(o.leftJoin, 0, 0);
    }
    // Layout offsets count from here, not from the start of the entry. The rule functions take
    // this pointer, while the cost function classes take data().
    uint8_t *record() { return bytes.data() + 8; }
    // The left phoneme's value comes first. The cast keeps the low 8 bits, so -1 is stored as 0xFF
    // and 0x88 as it is.
    void pair(int offset, int left, int right) {
        record()[offset] = static_cast<uint8_t>(left);
        record()[offset + 1] = static_cast<uint8_t>(right);
    }
    const uint8_t *data() const { return bytes.data(); }
};

using RecordSetup = std::function<void(LanguageUnitFeature &, LanguageUnitFeature &, DeEsEntry &)>;

TEST(GermanSpanishTargets, MelodyClassTable) {
    DeFeatureExtractor german(nullptr);
    EsFeatureExtractor spanish(nullptr);
    struct Case {
        int16_t mel;
        bool inLastWord;
        int german, spanish;
    };
    // In these rows German yields the low byte whatever the word: 0x105 gives 5 and -1 stays -1.
    // Spanish depends on the whole value and on the word: 1 gives 3 in the last word and 1
    // elsewhere, 3 gives 5 or 2, while -1 and 0x105 give 0.
    const Case cases[] = {
        {-1, true, -1, 0}, {1, true, 1, 3}, {1, false, 1, 1}, {2, true, 2, 3},
        {4, false, 4, 2},  {3, true, 3, 5}, {3, false, 3, 2}, {5, true, 5, 4},
        {6, false, 6, 2},  {7, true, 7, 0}, {7, false, 7, 0}, {0x105, true, 5, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(german.computeMelodyClass(c.mel, 0, true, c.inLastWord), c.german) << c.mel;
        EXPECT_EQ(spanish.computeMelodyClass(c.mel, 0, true, c.inLastWord), c.spanish) << c.mel;
    }
    // Neither computes a context class.
    GroupTargets t;
    t.reset(1);
    EXPECT_EQ(german.computeContextClass(t, 0), 0);
    EXPECT_EQ(spanish.computeContextClass(t, 0), 0);
}

TEST(GermanCosts, SubCostTableOnBothLayouts) {
    // The numbers are class, subclass and index. Class 2 is a vowel and 1 a consonant; N. is a
    // consonant too, but with subclass 9 its position counts like a vowel's, while that of m does
    // not.
    TestPho vowel{"a", 2, 0, 1}, consonant{"m", 1, 2, 3}, syllabic{"N.", 1, 9, 4};
    struct Case {
        const char *what;
        const PhoItem *left, *right;
        RecordSetup setup;
        int position, melody, brk, forbidPosition, forbidMelody, forbidBreak;
    };
    // t is the target's break and u the unit's, both for the right phoneme. The unit's left break
    // is set to unknown.
    auto breaks = [](int t, int u) {
        return [t, u](LanguageUnitFeature &, LanguageUnitFeature &r, DeEsEntry &e) {
            r.breakValue = static_cast<int16_t>(t);
            e.pair(e.o.breakValue, -1, u);
        };
    };
    // Cost and check do not follow from one another. Break 60 against -1 costs 0 but fails, and -1
    // against 0 costs 2 but passes; 30 against 60 costs 1 and passes, where 0 against 30 costs 3
    // and fails.
    const Case cases[] = {
        {"nothing set", &vowel, &vowel, [](auto &, auto &, auto &) {}, 0, 0, 0, 0, 0, 0},
        {"position 5 against 1, unit 6", &syllabic, &vowel,
         [](auto &l, auto &r, auto &e) {
             l.positionClass = 5, r.positionClass = 1;
             e.pair(e.o.positionClass, 1, 6);
         },
         4 + 1, 0, 0, 1, 0, 0},
        {"a consonant's position does not count", &consonant, &vowel,
         [](auto &l, auto &, auto &e) {
             l.positionClass = 5;
             e.pair(e.o.positionClass, 1, -1);
         },
         0, 0, 0, 0, 0, 0},
        {"no MEL (-1) in the last syllable adds nothing", &vowel, &vowel,
         [](auto &l, auto &, auto &e) {
             l.positionClass = 5;
             e.pair(e.o.positionClass, 5, -1);
             e.pair(e.o.melodyClass, 3, -1);
         },
         0, 0, 0, 0, 0, 0},
        {"melody 3 against 5", &vowel, &vowel,
         [](auto &l, auto &, auto &e) {
             // Target and unit share position 5, which keeps the position cost at 0 and lets the
             // melody count.
             l.positionClass = 5, l.melodyClass = 3;
             e.pair(e.o.positionClass, 5, -1);
             e.pair(e.o.melodyClass, 5, -1);
         },
         0, 4 + 1, 0, 0, 0, 0},
        {"melody 8 against 3", &vowel, &vowel,
         [](auto &l, auto &, auto &e) {
             l.positionClass = 5, l.melodyClass = 8;
             e.pair(e.o.positionClass, 5, -1);
             e.pair(e.o.melodyClass, 3, -1);
         },
         0, 1 + 4, 0, 0, 0, 0},
        {"melody 9 against 4", &vowel, &vowel,
         [](auto &l, auto &, auto &e) {
             l.positionClass = 5, l.melodyClass = 9;
             e.pair(e.o.positionClass, 5, -1);
             e.pair(e.o.melodyClass, 4, -1);
         },
         0, 1 + 4, 0, 0, 0, 0},
        {"melody 4 against 3 fails", &vowel, &vowel,
         [](auto &l, auto &, auto &e) {
             // Target 4 against unit 3 costs 4, less than the 5 of the rows above, yet this is the
             // one melody row here that fails: the check looks at the pair, not at the size of the
             // cost.
             l.positionClass = 5, l.melodyClass = 4;
             e.pair(e.o.positionClass, 5, -1);
             e.pair(e.o.melodyClass, 3, -1);
         },
         0, 4, 0, 0, 1, 0},
        {"melody outside the last syllable", &vowel, &vowel,
         [](auto &l, auto &, auto &e) {
             // The same melody pair as in the row before, but at position 1 it neither costs nor
             // fails, since German compares melody at position 5.
             l.positionClass = 1, l.melodyClass = 4;
             e.pair(e.o.positionClass, 1, -1);
             e.pair(e.o.melodyClass, 3, -1);
         },
         0, 0, 0, 0, 0, 0},
        {"break 0 against 1", &consonant, &vowel, breaks(0, 1), 0, 0, 1, 0, 0, 0},
        {"break 0 against 30", &consonant, &vowel, breaks(0, 30), 0, 0, 3, 0, 0, 1},
        {"break 30 against 60", &consonant, &vowel, breaks(30, 60), 0, 0, 1, 0, 0, 0},
        {"break -1 against 0", &consonant, &vowel, breaks(-1, 0), 0, 0, 2, 0, 0, 0},
        {"break 2 against 1", &consonant, &vowel, breaks(2, 1), 0, 0, 2, 0, 0, 1},
        {"break 60 against -1", &consonant, &vowel, breaks(60, -1), 0, 0, 0, 0, 0, 1},
    };
    // One set of expected numbers holds for both layouts, so a rule that ignored the offsets
    // passed in would fail where the layouts differ.
    for (const DeEsLayoutOffsets *o : {&DE_ES_LEGACY_OFFSETS, &DE_ES_SNF_OFFSETS})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (o == &DE_ES_SNF_OFFSETS ? " (SNF)" : ""));
            DeUnitFeature l(c.left), r(c.right);
            DeEsEntry e(*o);
            c.setup(l, r, e);
            const uint8_t *rec = e.record();
            EXPECT_EQ(de_rules::positionCost(l, r, rec, *o), c.position);
            EXPECT_EQ(de_rules::melodyCost(l, r, rec, *o), c.melody);
            EXPECT_EQ(de_rules::breakCost(l, r, rec, *o), c.brk);
            EXPECT_EQ(de_rules::forbidPosition(l, r, rec, *o), c.forbidPosition);
            EXPECT_EQ(de_rules::forbidMelody(l, r, rec, *o), c.forbidMelody);
            EXPECT_EQ(de_rules::forbidBreak(l, r, rec, *o), c.forbidBreak);
        }
}

TEST(SpanishCosts, SubCostTableOnBothLayouts) {
    TestPho vowel{"a", 2, 0, 1}, consonant{"m", 1, 2, 3};
    struct Case {
        const char *what;
        const PhoItem *left, *right;
        RecordSetup setup;
        int position, melody, mismatch, forbidPosition, forbidMelody, forbidMismatch;
    };
    // a is written as the position of both target and unit, so the position cost stays 0 and a
    // just chooses between the last syllable (5) and elsewhere. m is the target's melody and v the
    // unit's.
    auto melody = [](int a, int m, int v) {
        return [a, m, v](LanguageUnitFeature &, LanguageUnitFeature &r, DeEsEntry &e) {
            r.positionClass = static_cast<int8_t>(a), r.melodyClass = static_cast<int8_t>(m);
            e.pair(e.o.positionClass, -1, a);
            e.pair(e.o.melodyClass, -1, v);
        };
    };
    // In the last syllable 5 against 4 and 4 against 3 cost 4 and fail, while 5 against 3 costs 1
    // and passes. Elsewhere the melody pairs cost 1 or 2 and none of them fails.
    const Case cases[] = {
        {"nothing set", &vowel, &vowel, [](auto &, auto &, auto &) {}, 0, 0, 0, 0, 0, 0},
        {"position 5 against 2", &consonant, &vowel,
         [](auto &, auto &r, auto &e) {
             r.positionClass = 5;
             e.pair(e.o.positionClass, -1, 2);
         },
         4, 0, 0, 1, 0, 0},
        {"last syllable, melody 5 against 4", &consonant, &vowel, melody(5, 5, 4), 0, 4, 0, 0, 1,
         0},
        {"last syllable, melody 5 against 3", &consonant, &vowel, melody(5, 5, 3), 0, 1, 0, 0, 0,
         0},
        {"last syllable, melody 4 against 3", &consonant, &vowel, melody(5, 4, 3), 0, 4, 0, 0, 1,
         0},
        {"elsewhere, melody 3 against 4", &consonant, &vowel, melody(1, 3, 4), 0, 2, 0, 0, 0, 0},
        {"elsewhere, melody 5 against 2", &consonant, &vowel, melody(1, 5, 2), 0, 1, 0, 0, 0, 0},
        {"elsewhere, melody 4 against 5", &consonant, &vowel, melody(1, 4, 5), 0, 2, 0, 0, 0, 0},
        {"elsewhere, melody 4 against 1", &consonant, &vowel, melody(1, 4, 1), 0, 1, 0, 0, 0, 0},
        {"break mismatch counts consonants, forbids only vowels", &consonant, &vowel,
         [](auto &l, auto &r, auto &e) {
             l.breakValue = 1, r.breakValue = 0;
             e.pair(e.o.breakValue, 0, 0);
         },
         0, 0, 1, 0, 0, 0},
        {"vowel break mismatch", &vowel, &consonant,
         [](auto &l, auto &r, auto &e) {
             // The vowel's mismatch, 3 against 0, costs 4 and the consonant's, 2 against 0, costs
             // 1, in all 5. The consonant costs 1 in the row above too, although its difference is
             // smaller there.
             l.breakValue = 3, r.breakValue = 2;
             e.pair(e.o.breakValue, 0, 0);
         },
         0, 0, 4 + 1, 0, 0, 1},
    };
    for (const DeEsLayoutOffsets *o : {&DE_ES_LEGACY_OFFSETS, &DE_ES_SNF_OFFSETS})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (o == &DE_ES_SNF_OFFSETS ? " (SNF)" : ""));
            EsUnitFeature l(c.left), r(c.right);
            DeEsEntry e(*o);
            c.setup(l, r, e);
            const uint8_t *rec = e.record();
            EXPECT_EQ(es_rules::positionCost(l, r, rec, *o), c.position);
            EXPECT_EQ(es_rules::melodyCost(l, r, rec, *o), c.melody);
            EXPECT_EQ(es_rules::featureMismatchCost(l, r, rec, *o), c.mismatch);
            EXPECT_EQ(es_rules::forbidPosition(l, r, rec, *o), c.forbidPosition);
            EXPECT_EQ(es_rules::forbidMelody(l, r, rec, *o), c.forbidMelody);
            EXPECT_EQ(es_rules::forbidFeatureMismatch(l, r, rec, *o), c.forbidMismatch);
        }
}

TEST(GermanCosts, NeighbourTestTable) {
    // voice: # 0, a 1, i 2, N. 3, M. 4, AR 5, t 6, j 7, e 8
    PhonemeList voice;
    // A phoneme's index is its place in this order, and the recorded values in the table are such
    // indexes, so an entry put in between would shift them.
    voice.add("#", 0, 15, 0);
    voice.add("a", 2, 0, 0);
    voice.add("i", 2, 2, 0);
    voice.add("N.", 1, 9, 0);
    voice.add("M.", 1, 9, 0);
    voice.add("AR", 1, 6, 0);
    voice.add("t", 1, 0, 0);
    voice.add("j", 1, 6, 0);
    voice.add("e", 2, 1, 0);
    CostWeights weights;
    DeCostFunction cost(&weights, &voice);
    // An empty name means no neighbour and gives a null pointer. A given name must be one added
    // above, because its phoneme is read straight away.
    auto pho = [&](const char *name) {
        if (!*name)
            return std::unique_ptr<TestPho>();
        const Phoneme *p = voice.getPhoneme(name);
        return std::make_unique<TestPho>(name, p->phonemeClass, p->subclass, p->index);
    };
    struct Case {
        const char *what;
        const char *prev, *left, *right, *next;
        int recordedLeft, recordedRight, expected;
    };
    // One matching neighbour is enough in the plain rows: prev a has index 1 and the recorded left
    // is 1, so the result is 0. Some sounds are stricter. With e before j, prev a matches too, but
    // next a (1) is not the recorded t (6), which gives 1. AR after i (2) with recorded left 1
    // gives 1 even though next a equals the recorded right.
    const Case cases[] = {
        {"prev matches", "a", "t", "a", "", 1, -1, 0},
        {"next matches", "", "t", "a", "i", -1, 2, 0},
        {"a negative recorded left never matches", "a", "t", "a", "", -1, -1, 1},
        {"subclass 1 before 6, next vowel differs from the recorded", "a", "e", "j", "a", 1, 6, 1},
        {"the same with the recorded right unknown to the voice", "a", "e", "j", "a", 1, 90, 0},
        {"N. after t (subclass 0) differing from the recorded left", "t", "N.", "a", "a", 1, 1, 1},
        {"M. after a vowel of subclass 2 and a recorded vowel of subclass 2", "i", "M.", "a", "a",
         2 + 0, 1, 0},
        {"AR after another phoneme", "i", "AR", "a", "a", 1, 1, 1},
        {"AR after its recorded phoneme", "i", "AR", "a", "t", 2, -1, 0},
    };
    for (const Case &c : cases) {
        auto prev = pho(c.prev), left = pho(c.left), right = pho(c.right), next = pho(c.next);
        DeUnitFeature lf(left.get()), rf(right.get());
        DeEsEntry e(DE_ES_LEGACY_OFFSETS);
        e.pair(DE_ES_LEGACY_OFFSETS.contextPhoneme, c.recordedLeft, c.recordedRight);
        DiphoneContext d{prev.get(), left.get(), right.get(), next.get(), &lf, &rf};
        EXPECT_EQ(cost.neighbourMismatch(d, e.data()), c.expected) << c.what;
    }
}

TEST(GermanSpanishCosts, ChoiceSumsAndSharedJoinData) {
    CostWeights weights;
    // Weights 1, 10 and 100 give each sub-cost below 10 its own decimal digit: German position 4,
    // melody 5 and break 3 sum to 354, Spanish 4, 4 and 4 to 444.
    weights.coefPS = 1;
    weights.coefTM = 10;
    weights.coefAL = 100;
    PhonemeList voice;
    voice.add("#", 0, 15, 0);
    voice.add("a", 2, 0, 0);
    voice.add("m", 1, 2, 0);
    struct Choice {
        const char *tag;
        int type, stride;
    };
    for (const Choice &c : {Choice{"de-DE", DICO_SPC, 24}, Choice{"de-DE", DICO_SNF, 32},
                            Choice{"es-ES", DICO_SPC, 24}, Choice{"es-ES", DICO_SNF, 32}}) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.type));
        LanguageTag language;
        language.parse(c.tag);
        CostModel model;
        ASSERT_EQ(createCostModel(c.type, language, nullptr, &weights, &voice, model),
                  COST_MODEL_OK);
        const bool german = c.tag[0] == 'd', snf = c.type == DICO_SNF;
        const CostFunction *f = model.costFunction.get();
        EXPECT_EQ(f->entryStride(), c.stride);
        // Just one of the four casts may succeed per choice. An SNF class derived from the plain
        // one would break this, since the cast to the plain class would succeed as well.
        EXPECT_EQ(dynamic_cast<const DeCostFunction *>(f) != nullptr, german && !snf);
        EXPECT_EQ(dynamic_cast<const DeCostFunctionSnf *>(f) != nullptr, german && snf);
        EXPECT_EQ(dynamic_cast<const EsCostFunction *>(f) != nullptr, !german && !snf);
        EXPECT_EQ(dynamic_cast<const EsCostFunctionSnf *>(f) != nullptr, !german && snf);
        TestPho m{"m", 1, 2, 2}, a{"a", 2, 0, 1};
        auto lf = model.extractor->createUnitFeature(&m);
        auto rf = model.extractor->createUnitFeature(&a);
        auto &l = static_cast<LanguageUnitFeature &>(*lf);
        auto &r = static_cast<LanguageUnitFeature &>(*rf);
        EXPECT_EQ(l.keepsFeature(TARGET_META_VALUE), snf);
        EXPECT_FALSE(l.keepsFeature(TARGET_CONTEXT_CLASS));
        EXPECT_TRUE(l.keepsFeature(TARGET_SYLLABLE_CLASS));
        const DeEsLayoutOffsets &o = snf ? DE_ES_SNF_OFFSETS : DE_ES_LEGACY_OFFSETS;
        // Right vowel: position 5 against 1 (4), melody 3 against 5, break 0 against 30.
        r.positionClass = 5, r.melodyClass = 3, r.breakValue = 0, r.syllableClass = 2;
        // The left consonant agrees with the unit in position, melody, break and syllable class,
        // so the sums below come from the right vowel.
        l.positionClass = 1, l.melodyClass = 0, l.breakValue = 0, l.syllableClass = 2;
        DeEsEntry e(o);
        e.pair(o.positionClass, 1, 1);
        e.pair(o.syllableClass, 2, 2);
        e.pair(o.melodyClass, 0, 5);
        e.pair(o.breakValue, 0, 30);
        // With no recorded neighbours and none in the context, nothing can match. This adds 3 to
        // the German context cost and 1 to the Spanish one.
        e.pair(o.contextPhoneme, -1, -1);
        DiphoneContext d{nullptr, &m, &a, nullptr, lf.get(), rf.get()};
        // German: position 4, melody 5 (at A = 5), break 3. Spanish: position 4, melody 4,
        // break mismatch 4.
        EXPECT_EQ(f->weightedCost(d, e.data()), german ? 4 + 50 + 300 : 4 + 40 + 400);
        // position, melody and break differ, no neighbour matches.
        EXPECT_EQ(f->contextCost(d, e.data()), 3 + (german ? 3 : 1));
        EXPECT_EQ(f->filterCost(d, e.data()), 2); // position and break fail, melody 3/5 passes
        e.record()[o.leftJoin] = 0x80; // an uncuttable left side whose meta value differs
        // SNF adds 100 to the two failures already there. The legacy layout ignores the meta value
        // and stays at 2.
        EXPECT_EQ(f->filterCost(d, e.data()), snf ? 102 : 2);

        // The shared join data subtracts from emphasis 1 on.
        struct Join {
            int emphasis, leftCost, rightCost;
        };
        // Emphasis 1 takes 1 off the left cost and 3 off the right, and -1 adds the same amounts:
        // 4 and -3, then 6 and 3. The right cost is not held at 0.
        for (const Join &j : {Join{0, 5, 0}, Join{1, 5 - 1, -3}, Join{-1, 5 + 1, 3}}) {
            DeEsEntry je(o);
            je.record()[0] = 9;
            je.record()[1] = 0;
            je.record()[2] = 40;
            je.record()[3] = 0;
            // The classes must come back as written, 0x80 bit included: 0x88 arrives as 136 and
            // not as a negative number.
            je.pair(o.leftJoin, 0x88, 8);
            // Emphasis is set on the left feature alone and still moves the join costs of both
            // sides.
            l.emphasis = static_cast<int16_t>(j.emphasis);
            UnitCandidate u;
            u.entry = je.data();
            f->setJoinData(d, u);
            EXPECT_EQ(u.leftJoinClass, 0x88);
            EXPECT_EQ(u.rightJoinClass, 8);
            EXPECT_EQ(u.leftJoinCost, j.leftCost) << j.emphasis;
            EXPECT_EQ(u.rightJoinCost, j.rightCost) << j.emphasis;
        }
    }
}

} // namespace
