// The English cost model: the accent pattern, the target classes, the sub-costs and checks on
// hand-made unit entries of both record layouts, the neighbour test and the join data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/text/language_tag.h"
#include "modules/select/en_cost_model.h"
#include "modules/select/unit_descriptor.h"
#include "support/cost_model_fixtures.h"

using namespace tessivane;

namespace {

using test::TestPho;

// One phoneme of a hand-built group.
struct GroupPho {
    const char *label;
    // syllable and word are numbered through the whole group, syllableInWord within the word. In
    // these tables phonemeClass is 2 for vowels, 1 for consonants and 0 for pauses.
    int phonemeClass, subclass, partCode, syllable, word, syllableInWord;
};

// A group's working arrays as buildTargets leaves them.
struct Group {
    // Owns the phonemes. t.phoneme holds plain pointers to them, which stay good while this vector
    // grows because each phoneme is its own heap object.
    std::vector<std::unique_ptr<TestPho>> items;
    GroupTargets t;
    Group(const std::vector<GroupPho> &phos, const std::vector<int16_t> &breaks = {},
          const std::vector<int16_t> &feet = {}, const std::vector<int16_t> &mels = {}) {
        t.reset(static_cast<int>(phos.size()));
        for (size_t i = 0; i < phos.size(); ++i) {
            const GroupPho &g = phos[i];
            items.push_back(std::make_unique<TestPho>(g.label, g.phonemeClass, g.subclass));
            t.phoneme[i] = items.back().get();
            t.partCode[i] = g.partCode;
            t.syllable[i] = g.syllable;
            t.word[i] = g.word;
            t.syllableInWord[i] = g.syllableInWord;
            // Each phoneme raises its word's count to syllableInWord + 1, so a word whose last
            // syllable has index 2 ends with a count of 3.
            t.syllableCount[static_cast<size_t>(g.word)] =
                std::max(t.syllableCount[static_cast<size_t>(g.word)], g.syllableInWord + 1);
            t.lastSyllable = std::max(t.lastSyllable, g.syllable);
        }
        // breaks and feet run by syllable, mels by word. A list that is short or left out leaves
        // what reset() put in the remaining places.
        for (size_t k = 0; k < breaks.size(); ++k)
            t.breakValue[k] = breaks[k];
        for (size_t k = 0; k < feet.size(); ++k)
            t.footValue[k] = feet[k];
        for (size_t k = 0; k < mels.size(); ++k)
            t.melValue[k] = mels[k];
    }
};

// One phoneme per syllable, a vowel each, for the accent pattern.
std::vector<GroupPho> syllables(const std::vector<int> &wordOfSyllable) {
    std::vector<GroupPho> phos;
    int previousWord = -1, inWord = 0;
    for (size_t s = 0; s < wordOfSyllable.size(); ++s) {
        // The counter starts again when the word number changes: {0, 0, 1} gives 0, 1, 0.
        // previousWord begins at -1, which no word uses, so the first syllable also gets 0.
        inWord = wordOfSyllable[s] == previousWord ? inWord + 1 : 0;
        previousWord = wordOfSyllable[s];
        phos.push_back({"a", 2, 0, PART_NUCLEUS, static_cast<int>(s), wordOfSyllable[s], inWord});
    }
    return phos;
}

// The expected codes come in threes, for the syllable before an accent, the accent itself and the
// one after: 1, 2, 3 for a plain accent, 4, 5, 6 for a nuclear foot 2 and 7, 8, 9 for a nuclear
// foot 3.
TEST(EnglishTargets, AccentPatternTable) {
    struct Case {
        const char *what;
        std::vector<int> wordOfSyllable;
        std::vector<int16_t> feet, mels, expected;
    };
    // A melody of 0 hands the word's accent on to the next word with a positive melody: feet {0,
    // 3, 0, 0} with melodies {0, 1} give 7, 8, 9, 0, the 9 falling on the second word's first
    // syllable. In {3, 0, 2, 0} the later foot 2 does not take the nuclear code from the foot 3
    // and stays a plain 2, followed by 3.
    const Case cases[] = {
        {"foot 2 in a positive word", {0, 0, 0}, {0, 2, 0}, {1}, {4, 5, 6}},
        {"foot 3 gives the strong codes", {0, 0, 0}, {0, 3, 0}, {1}, {7, 8, 9}},
        {"no 4 on the word's first syllable", {0, 0}, {2, 0}, {1}, {5, 6}},
        {"the last strong accent wins", {0, 0, 0, 0}, {3, 0, 2, 0}, {4}, {8, 9, 2, 3}},
        {"melody 0 leaves accents pending", {0, 0, 1, 1}, {0, 3, 0, 0}, {0, 1}, {7, 8, 9, 0}},
        {"melody 0 in the last word: no nuclear codes", {0, 0}, {0, 2}, {0}, {1, 2}},
        {"the next word's first syllable is reset", {0, 0, 1}, {0, 2, 0}, {1, 1}, {4, 5, 0}},
        {"no accent, no code", {0, 0, 1}, {0, 0, 0}, {1, 1}, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Group g(syllables(c.wordOfSyllable), {}, c.feet, c.mels);
        EnFeatureExtractor extractor(nullptr);
        // Rewrites footValue in place, so the input feet are gone after this call and each case
        // needs a fresh Group.
        extractor.prepareGroup(g.t);
        std::vector<int16_t> got(g.t.footValue.begin(),
                                 g.t.footValue.begin() + static_cast<long>(c.expected.size()));
        EXPECT_EQ(got, c.expected);
    }
}

// With last set, melodies 1 and 6 give class 2, 3 and 4 give 3, and 5 gives 4. The values 7 and -1
// give 1 in the last word and 0 elsewhere. Without last the result is 0, even for a melody of 1.
TEST(EnglishTargets, MelodyClassTable) {
    struct Case {
        int16_t mel;
        bool last, inLastWord;
        int expected;
    };
    const Case cases[] = {
        {7, true, false, 0},  {7, true, true, 1},  {1, true, true, 2},  {6, true, true, 2},
        {5, true, false, 4},  {3, true, false, 3}, {4, true, false, 3}, {1, false, true, 0},
        {-1, true, false, 0}, {-1, true, true, 1},
    };
    EnFeatureExtractor extractor(nullptr);
    for (const Case &c : cases)
        EXPECT_EQ(extractor.computeMelodyClass(c.mel, 0, c.last, c.inLastWord), c.expected)
            << c.mel << " " << c.last << " " << c.inLastWord;
}

// Two rules can hold for one vowel, and the class then packs both: 214 is 13 * 16 + 6 and 198 is
// 12 * 16 + 6. The 6 belongs to a word-initial vowel whose break value is 2 or 3; with break 1 the
// result is 0.
TEST(EnglishTargets, ContextClassTable) {
    struct Case {
        const char *what;
        // The third number of a phoneme is its part code: in these rows 1 is an onset, 2 the glide
        // after it, 3 a nucleus, 4 a second nucleus and 5 a coda. Some rows begin at
        // syllableInWord 1, with no first syllable in front, to get a phoneme that does not start
        // its word.
        std::vector<GroupPho> phos;
        std::vector<int16_t> breaks;
        int index;
        int expected; // byte value
    };
    const Case cases[] = {
        {"coda l at the end of a word",
         {{"b", 1, 3, 1, 0, 0, 0}, {"a", 2, 2, 3, 0, 0, 0}, {"l", 1, 5, 5, 0, 0, 0}},
         {0},
         2,
         2},
        {"coda l before y in the word falls through",
         {{"a", 2, 2, 3, 0, 0, 0}, {"l", 1, 5, 5, 0, 0, 0}, {"y", 1, 7, 1, 1, 0, 1}},
         {0, 0},
         1,
         0},
        {"coda l before the next word",
         {{"a", 2, 2, 3, 0, 0, 0}, {"l", 1, 5, 5, 0, 0, 0}, {"a", 2, 2, 3, 1, 1, 0}},
         {0, 0},
         1,
         2},
        {"word-initial onset", {{"p", 1, 0, 1, 0, 0, 0}, {"a", 2, 2, 3, 0, 0, 0}}, {0}, 0, 1},
        {"d^ after n",
         {{"a", 2, 2, 3, 0, 0, 0}, {"n", 1, 2, 5, 0, 0, 0}, {"d^", 1, 3, 1, 1, 0, 1}},
         {0, 0},
         2,
         14},
        {"before subclass 5",
         {{"m", 1, 2, 1, 0, 0, 1}, {"a", 2, 1, 3, 0, 0, 1}, {"l", 1, 5, 1, 1, 0, 2}},
         {0, 0},
         1,
         3},
        {"glide after a word-initial onset",
         {{"p", 1, 0, 1, 0, 0, 0}, {"w", 1, 6, 2, 0, 0, 0}, {"a", 2, 2, 3, 0, 0, 0}},
         {0},
         1,
         4},
        {"word-initial vowel, break 2, before coda r",
         {{"a", 2, 2, 3, 0, 0, 0}, {"r", 1, 4, 5, 0, 0, 0}},
         {2},
         0,
         214},
        {"the same after an onset",
         {{"m", 1, 2, 1, 0, 0, 0}, {"i", 2, 2, 3, 0, 0, 0}, {"r", 1, 4, 5, 0, 0, 0}},
         {2},
         1,
         13},
        {"word-initial a before subclass 5",
         {{"a", 2, 2, 3, 0, 0, 0}, {"l", 1, 5, 1, 1, 0, 1}},
         {3, 0},
         0,
         198},
        {"a before subclass 5 elsewhere",
         {{"m", 1, 2, 1, 0, 0, 1}, {"a", 2, 2, 3, 0, 0, 1}, {"l", 1, 5, 1, 1, 0, 2}},
         {0, 0},
         1,
         12},
        {"second nucleus", {{"a", 2, 2, 3, 0, 0, 1}, {"i", 2, 2, 4, 0, 0, 1}}, {0}, 1, 13},
        {"word-initial vowel, break 1", {{"a", 2, 2, 3, 0, 0, 0}}, {1}, 0, 0},
    };
    EnFeatureExtractor extractor(nullptr);
    for (const Case &c : cases) {
        Group g(c.phos, c.breaks);
        // Classes above 127 do not fit a signed byte: 198 is held as -58, and the cast turns it
        // back into 198 for the comparison.
        EXPECT_EQ(static_cast<uint8_t>(extractor.computeContextClass(g.t, c.index)), c.expected)
            << c.what;
    }
}

// The first s and the m both open a one-syllable word, but the s follows the pause and gets 2,
// while the m follows another word and gets 7. The pause gets 6 at the start and 5 at the end.
TEST(EnglishTargets, OnsetOfAOneSyllableWordGetsPositionSeven) {
    // # | s a | m a s | #  -- three one-syllable words between pauses.
    Group g({{"#", 0, 15, 3, 0, 0, 0},
             {"s", 1, 3, 1, 1, 1, 0},
             {"a", 2, 0, 3, 1, 1, 0},
             {"m", 1, 2, 1, 2, 2, 0},
             {"a", 2, 0, 3, 2, 2, 0},
             {"s", 1, 3, 5, 2, 2, 0},
             {"#", 0, 15, 3, 3, 3, 0}});
    EnFeatureExtractor extractor(nullptr);
    const int expected[] = {6, 2, 2, 7, 2, 2, 5};
    // The last argument is true for the final pause alone, as syllable 3 is the last of the group.
    for (int p = 0; p < 7; ++p)
        EXPECT_EQ(extractor.computePositionClass(g.t, p, g.t.syllable[p] == 3), expected[p]) << p;
}

// A unit entry whose record values are set by name at a layout's offsets.
struct EnEntry {
    // Big enough for either layout: 8 bytes in front of the record, then 32 for the record itself.
    std::array<uint8_t, 40> bytes{};
    // Lets a setup function reach the offsets through e.o, so one case works for both layouts. The
    // offsets have to outlive the entry.
    const EnLayoutOffsets &o;
    explicit EnEntry(const EnLayoutOffsets &offsets) : o(offsets) {
        const uint32_t id = 7;
        std::memcpy(bytes.data() + 4, &id, 4);
        // Unknown values everywhere but the durations.
        for (int k = 4; k < 32; ++k)
            record()[k] = 0xFF;
    }
    uint8_t *record() { return bytes.data() + 8; }
    // The left value goes into the byte at offset and the right one into the next. -1 becomes
    // 0xFF, the unknown value, so a case can set one side alone.
    void pair(int offset, int left, int right) {
        record()[offset] = static_cast<uint8_t>(left);
        record()[offset + 1] = static_cast<uint8_t>(right);
    }
    const uint8_t *data() const { return bytes.data(); }
};

// Each row changes a few values but lists the result of every rule, so a rule that reacts to
// another rule's input shows up where a 0 is expected.
TEST(EnglishCosts, SubCostTableOnBothLayouts) {
    // The syllabic n= has the class of a consonant but subclass 9, and the melody rule treats it
    // like a vowel: its mismatch costs 3 and forbids the unit, where that of m costs 1.
    TestPho vowel{"a", 2, 0, 1}, consonant{"m", 1, 2, 3}, syllabic{"n=", 1, 9, 4};
    struct Sides {
        const PhoItem *left, *right;
    };
    struct Case {
        const char *what;
        Sides phos;
        bool leftIsStop;
        // Runs on a new entry, so the record values it does not touch stay unknown.
        std::function<void(EnUnitFeature &, EnUnitFeature &, EnEntry &)> setup;
        int junction, foot, melody, brk, context, forbidFoot, forbidMelody;
    };
    const Sides vv{&vowel, &vowel}, cv{&consonant, &vowel}, sc{&syllabic, &consonant};
    const Case cases[] = {
        {"nothing set", vv, false, [](auto &, auto &, auto &) {}, 0, 0, 0, 0, 0, 0, 0},
        {"target junction only", cv, false,
         [](auto &l, auto &r, auto &) { l.positionClass = 1, r.positionClass = 7; }, 2, 0, 0, 0, 0,
         0, 0},
        {"target junction, t on the left, right context 6", cv, true,
         [](auto &l, auto &r, auto &e) {
             // 6 is 2 for a junction on one side alone, 2 for the stop on the left and 2 for the
             // right context 6. The entry has the same context 6, so the context cost stays 0.
             l.positionClass = 2, r.positionClass = 4, r.contextClass = 6;
             e.pair(e.o.contextClass, -1, 6);
         },
         6, 0, 0, 0, 0, 0, 0},
        {"unit junction only, unit right context 6", cv, false,
         [](auto &, auto &, auto &e) {
             // Here the unit has the junction, so its own right context counts: 2 + 2 = 4 without
             // a stop. The same 6 also differs from the target's class, which gives the 1 under
             // context.
             e.pair(e.o.positionClass, 2, 5);
             e.pair(e.o.contextClass, -1, 6);
         },
         4, 0, 0, 0, 1, 0, 0},
        {"both have a junction", cv, true,
         [](auto &l, auto &r, auto &e) {
             // The position pairs differ, but both are junctions, so neither the difference nor
             // the stop on the left costs anything.
             l.positionClass = 1, r.positionClass = 5;
             e.pair(e.o.positionClass, 2, 7);
         },
         0, 0, 0, 0, 0, 0, 0},
        {"foot 5 against 8 costs nothing", vv, false,
         [](auto &l, auto &r, auto &e) {
             l.footValue = 5, r.footValue = 8;
             e.pair(e.o.footValue, 8, 5);
         },
         0, 0, 0, 0, 0, 0, 0},
        {"nuclear foot against none", cv, false,
         [](auto &l, auto &r, auto &e) {
             // The consonant on the left counts 1 and the vowel on the right 3. It is the vowel's
             // mismatch that forbids the unit.
             l.footValue = 5, r.footValue = 2;
             e.pair(e.o.footValue, 2, 8);
         },
         0, 1 + 3, 0, 0, 0, 1, 0},
        {"consonant foot mismatch does not forbid", cv, false,
         [](auto &l, auto &, auto &e) {
             l.footValue = 8;
             e.pair(e.o.footValue, 0, -1);
         },
         0, 1, 0, 0, 0, 0, 0},
        {"melody differs at a target position 5", sc, false,
         [](auto &l, auto &r, auto &e) {
             l.positionClass = 5, l.melodyClass = 2, r.positionClass = 5, r.melodyClass = 1;
             e.pair(e.o.positionClass, 5, 5);
             e.pair(e.o.melodyClass, 1, 1);
         },
         0, 0, 3, 0, 0, 0, 1},
        {"melody differs at a unit position 5 only", vv, false,
         [](auto &l, auto &r, auto &e) {
             // Melody differs on both sides, but the left has position 0 in target and unit and is
             // free. On the right the unit's position 5 is enough for the 3.
             l.positionClass = 0, l.melodyClass = 2, r.positionClass = 0, r.melodyClass = 2;
             e.pair(e.o.positionClass, 0, 5);
             e.pair(e.o.melodyClass, 1, 1);
         },
         0, 0, 3, 0, 0, 0, 1},
        {"consonant melody mismatch", cv, false,
         [](auto &l, auto &, auto &e) {
             l.positionClass = 5, l.melodyClass = 2;
             e.pair(e.o.positionClass, 5, -1);
             e.pair(e.o.melodyClass, 1, -1);
         },
         0, 0, 1, 0, 0, 0, 0},
        {"break differences of vowels", cv, false,
         [](auto &l, auto &r, auto &e) {
             // The difference on the left belongs to a consonant and is ignored. The vowel on the
             // right pays 3 per step: 2 * 3 = 6.
             l.breakValue = 3, r.breakValue = 0;
             e.pair(e.o.breakValue, 0, 2);
         },
         0, 0, 0, 6, 0, 0, 0},
        {"context 1 counts on the left only", cv, false,
         [](auto &l, auto &r, auto &e) {
             l.contextClass = 1, r.contextClass = 1;
             e.pair(e.o.contextClass, 0, 0);
         },
         0, 0, 0, 0, 1, 0, 0},
        {"context 12 against 6", cv, false,
         [](auto &l, auto &r, auto &e) {
             l.contextClass = 12, r.contextClass = 0;
             e.pair(e.o.contextClass, 6, 0);
         },
         0, 0, 0, 0, 2, 0, 0},
        {"combined 198 against 6 and 214 against 13", vv, false,
         [](auto &l, auto &r, auto &e) {
             // As signed bytes 198 and 214 are both negative, yet they must not be taken for the
             // unknown value -1.
             l.contextClass = static_cast<int8_t>(198), r.contextClass = 13;
             e.pair(e.o.contextClass, 6, 214);
         },
         // left: 6 listed (m = 1), then (6 != 6) + (6 != 12); right: 13 listed, then
         // (13 != 13) + (13 != 6)
         0, 0, 0, 0, 2 + 2, 0, 0},
        {"equal combined classes still count their comparisons", vv, false,
         [](auto &l, auto &r, auto &e) {
             l.contextClass = static_cast<int8_t>(214), r.contextClass = 14;
             e.pair(e.o.contextClass, 214, 14);
         },
         // 214 against 214: (214 != 13) + (214 != 6) on each test of a and b
         0, 0, 0, 0, 4, 0, 0},
    };
    for (const EnLayoutOffsets *o : {&EN_LEGACY_OFFSETS, &EN_SNF_OFFSETS})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (o == &EN_SNF_OFFSETS ? " (SNF)" : ""));
            EnUnitFeature l(c.phos.left), r(c.phos.right);
            EnEntry e(*o);
            c.setup(l, r, e);
            const uint8_t *rec = e.record();
            EXPECT_EQ(en_rules::junctionCost(l, r, rec, *o, c.leftIsStop), c.junction);
            EXPECT_EQ(en_rules::footCost(l, r, rec, *o), c.foot);
            EXPECT_EQ(en_rules::melodyCost(l, r, rec, *o), c.melody);
            EXPECT_EQ(en_rules::breakCost(l, r, rec, *o), c.brk);
            EXPECT_EQ(en_rules::contextClassCost(l, r, rec, *o), c.context);
            EXPECT_EQ(en_rules::forbidFoot(l, r, rec, *o), c.forbidFoot);
            EXPECT_EQ(en_rules::forbidMelody(l, r, rec, *o), c.forbidMelody);
        }
}

