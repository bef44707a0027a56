// The Japanese cost model on hand-made unit entries of both record layouts and a synthetic item
// stream (the system has no Japanese text modules): one table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/select/ja_cost_model.h"
#include "support/cost_model_fixtures.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

// The cases are first collected as callables and run together near the end, so whatever a row
// captures by reference has to live until runTable returns.
TEST(JapaneseModel, Table) {
    // The index of a phoneme is its place in the order of these calls: cl is 3, s is 4, z is 5 and
    // t is 6. The second list repeats the first seven places so that the same indices fit both.
    PhonemeList voice;
    voice.add("_", 0, 15, 0);
    voice.add("k", 1, 0, 0);
    voice.add("a", 2, 0, 0);
    voice.add("cl", 1, 3, 0);
    voice.add("s", 1, 2, 0);
    voice.add("z", 1, 2, 0);
    voice.add("t", 1, 0, 0);
    voice.add("o", 2, 0, 0);
    voice.add("m", 1, 1, 0);
    voice.add("i", 2, 0, 0);
    PhonemeList noClosure;
    noClosure.add("_", 0, 15, 0);
    noClosure.add("k", 1, 0, 0);
    noClosure.add("a", 2, 0, 0);
    noClosure.add("x", 1, 3, 0); // at the index "cl" has in the other voice
    noClosure.add("s", 1, 2, 0);
    noClosure.add("z", 1, 2, 0);
    noClosure.add("t", 1, 0, 0);
    // Indices are looked up in the full voice even for rows that use the other list, since that
    // one has no cl to find.
    auto index = [&](const char *name) { return voice.getPhonemeIndex(name); };
    JaFeatureExtractor x(nullptr);

    // The diphone a + cl before the phoneme named next; the unit recorded before recorded.
    auto closure = [&](int type, const PhonemeList *list, const char *next, const char *recorded) {
        // Record offset of the recorded neighbour pair, which differs between the two layouts.
        const int neighbour = type == DICO_SNF ? 20 : 12;
        // The list handed to the scene is what the closure rule can search for cl; the phonemes
        // below are the same whichever list is used.
        Scene s("ja-JP", type, neighbour, list);
        s.left.label.set("a");
        s.left.phonemeClass = 2;
        s.left.index = static_cast<int16_t>(index("a"));
        s.right.label.set("cl");
        s.right.phonemeClass = 1;
        s.right.index = static_cast<int16_t>(index("cl"));
        // The neighbour gets class 1 and subclass 2 whatever its name, even for t, so the rows
        // differ in its label and index alone. Without a next phoneme the index is -1 and the
        // object stays unused.
        TestPho after{next ? next : "", 1, 2, next ? index(next) : -1};
        // The scene borrows this local object, so the scene must not be used after the lambda
        // returns.
        s.next = next ? &after : nullptr;
        // The right half holds the index of the phoneme that followed the unit in its recording,
        // or -1 if none is known.
        s.entry.pair(neighbour, -1, recorded ? index(recorded) : -1);
        // The downcast relies on the scene having built a Japanese cost function from its language
        // tag.
        const auto &costs = static_cast<const JaCostRules &>(s.costs());
        // The closure cost enters the weighted cost unweighted.
        EXPECT_EQ(s.weighted(), costs.closureCost(s.context(), s.entry.data()));
        return costs.closureCost(s.context(), s.entry.data());
    };
    // A diphone consonant + vowel whose left or right value pair is set on one record feature.
    struct Side {
        bool right;
        bool vowel;
    };
    // Returns the weighted cost and the filter cost as one number. The break weight of 100 keeps
    // them apart: 201 means a cost of 2 and one failed check.
    auto breaks = [](int type, Side side, int target, int unit) {
        Scene s("ja", type, type == DICO_SNF ? 20 : 12);
        const JaLayoutOffsets &o = type == DICO_SNF ? JA_SNF_OFFSETS : JA_LEGACY_OFFSETS;
        // The chosen side decides which phoneme, which target and which half of the pair are set,
        // so one helper serves both sides.
        TestPho &pho = side.right ? s.right : s.left;
        pho.phonemeClass = side.vowel ? 2 : 1;
        (side.right ? s.r() : s.l()).breakValue = static_cast<int16_t>(target);
        // The side that is not under test gets a recorded 0, which adds nothing in these rows.
        s.entry.pair(o.breakValue, side.right ? 0 : unit, side.right ? unit : 0);
        // breakCost (weight 100) and forbidBreak.
        return s.weighted() + s.filter();
    };
    // Works like breaks but returns the weighted cost alone, so the position rows say nothing
    // about the filter.
    auto positions = [](int type, Side side, int target, int unit) {
        Scene s("ja", type, type == DICO_SNF ? 20 : 12);
        const JaLayoutOffsets &o = type == DICO_SNF ? JA_SNF_OFFSETS : JA_LEGACY_OFFSETS;
        TestPho &pho = side.right ? s.right : s.left;
        pho.phonemeClass = side.vowel ? 2 : 1;
        (side.right ? s.r() : s.l()).positionClass = static_cast<int8_t>(target);
        s.entry.pair(o.positionClass, side.right ? 0 : unit, side.right ? unit : 0);
        return s.weighted();
    };
    const Side leftVowel{false, true}, rightVowel{true, true}, rightConsonant{true, false};

    std::vector<Row> rows = {
        {"melody 0 outside the last word", [&] { return x.computeMelodyClass(0, 0, true, false); },
         1},
        {"melody 0 in the last word", [&] { return x.computeMelodyClass(0, 0, true, true); }, 1},
        {"melody 1", [&] { return x.computeMelodyClass(1, 0, true, false); }, 2},
        {"melody 5 in the last word", [&] { return x.computeMelodyClass(5, 0, true, true); }, 1},
        {"melody 5 elsewhere", [&] { return x.computeMelodyClass(5, 0, true, false); }, 0},
        {"no MEL elsewhere", [&] { return x.computeMelodyClass(-1, 0, true, false); }, 0},
        {"no context class",
         [&] {
             // A consonant before a vowel is asked for its context class, and the expected answer
             // is 0.
             GroupTargets g;
             TestPho k{"k", 1, 0, 1}, a{"a", 2, 0, 2};
             g.reset(2);
             g.phoneme[0] = &k, g.phoneme[1] = &a;
             return x.computeContextClass(g, 0);
         },
         0},
        {"syllable, foot and context classes are not kept",
         [&] {
             TestPho a{"a", 2, 0, 2};
             // A new feature holds -1 in all three fields. Had one of the calls below stored its
             // 4, the sum would be 2 and not -3.
             JaUnitFeature f(&a);
             // setFeature takes the address of the value, so the variable must have the width of
             // the feature: one byte for the classes, two for the foot value.
             const int8_t byte = 4;
             const int16_t word = 4;
             f.setFeature(TARGET_SYLLABLE_CLASS, &byte);
             f.setFeature(TARGET_CONTEXT_CLASS, &byte);
             f.setFeature(TARGET_FOOT_VALUE, &word);
             return f.syllableClass + f.contextClass + f.footValue;
         },
         -3},
    };
    // The rows built here run after the loop has ended, so each lambda takes its own copy of type.
    for (int type : {DICO_SPC, DICO_SNF}) {
        // The closure costs 3 when just one of the two following phonemes, the wanted and the
        // recorded one, is a fricative. Here s is wanted and t was recorded.
        rows.push_back({"cl before s, unit recorded before a non-fricative",
                        [&, type] { return closure(type, &voice, "s", "t"); }, 3});
        // s and z are both fricatives, so the cost is 0 although the phonemes differ.
        rows.push_back({"cl before s, unit recorded before z",
                        [&, type] { return closure(type, &voice, "s", "z"); }, 0});
        rows.push_back({"cl before t, unit recorded before s",
                        [&, type] { return closure(type, &voice, "t", "s"); }, 3});
        rows.push_back({"cl before t, unit recorded before k",
                        [&, type] { return closure(type, &voice, "t", "k"); }, 0});
        // An unknown recorded neighbour counts as no fricative, so wanting s still costs 3.
        rows.push_back({"cl before s, no recorded neighbour",
                        [&, type] { return closure(type, &voice, "s", nullptr); }, 3});
        // With no phoneme after cl there is nothing to compare, and the recorded s does not
        // matter.
        rows.push_back(
            {"cl ending the group", [&, type] { return closure(type, &voice, nullptr, "s"); }, 0});
        // Index 3 is called x in this list, so the rule finds no cl. The same neighbours cost 3 in
        // the full voice.
        rows.push_back(
            {"a voice without cl", [&, type] { return closure(type, &noClosure, "s", "t"); }, 0});
        // A difference of 1 counts double on a left vowel: 2 at weight 100, plus one failed check.
        rows.push_back({"break 1 against 2 on a left vowel",
                        [=] { return breaks(type, leftVowel, 1, 2); }, 200 + 1});
        // Swapping target and recorded value changes nothing on the left vowel.
        rows.push_back({"break 2 against 1 on a left vowel",
                        [=] { return breaks(type, leftVowel, 2, 1); }, 200 + 1});
        // The same difference counts once on the right side, so it gives 101 where the left vowel
        // gives 201.
        rows.push_back({"break 1 against 2 on a right vowel",
                        [=] { return breaks(type, rightVowel, 1, 2); }, 100 + 1});
        // No break against 3 costs 4 on a right vowel, more than the plain difference.
        rows.push_back({"break 0 against 3 on a vowel",
                        [=] { return breaks(type, rightVowel, 0, 3); }, 400 + 1});
        // A consonant pays for the difference but passes the check, so no 1 is added.
        rows.push_back({"break 1 against 2 on a consonant",
                        [=] { return breaks(type, rightConsonant, 1, 2); }, 100});
        rows.push_back({"equal breaks", [=] { return breaks(type, rightVowel, 2, 2); }, 0});
        // Position 5 against 1 costs a vowel 3 and a consonant nothing, whereas 6 against 0 in a
        // later row costs even a consonant 2.
        rows.push_back({"position 5 against 1 on a vowel",
                        [=] { return positions(type, rightVowel, 5, 1); }, 3});
        rows.push_back({"position 5 against 1 on a consonant",
                        [=] { return positions(type, rightConsonant, 5, 1); }, 0});
        rows.push_back({"position 6 against 0 on a consonant",
                        [=] { return positions(type, rightConsonant, 6, 0); }, 2});
        rows.push_back({"position 5 against 6 on a vowel",
                        [=] { return positions(type, leftVowel, 5, 6); }, 5});
        // Three results are packed into one number: 33 is melody 3 at weight 10 plus position 3,
        // followed by a digit for the two failed checks and one for the context cost, so 3323 is
        // expected. The last two must stay below 10 to be told apart.
        rows.push_back({"melody and position of a final vowel",
                        [=] {
                            Scene s("ja", type, type == DICO_SNF ? 20 : 12);
                            const JaLayoutOffsets &o =
                                type == DICO_SNF ? JA_SNF_OFFSETS : JA_LEGACY_OFFSETS;
                            s.r().positionClass = 5;
                            s.r().melodyClass = 2;
                            s.entry.pair(o.positionClass, 0, 1);
                            // melodyCost 3 (weight 10) and positionCost 3; both checks fail;
                            // both pairs differ in the context cost, with the neighbour test.
                            return s.weighted() * 100 + s.filter() * 10 + s.contextCost();
                        },
                        33 * 100 + 2 * 10 + 3});
    }
    // The predicate recognises the SNF class by a cast that gives null for another class. The rows
    // are taken by non-const reference so that they can be moved into the table.
    for (Row &row : choiceRows("ja", 24, 10, 12, [](const CostFunction &f) {
             return dynamic_cast<const JaCostFunctionSnf *>(&f) != nullptr;
         }))
        rows.push_back(std::move(row));
    // Nothing pushed above has been evaluated before this call.
    runTable(rows);

    // Position, break and melody classes over an item stream of three one-syllable words.
    EXPECT_EQ(describeStream("ja-JP", voice,
                             {"_", "k", "a", "|1", "mel 0", "mot", "s", "o", "|2", "mel 5", "mot",
                              "m", "i", "|3", "mel 1", "mot", "_"}),
              (std::vector<std::string>{" 6  1  1", " 6  1  1", " 2  2  0", " 2  2  0", " 5  3  2",
                                        " 5  3  2"}));
}

} // namespace