class EnglishCostFunction : public ::testing::Test {
protected:
    EnglishCostFunction() {
        // The order of adding fixes each index, and the tables below rely on it: m is 8 here and 5
        // in bare. Names other than a and i get class 1, even the silence.
        for (const char *name : {"#", "a", "n", "ng", "h", "t", "d", "i", "m"})
            voice.add(name, name[0] == 'a' || name[0] == 'i' ? 2 : 1, 0, 0);
        for (const char *name : {"#", "a", "h", "t", "i", "m"})
            bare.add(name, name[0] == 'a' || name[0] == 'i' ? 2 : 1, 0, 0);
        // Powers of ten keep the sub-costs apart: each one below 10 fills its own decimal digit of
        // the weighted sum.
        weights.coefPS = 1;
        weights.coefPA = 10;
        weights.coefTM = 100;
        weights.coefAL = 1000;
        weights.coefAD = 10000;
    }
    // The index comes from the list passed in, so it has a meaning for that voice alone. The name
    // must be in the list, because the pointer is used at once.
    TestPho pho(const PhonemeList &list, const char *name) {
        const Phoneme *p = list.getPhoneme(name);
        return TestPho(name, p->phonemeClass, p->subclass, p->index);
    }
    CostWeights weights;
    PhonemeList voice, bare;
};

// In the plain test one matching neighbour, on either side, gives 0. Two rules come before it:
// ahead of a nasal, or with a nasal recorded there, a vowel on the right needs the next and the
// recorded phoneme to agree, and h before a vowel needs that very vowel. The rows for them give 1
// although m matches on the left.
TEST_F(EnglishCostFunction, NeighbourTestTable) {
    EnCostFunction cost(&weights, &voice);
    EnCostFunction withoutNasals(&weights, &bare);
    struct Case {
        const char *what;
        const char *prev, *left, *right, *next; // "" for none
        int recordedLeft, recordedRight;        // voice indices, -1 none
        // 0 is a match and 1 a mismatch. -1 in the second value skips the check for the bare
        // voice.
        int expected, expectedWithoutNasals;
    };
    // voice: # 0, a 1, n 2, ng 3, h 4, t 5, d 6, i 7, m 8
    const Case cases[] = {
        {"next matches the recorded right", "", "m", "a", "n", -1, 2, 0, -1},
        {"prev matches the recorded left", "m", "m", "a", "", 8, -1, 0, -1},
        {"neither matches", "m", "m", "a", "i", 1, 1, 1, -1},
        {"next n, recorded right not n", "m", "m", "a", "n", 8, 7, 1, -1},
        {"recorded right ng, next not ng", "m", "m", "a", "i", 8, 3, 1, -1},
        {"after a consonant the nasal rule is off", "m", "a", "m", "n", 8, 7, 0, -1},
        {"h before a vowel needs the recorded vowel", "m", "a", "h", "i", 8, 1, 1, 1},
        {"h before its recorded vowel", "m", "a", "h", "i", 8, 7, 0, 0},
        {"a negative recorded neighbour never matches", "", "m", "a", "", -1, -1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const PhonemeList *list : {&voice, &bare}) {
            auto make = [&](const char *name) -> std::unique_ptr<TestPho> {
                if (!*name)
                    return nullptr;
                const Phoneme *p = list->getPhoneme(name);
                // Phonemes the bare voice lacks keep the index of the full voice.
                const Phoneme *q = p ? p : voice.getPhoneme(name);
                // Adding 100 keeps a phoneme that bare lacks clear of bare's own indices 0 to 5:
                // n, which is 2 in voice, becomes 102.
                return std::make_unique<TestPho>(name, q->phonemeClass, q->subclass,
                                                 p ? p->index : 100 + q->index);
            };
            auto prev = make(c.prev), left = make(c.left), right = make(c.right),
                 next = make(c.next);
            // The rows give recorded neighbours as voice indices, translated here by name: 8 is m
            // and becomes 5 for bare, 2 is n and becomes 102. Negative values pass unchanged so
            // that they stay unknown.
            auto toList = [&](int index) {
                if (index < 0 || list == &voice)
                    return index;
                const Phoneme *p = list->getPhoneme(voice.getPhonemeByIndex(index)->name.c_str());
                return p ? p->index : 100 + index;
            };
            EnEntry e(EN_LEGACY_OFFSETS);
            e.pair(EN_LEGACY_OFFSETS.contextPhoneme, toList(c.recordedLeft),
                   toList(c.recordedRight));
            EnUnitFeature lf(left.get()), rf(right.get());
            // Holds plain pointers, so the four phonemes and both features must live until the
            // checks below are done.
            DiphoneContext d{prev.get(), left.get(), right.get(), next.get(), &lf, &rf};
            if (list == &voice) {
                EXPECT_EQ(cost.neighbourMismatch(d, e.data()), c.expected);
            } else if (c.expectedWithoutNasals >= 0) {
                EXPECT_EQ(withoutNasals.neighbourMismatch(d, e.data()), c.expectedWithoutNasals);
            }
        }
    }
    // Without "n" and "ng" in the voice, rule 1 never fires: only the plain neighbour test.
    TestPho m = pho(bare, "m"), a = pho(bare, "a"), i = pho(bare, "i");
    EnUnitFeature lf(&m), rf(&a);
    EnEntry e(EN_LEGACY_OFFSETS);
    e.pair(EN_LEGACY_OFFSETS.contextPhoneme, m.index, -1);
    DiphoneContext d{&m, &m, &a, &i, &lf, &rf};
    EXPECT_EQ(withoutNasals.neighbourMismatch(d, e.data()), 0);
}

TEST_F(EnglishCostFunction, WeightedContextFilterAndJoinData) {
    EnCostFunction cost(&weights, &voice);
    EnCostFunctionSnf snf(&weights, &voice);
    // With the record starting at byte 8, the legacy record has 20 bytes and the SNF one 28.
    EXPECT_EQ(cost.entryStride(), 28);
    EXPECT_EQ(snf.entryStride(), 36);
    TestPho t = pho(voice, "t"), a = pho(voice, "a"), m = pho(voice, "m");
    for (const EnCostRules *f :
         {static_cast<const EnCostRules *>(&cost), static_cast<const EnCostRules *>(&snf)}) {
        const EnLayoutOffsets &o = f == &cost ? EN_LEGACY_OFFSETS : EN_SNF_OFFSETS;
        SCOPED_TRACE(f == &cost ? "legacy" : "SNF");
        EnUnitFeatureSnf l(&t), r(&a);
        l.positionClass = 1, r.positionClass = 5; // a target junction after "t": 4
        r.footValue = 8;                          // unit foot 0: 3, forbidden
        r.melodyClass = 2;                        // unit melody 1 at position 5: 3, forbidden
        r.breakValue = 2;                         // unit break 1: 3
        r.contextClass = 3;                       // unit 0: 1
        // The left target now equals the left unit values set below, so apart from the junction
        // each cost comes from the vowel on the right.
        l.contextClass = 0, l.melodyClass = 0, l.breakValue = 0, l.footValue = 0;
        EnEntry e(o);
        e.pair(o.positionClass, 0, 5);
        e.pair(o.footValue, 0, 0);
        e.pair(o.melodyClass, 0, 1);
        e.pair(o.breakValue, 0, 1);
        e.pair(o.contextClass, 0, 0);
        e.pair(o.contextPhoneme, m.index, -1);
        e.pair(o.leftJoin, 0, 0);
        DiphoneContext d{&m, &t, &a, nullptr, &l, &r};
        // The sum is 13334, one digit for each sub-cost.
        EXPECT_EQ(f->weightedCost(d, e.data()), 4 * 1 + 3 * 10 + 3 * 100 + 3 * 1000 + 1 * 10000);
        // position, melody, break, foot and context differ; prev matches the recorded left.
        EXPECT_EQ(f->contextCost(d, e.data()), 5);
        // With both recorded neighbours unknown nothing can match, so the neighbour test adds its
        // 5 to the five features that differ.
        e.pair(o.contextPhoneme, -1, -1);
        EXPECT_EQ(f->contextCost(d, e.data()), 5 + 5);
        // One for the foot and one for the melody of the right vowel. The neighbour mismatch made
        // just above does not enter the filter.
        EXPECT_EQ(f->filterCost(d, e.data()), 2);
        // The SNF chain adds the meta value check: 100 for an uncuttable side that differs.
        e.record()[o.leftJoin] = 0x80;
        EXPECT_EQ(f->filterCost(d, e.data()), f == &snf ? 102 : 2);

        struct Join {
            int emphasis, leftDuration, leftByte, rightDuration, rightByte, leftCost, rightCost;
        };
        // A short duration costs 5, as 9 and 0 do and 40 does not. Emphasis takes off 3 per step,
        // so the last row has 5 - 6 = -1 on the left. Its right side keeps the full 5: the join
        // byte there is 0 and the emphasis does not count.
        const Join joins[] = {
            {0, 9, 8, 40, 8, 5, 0},
            {-1, 40, 8, 40, 0x88, 3, 3},
            {1, 40, 8, 40, 8, -3, -3},
            {2, 9, 100, 0, 0, 5 - 6, 5},
        };
        for (const Join &j : joins) {
            EnEntry je(o);
            // Durations are 16-bit values with the low byte first, at 0 for the left half and at 2
            // for the right. The table stays below 256, so the high bytes are 0.
            je.record()[0] = static_cast<uint8_t>(j.leftDuration);
            je.record()[1] = 0;
            je.record()[2] = static_cast<uint8_t>(j.rightDuration);
            je.record()[3] = 0;
            je.pair(o.leftJoin, j.leftByte, j.rightByte);
            // The emphasis is set on the left feature alone, yet both join costs follow it.
            l.emphasis = static_cast<int16_t>(j.emphasis);
            UnitCandidate u;
            u.entry = je.data();
            f->setJoinData(d, u);
            EXPECT_EQ(u.leftJoinClass, j.leftByte);
            EXPECT_EQ(u.rightJoinClass, j.rightByte);
            EXPECT_EQ(u.leftJoinCost, j.leftCost) << j.emphasis;
            EXPECT_EQ(u.rightJoinCost, j.rightCost) << j.emphasis;
        }
    }
}

TEST(EnglishCostModel, Language44GivesTheEnglishClassesForBothCountries) {
    CostWeights weights;
    // A voice that lacks ng must still give a working model.
    PhonemeList noNg;
    for (const char *name : {"#", "a", "n", "t"})
        noNg.add(name, 1, 0, 0);
    for (const char *tag : {"en-GB", "en-US"}) {
        SCOPED_TRACE(tag);
        LanguageTag language;
        language.parse(tag);
        CostModel model;
        // ASSERT ends the test on failure, because the lines after it read through the model's
        // pointers.
        ASSERT_EQ(createCostModel(DICO_SPC, language, nullptr, &weights, &noNg, model),
                  COST_MODEL_OK);
        EXPECT_NE(dynamic_cast<EnCostFunction *>(model.costFunction.get()), nullptr);
        EXPECT_NE(dynamic_cast<EnFeatureExtractor *>(model.extractor.get()), nullptr);
        EXPECT_EQ(model.costFunction->entryStride(), 28);
        TestPho a{"a", 2};
        auto feature = model.extractor->createUnitFeature(&a);
        EXPECT_NE(dynamic_cast<EnUnitFeature *>(feature.get()), nullptr);
        // An EnUnitFeatureSnf would pass the cast above as well, so this one is needed to prove
        // the plain class.
        EXPECT_EQ(dynamic_cast<EnUnitFeatureSnf *>(feature.get()), nullptr);

        // Fills the same model again, so the SNF objects have to replace the legacy ones.
        ASSERT_EQ(createCostModel(DICO_SNF, language, nullptr, &weights, &noNg, model),
                  COST_MODEL_OK);
        EXPECT_NE(dynamic_cast<EnCostFunctionSnf *>(model.costFunction.get()), nullptr);
        EXPECT_NE(dynamic_cast<EnFeatureExtractorSnf *>(model.extractor.get()), nullptr);
        EXPECT_EQ(model.costFunction->entryStride(), 36);
        feature = model.extractor->createUnitFeature(&a);
        EXPECT_NE(dynamic_cast<EnUnitFeatureSnf *>(feature.get()), nullptr);

        // The language is supported here, so the refusal must name the dictionary type.
        EXPECT_EQ(createCostModel(DICO_TYPE_NONE, language, nullptr, &weights, &noNg, model),
                  COST_MODEL_TYPE);
    }
    // Russian has no cost classes.
    LanguageTag russian;
    russian.parse("ru-RU");
    CostModel model;
    EXPECT_EQ(createCostModel(DICO_SPC, russian, nullptr, &weights, &noNg, model),
              COST_MODEL_LANGUAGE);
}

} // namespace
