// The Wolof, Fula, Bambara, Hausa and Zarma cost models on hand-made groups, unit entries of both
// record layouts and, for Bambara, a synthetic item stream: one table of cases per model.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "modules/select/wa_cost_model.h"
#include "support/cost_model_fixtures.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

// The syllable byte after the phonemes of one syllable, each with its part code.
int syllableWeight(const FeatureExtractor &x,
                   const std::vector<std::pair<const PhoItem *, int>> &syllable) {
    // The byte starts at -1 and checkPhonemeType updates it in place, so the result depends on the
    // phonemes coming in spoken order. In the tables below, part 1 goes with a consonant before
    // the vowel, 3 with the vowel, and 5 and 6 with the first and second consonant after it.
    int b = -1;
    for (const auto &[pho, part] : syllable)
        x.checkPhonemeType(*pho, part, b);
    return b;
}

// The context class at position at of a group given as phonemes and syllable-in-word numbers.
int contextAt(const FeatureExtractor &x, const std::vector<std::pair<const PhoItem *, int>> &group,
              int at) {
    // The group is reset to its size before the slots are filled. Just the phonemes and the
    // syllable numbers are set, so this helper suits context rules that need nothing else. A
    // syllable number of 0 after a higher one marks the start of a new word.
    GroupTargets g;
    g.reset(static_cast<int>(group.size()));
    for (size_t i = 0; i < group.size(); ++i) {
        g.phoneme[i] = group[i].first;
        g.syllableInWord[i] = group[i].second;
    }
    return x.computeContextClass(g, at);
}

// The cast is unchecked, so the scene must be built for a language whose cost function derives
// from WaCostFunction: Wolof, Bambara, Hausa or Zarma here. Fula rows use the NL_PT_SW offset
// tables instead. Don't hold the reference longer than the scene.
const WaLayoutOffsets &waOffsets(const Scene &s) {
    return static_cast<const WaCostFunction &>(s.costs()).offsets();
}

// Pure rules of the extractor come first, then costs on both record layouts, then the shared rows
// about which cost function is chosen.
TEST(WolofModel, Table) {
    WoFeatureExtractor x(nullptr);
    // The first number is the phoneme class: 0 for the pause, 1 for consonants, 2 for vowels, 4
    // for the polyfiller. The second is the subclass that the context rules look at, which is why
    // m has 1 and n has 5.
    TestPho b{"b", 1, 0, 2}, t{"t", 1, 0, 4}, m{"m", 1, 1, 5}, n{"n", 1, 5, 6}, a{"a", 2, 0, 3},
        aa{"aa", 2, 0, 7}, ai{"ai", 2, 0, 8}, filler{"%", 4, 0, 9}, pause{"_", 0, 15, 0};
    // A row is a name, a callable and the expected number. These callables capture the extractor
    // and phonemes by reference, so they may run only while this function's locals exist.
    std::vector<Row> rows = {
        {"short open syllable",
         [&] {
             // The base case: a short vowel without a coda weighs 2. Codas add one each, giving 3
             // and 4 in the rows below.
             return syllableWeight(x, {{&b, 1}, {&a, 3}});
         },
         2},
        {"double vowel",
         [&] {
             // The same letter written twice makes the vowel long, which lifts the weight from 2
             // to 5.
             return syllableWeight(x, {{&b, 1}, {&aa, 3}});
         },
         5},
        {"double vowel and a coda",
         [&] {
             return syllableWeight(x, {{&b, 1}, {&aa, 3}, {&t, 5}});
         },
         6},
        {"two different letters are short",
         [&] {
             // The name has two letters as well, but they differ, so length alone must not count
             // as a long vowel.
             return syllableWeight(x, {{&b, 1}, {&ai, 3}});
         },
         2},
        {"short vowel and a coda",
         [&] {
             return syllableWeight(x, {{&b, 1}, {&a, 3}, {&t, 5}});
         },
         3},
        {"short vowel and two codas",
         [&] {
             return syllableWeight(x, {{&b, 1}, {&a, 3}, {&t, 5}, {&m, 6}});
         },
         4},
        {"long vowel and two codas",
         [&] {
             // A long vowel stops at 6: one coda takes it from 5 to 6 and the second adds nothing,
             // unlike the short vowel, which goes on to 4.
             return syllableWeight(x, {{&b, 1}, {&aa, 3}, {&t, 5}, {&m, 6}});
         },
         6},
        {"a polyfiller",
         [&] {
             return syllableWeight(x, {{&filler, 3}});
         },
         72},
        {"closed by a polyfiller",
         [&] {
             // The polyfiller overrides what was gathered before it: b and a had brought the byte
             // to 2, yet the result is the same 72 as for a polyfiller alone.
             return syllableWeight(x, {{&b, 1}, {&a, 3}, {&filler, 3}});
         },
         72},
        {"a pause adds nothing",
         [&] {
             // The byte starts at -1 and ends at 1, so a syllable holding nothing but a pause
             // still gets a valid weight, below the 2 of a short open syllable.
             return syllableWeight(x, {{&pause, 1}});
         },
         1},
        {"melody 3 in the last word", [&] { return x.computeMelodyClass(3, 0, true, true); }, 2},
        {"melody 3 elsewhere", [&] { return x.computeMelodyClass(3, 0, true, false); }, 2},
        {"melody 4", [&] { return x.computeMelodyClass(4, 0, true, false); }, 1},
        {"melody 5", [&] { return x.computeMelodyClass(5, 0, true, false); }, 3},
        {"melody 1 in the last word", [&] { return x.computeMelodyClass(1, 0, true, true); }, 3},
        {"melody 2 elsewhere", [&] { return x.computeMelodyClass(2, 0, true, false); }, 0},
        {"no MEL in the last word", [&] { return x.computeMelodyClass(-1, 0, true, true); }, 3},
        {"geminate",
         [&] {
             // Position 1 is the first t; the same phoneme follows with the same syllable number,
             // which gives class 4.
             return contextAt(x, {{&a, 0}, {&t, 0}, {&t, 0}, {&a, 0}}, 1);
         },
         4},
        {"same consonant in the next syllable",
         [&] {
             // Only the syllable number of the second t differs from the row above, and that is
             // enough to lose the class.
             return contextAt(x, {{&a, 0}, {&t, 0}, {&t, 1}, {&a, 1}}, 1);
         },
         0},
        {"word-final subclass-1 consonant",
         [&] {
             // The b after m has syllable number 0, so a new word begins there and m ends its
             // word.
             return contextAt(x, {{&a, 1}, {&m, 1}, {&b, 0}, {&a, 0}}, 1);
         },
         5},
        {"subclass-1 consonant ending the group",
         [&] {
             // With no phoneme after it, m counts as word-final too; the rule must not look past
             // the end of the group.
             return contextAt(x, {{&a, 0}, {&m, 0}}, 1);
         },
         5},
        {"subclass-1 consonant inside its word",
         [&] {
             return contextAt(x, {{&a, 0}, {&m, 1}, {&a, 1}}, 1);
         },
         0},
        {"after a subclass-5 consonant",
         [&] {
             // This m ends its word just as in the class 5 rows, but the n of subclass 5 before it
             // suppresses the class.
             return contextAt(x, {{&a, 1}, {&n, 1}, {&m, 1}, {&b, 0}}, 2);
         },
         0},
        {"vowels have none",
         [&] {
             return contextAt(x, {{&m, 0}, {&a, 0}}, 1);
         },
         0},
    };
    // The same expectations hold for the legacy and the SNF record layout; what differs is where
    // the fields lie in the entry.
    for (int type : {DICO_SPC, DICO_SNF}) {
        // Builds a fresh scene at each call, so changes made by one row can't reach another. The
        // rows below capture by value, because type and scene are gone when runTable calls them
        // after the loop.
        auto scene = [type] { return Scene("wo-SN", type, type == DICO_SNF ? 24 : 16); };
        rows.push_back({"all targets met", [=] { return scene().weighted(); }, 0});
        rows.push_back(
            {"vowel position 5 against 1",
             [=] {
                 // The target wants position 5 and melody 2, while the entry has 1 and 0 on its
                 // right side. The weighted cost is 3 + 3 * 10 = 33. Multiplying by 10 leaves the
                 // last digit for the filter result, so one number, 331, checks both.
                 Scene s = scene();
                 s.r().positionClass = 5;
                 s.r().melodyClass = 2;
                 s.entry.pair(waOffsets(s).positionClass, 0, 1);
                 return s.weighted() * 10 + s.filter();
             },
             (3 + 3 * 10) * 10 + 1}); // the position and melody costs, the position check
        rows.push_back({"vowel break 3 against 0",
                        [=] {
                            // A break of 3 against 0 costs 300, and the failed check adds the last
                            // digit: 3001.
                            Scene s = scene();
                            s.r().breakValue = 3;
                            return s.weighted() * 10 + s.filter();
                        },
                        3 * 100 * 10 + 1});
        rows.push_back({"context class on both sides",
                        [=] {
                            // Each side that differs costs a flat 1000, whether the target is 4 or
                            // 5, so the two sides give 2000 and the row expects 20001.
                            Scene s = scene();
                            s.l().contextClass = 4;
                            s.r().contextClass = 5;
                            return s.weighted() * 10 + s.filter();
                        },
                        2 * 1000 * 10 + 1});
        rows.push_back({"syllable class weighs nothing but counts in the context cost",
                        [=] {
                            // The weighted cost stays 0, so the row shows the context cost alone:
                            // one for the differing syllable class and one that is there without
                            // any feature differing.
                            Scene s = scene();
                            s.r().syllableClass = 5;
                            return s.weighted() * 10 + s.contextCost();
                        },
                        0 + 1 + 1});
        rows.push_back({"context cost of every feature",
                        [=] {
                            // Giving the right side of the entry a 1 in five fields makes five
                            // features differ from the targets. Each adds 1 to the context cost
                            // regardless of its weight, and the constant 1 makes 6.
                            Scene s = scene();
                            const WaLayoutOffsets &o = waOffsets(s);
                            for (int offset : {o.contextClass, o.positionClass, o.syllableClass,
                                               o.breakValue, o.melodyClass})
                                s.entry.pair(offset, 0, 1);
                            return s.contextCost();
                        },
                        5 + 1});
        rows.push_back({"foot values are not kept",
                        [=] {
                            // Goes through setFeature rather than the field, because it is the
                            // setter that drops the foot. The scene's feature starts with foot 0,
                            // so reading 0 means the 5 was not stored.
                            Scene s = scene();
                            const int16_t foot = 5;
                            s.r().setFeature(TARGET_FOOT_VALUE, &foot);
                            return s.r().footValue;
                        },
                        0});
    }
    // The dynamic_cast tells the SNF cost function from the legacy one. The last number, 16,
    // equals the legacy neighbour number given to the scenes above. The rows are moved, as the
    // temporary vector isn't needed again.
    for (Row &row : choiceRows("wo", 28, 14, 16, [](const CostFunction &f) {
             return dynamic_cast<const WoCostFunctionSnf *>(&f) != nullptr;
         }))
        rows.push_back(std::move(row));
    // Has to be the last step: the rows still refer to x and the phonemes, and they are evaluated
    // here.
    runTable(rows);
}

// Fula mixes its sources: the context classes follow the Wolof rules, while the melody class and
// the syllable byte don't. The cost rows center on context differences, which a matching neighbour
// can excuse in the context cost.
TEST(FulaModel, Table) {
    FfFeatureExtractor x(nullptr);
    TestPho b{"b", 1, 0, 2}, t{"t", 1, 0, 4}, m{"m", 1, 1, 5}, a{"a", 2, 0, 3}, aa{"aa", 2, 0, 7};
    // A candidate differing from the targets only in its context classes.
    auto onlyContext = [](Scene &s, int type, bool neighbourMatches) {
        // Fula entries have their own offset tables, one for each layout, so waOffsets would not
        // fit here.
        const NlPtSwLayoutOffsets &o =
            type == DICO_SNF ? NL_PT_SW_SNF_OFFSETS : NL_PT_SW_LEGACY_OFFSETS;
        // The entry gets context classes 4 and 5, which differ from the targets. Position is set
        // to 5 on the right of both target and entry, so it agrees and adds no cost.
        s.entry.pair(o.contextClass, 4, 5);
        s.r().positionClass = 5;
        s.entry.pair(o.positionClass, 0, 5);
        // The scene is made to point at its own member, so this works on the caller's object by
        // reference; copying the scene afterwards would leave next pointing at the old one.
        s.next = &s.after;
        if (neighbourMatches)
            s.entry.pair(o.contextPhoneme, -1, 9);
    };
    // The SNF number lies 8 above the legacy one, the same distance as in the other West African
    // tables.
    auto neighbourOf = [](int type) { return type == DICO_SNF ? 22 : 14; };
    std::vector<Row> rows = {
        {"the shared melody rule: 3 keeps its value",
         [&] { return x.computeMelodyClass(3, 0, true, false); }, 3},
        {"the shared melody rule: 1 outside the last word",
         [&] { return x.computeMelodyClass(1, 0, true, false); }, 0},
        {"the Wolof geminate class",
         [&] {
             return contextAt(x, {{&a, 0}, {&t, 0}, {&t, 0}, {&a, 0}}, 1);
         },
         4},
        {"the Wolof word-final class",
         [&] {
             return contextAt(x, {{&a, 1}, {&m, 1}, {&b, 0}}, 1);
         },
         5},
        {"the framework's syllable byte: no long vowels",
         [&] {
             // The doubled vowel that weighs 5 in Wolof yields 3 here.
             return syllableWeight(x, {{&b, 1}, {&aa, 3}});
         },
         3},
    };
    for (int type : {DICO_SPC, DICO_SNF}) {
        rows.push_back({"only context classes differ: weighted cost",
                        [=] {
                            // Both context classes differ, yet the weighted cost is 0; the
                            // difference shows up in the context cost and the filter instead.
                            Scene s("ff-SN", type, neighbourOf(type));
                            onlyContext(s, type, false);
                            return s.weighted();
                        },
                        0});
        rows.push_back({"only context classes differ: context cost without a neighbour",
                        [=] {
                            // The context cost and the mismatch are both 1, packed as 1 * 10 + 1.
                            Scene s("ff-SN", type, neighbourOf(type));
                            onlyContext(s, type, false);
                            return s.contextCost() * 10 + s.mismatch();
                        },
                        11});
        rows.push_back({"only context classes differ: context cost with a neighbour",
                        [=] {
                            // The scene is the same except for the neighbour pair, and that alone
                            // brings both results to 0.
                            Scene s("ff-SN", type, neighbourOf(type));
                            onlyContext(s, type, true);
                            return s.contextCost() * 10 + s.mismatch();
                        },
                        0});
        rows.push_back({"only context classes differ: the context check still fails",
                        [=] {
                            // The filter judges the classes themselves, so an entry with no
                            // weighted cost can still fail it.
                            Scene s("ff-SN", type, neighbourOf(type));
                            onlyContext(s, type, false);
                            return s.filter();
                        },
                        1});
        rows.push_back({"break values weigh nothing but are checked",
                        [=] {
                            // The weighted part is 0 and the filter gives 1. In Wolof the same
                            // break difference would cost 300.
                            Scene s("ff", type, neighbourOf(type));
                            s.r().breakValue = 3;
                            return s.weighted() * 10 + s.filter();
                        },
                        1});
        rows.push_back({"position and melody weigh",
                        [=] {
                            // Position 5 and melody 2 against an entry left at 0 give 33, the same
                            // sum as in the Wolof row.
                            Scene s("ff", type, neighbourOf(type));
                            s.r().positionClass = 5;
                            s.r().melodyClass = 2;
                            return s.weighted();
                        },
                        3 + 3 * 10});
    }
    for (Row &row : choiceRows("ff", 24, 12, 14, [](const CostFunction &f) {
             return dynamic_cast<const FfCostFunctionSnf *>(&f) != nullptr;
         }))
        rows.push_back(std::move(row));
    runTable(rows);
}

// Bambara, Hausa and Zarma costs: position, melody and the syllable class pair weigh; the foot,
// position and context checks filter; the context cost is the neighbour test.
std::vector<Row> footLanguageCostRows(const char *tag, int legacyNeighbour, bool breakWeighs) {
    // The rows outlive this function, so they capture by value. Of tag that copies just the
    // pointer, so callers should pass a string literal.
    std::vector<Row> rows;
    for (int type : {DICO_SPC, DICO_SNF}) {
        // The SNF layout moves the neighbour number up by 8, for example from 16 to 24 for Bambara
        // and from 18 to 26 for Zarma.
        const int neighbour = legacyNeighbour + (type == DICO_SNF ? 8 : 0);
        rows.push_back({"syllable class differs on one side",
                        [=] {
                            // A single differing side costs 10000, far above the 33 for position
                            // and melody below, so the syllable class dominates the choice.
                            Scene s(tag, type, neighbour);
                            s.r().syllableClass = 5;
                            return s.weighted();
                        },
                        10000});
        rows.push_back({"vowel position 5 against 1",
                        [=] {
                            Scene s(tag, type, neighbour);
                            s.r().positionClass = 5;
                            s.r().melodyClass = 2;
                            s.entry.pair(waOffsets(s).positionClass, 0, 1);
                            return s.weighted() * 10 + s.filter();
                        },
                        (3 + 3 * 10) * 10 + 1});
        rows.push_back({"foot 5 against 0 is only checked",
                        [=] {
                            // The weighted part stays 0 and only the filter digit is set.
                            Scene s(tag, type, neighbour);
                            s.r().footValue = 5;
                            return s.weighted() * 10 + s.filter();
                        },
                        1});
        rows.push_back({"foot 5 against 8 passes",
                        [=] {
                            // The foot check is not a test for equality: 5 against 8 passes, while
                            // 5 against 0 in the row above fails.
                            Scene s(tag, type, neighbour);
                            s.r().footValue = 5;
                            s.entry.pair(waOffsets(s).footValue, 0, 8);
                            return s.filter();
                        },
                        0});
        rows.push_back({"context classes are only checked",
                        [=] {
                            // A left context difference, which costs 1000 in Wolof, leaves the
                            // weight at 0 here and sets only the filter digit.
                            Scene s(tag, type, neighbour);
                            s.l().contextClass = 3;
                            return s.weighted() * 10 + s.filter();
                        },
                        1});
        rows.push_back({"break 3 against 0",
                        [=] {
                            // The one row that depends on breakWeighs: Zarma passes true and pays
                            // 300, Bambara and Hausa pass false and pay nothing.
                            Scene s(tag, type, neighbour);
                            s.r().breakValue = 3;
                            return s.weighted();
                        },
                        breakWeighs ? 300 : 0});
        rows.push_back({"the context cost is the neighbour test",
                        [=] {
                            // Two features differ, but the context cost is still 1 and equal to
                            // the mismatch. A count of differing features, as in Wolof, would be
                            // higher.
                            Scene s(tag, type, neighbour);
                            s.r().syllableClass = 5;
                            s.l().contextClass = 3;
                            return s.contextCost() * 10 + s.mismatch();
                        },
                        11});
    }
    return rows;
}

// Checks the Bambara rules twice: first directly on hand-made groups, then through an item stream,
// where syllables, foot and melody have to be gathered from the markers.
TEST(BambaraModel, Table) {
    BmFeatureExtractor x(nullptr);
    TestPho k{"k", 1, 0, 2}, n{"n", 1, 5, 6}, a{"a", 2, 0, 3}, aa{"aa", 2, 0, 7};
    // Asks for the class of the k right after n. The rows show that the syllable of n decides: 1,
    // the second in its word, gives class 3, and 0 or 2 gives none. Whether k shares that syllable
    // doesn't matter.
    auto afterN = [&](int nSyllable, int kSyllable) {
        return contextAt(x, {{&a, nSyllable}, {&n, nSyllable}, {&k, kSyllable}, {&a, kSyllable}},
                         2);
    };
    std::vector<Row> rows = {
        {"after a subclass-5 consonant in the second syllable", [&] { return afterN(1, 2); }, 3},
        {"the same in one syllable", [&] { return afterN(1, 1); }, 3},
        {"after a subclass-5 consonant in the first syllable", [&] { return afterN(0, 1); }, 0},
        {"after a subclass-5 consonant in the third syllable", [&] { return afterN(2, 3); }, 0},
        {"a vowel after it",
         [&] {
             // Here n is in the syllable that would trigger class 3, so the 0 comes from the
             // phoneme after it being a vowel.
             return contextAt(x, {{&a, 1}, {&n, 1}, {&a, 2}}, 2);
         },
         0},
        {"at the start of the group",
         [&] {
             // Position 0 has no predecessor, so the rule must give 0 without looking before the
             // group.
             return contextAt(x, {{&k, 1}, {&a, 1}}, 0);
         },
         0},
        {"no geminate class",
         [&] {
             return contextAt(x, {{&a, 0}, {&k, 0}, {&k, 0}}, 1);
         },
         0},
        {"melody 1", [&] { return x.computeMelodyClass(1, 0, true, false); }, 2},
        {"melody 2", [&] { return x.computeMelodyClass(2, 0, true, true); }, 1},
        {"melody 3", [&] { return x.computeMelodyClass(3, 0, true, false); }, 3},
        {"melody 4 in the last word", [&] { return x.computeMelodyClass(4, 0, true, true); }, 3},
        {"melody 5 elsewhere", [&] { return x.computeMelodyClass(5, 0, true, false); }, 0},
        {"no MEL elsewhere", [&] { return x.computeMelodyClass(-1, 0, true, false); }, 0},
        {"the long-vowel syllable weight",
         [&] {
             // The long vowel gives 5 and the coda n raises it to 6, as in Wolof.
             return syllableWeight(x, {{&k, 1}, {&aa, 3}, {&n, 5}});
         },
         6},
    };
    for (Row &row : footLanguageCostRows("bm", 16, false))
        rows.push_back(std::move(row));
    for (Row &row : choiceRows("bm", 28, 14, 16, [](const CostFunction &f) {
             return dynamic_cast<const BmCostFunctionSnf *>(&f) != nullptr;
         }))
        rows.push_back(std::move(row));
    runTable(rows);

    // The same rules over an item stream: context, position, syllable, foot and melody classes.
    PhonemeList voice;
    // Holds the phonemes that the streams below use by name; n again has subclass 5 so that it can
    // trigger the context rule.
    voice.add("_", 0, 15, 0);
    voice.add("k", 1, 0, 0);
    voice.add("aa", 2, 0, 0);
    voice.add("a", 2, 0, 0);
    voice.add("n", 1, 5, 0);
    // There is one line for each of the seven phonemes between the pauses. "k aa" weighs 5 and "k
    // a n" weighs 3. "fot 5" follows the second syllable and marks that one alone. The next k
    // comes after an n in the second syllable, so it gets context 3. "mel 1" closes the word and
    // gives melody class 2 to all its phonemes.
    EXPECT_EQ(describeStream("bm-ML", voice,
                             {"_", "k", "aa", "|0", "k", "a", "n", "|0", "fot 5", "k", "a", "|0",
                              "mel 1", "mot", "_"}),
              (std::vector<std::string>{" 0  6  5  0  2", " 0  6  5  0  2", " 0  0  3  5  2",
                                        " 0  0  3  5  2", " 0  0  3  5  2", " 3  5  2  0  2",
                                        " 0  5  2  0  2"}));
    // n in the first syllable: the k after it keeps class 0.
    EXPECT_EQ(
        describeStream("bm-ML", voice, {"_", "a", "n", "|0", "k", "a", "|0", "mel 4", "mot", "_"}),
        (std::vector<std::string>{" 0  6  3  0  3", " 0  6  3  0  3", " 0  5  2  0  3",
                                  " 0  5  2  0  3"}));
}

// Hausa context classes depend on which phonemes meet, so the table pairs consonants that trigger
// a class with near misses and repeats some pairs across a word boundary.
TEST(HausaModel, Table) {
    HaFeatureExtractor x(nullptr);
    // Capital and small letters are separate phonemes: K and k act alike before w, but J and j
    // don't act alike after k.
    TestPho k{"k", 1, 0, 2}, bigK{"K", 1, 0, 3}, g{"g", 1, 0, 4}, f{"f", 1, 0, 5}, t{"t", 1, 0, 6},
        s{"s", 1, 0, 7}, z{"z", 1, 0, 8}, j{"j", 1, 0, 9}, bigJ{"J", 1, 0, 10}, w{"w", 1, 0, 11},
        a{"a", 2, 0, 12}, e{"e", 2, 0, 13}, i{"i", 2, 0, 14}, o{"o", 2, 0, 15};
    // A consonant and its next phoneme in the second syllable of a word (or the next word's
    // first when nextInWord is 0).
    auto before = [&](const PhoItem &c, const PhoItem &next, int nextInWord = 1) {
        // The class is read at index 1, the consonant c. Giving next the number 0 moves it into a
        // new word, which cancels the class even for pairs that match otherwise.
        return contextAt(x, {{&a, 0}, {&c, 1}, {&next, nextInWord}, {&a, nextInWord}}, 1);
    };
    // Class 8 is k or K before w. Class 7 covers k, f or g before j, and s or z before the front
    // vowels i and e. The same consonant twice gives 4.
    std::vector<Row> rows = {
        {"k before w", [&] { return before(k, w); }, 8},
        {"K before w", [&] { return before(bigK, w); }, 8},
        {"f before w", [&] { return before(f, w); }, 0},
        {"k before j", [&] { return before(k, j); }, 7},
        {"f before j", [&] { return before(f, j); }, 7},
        {"g before j", [&] { return before(g, j); }, 7},
        {"t before j", [&] { return before(t, j); }, 0},
        {"k before J is not before j", [&] { return before(k, bigJ); }, 0},
        {"s before i", [&] { return before(s, i); }, 7},
        {"z before e", [&] { return before(z, e); }, 7},
        {"k before i", [&] { return before(k, i); }, 0},
        {"s before o", [&] { return before(s, o); }, 0},
        {"k before the next word's w", [&] { return before(k, w, 0); }, 0},
        {"s before the next word's i", [&] { return before(s, i, 0); }, 0},
        {"geminate", [&] { return before(k, k); }, 4},
        {"geminate at the start of the next word", [&] { return before(k, k, 0); }, 0},
        {"last consonant of the group",
         [&] {
             // With no phoneme after k there is no pair to test, so the class is 0.
             return contextAt(x, {{&a, 0}, {&k, 0}}, 1);
         },
         0},
        {"a after capital J",
         [&] {
             // For the vowel a the rule looks backwards too, and here J counts as well as j,
             // although k before J gets nothing.
             return contextAt(x, {{&bigJ, 0}, {&a, 0}}, 1);
         },
         7},
        {"a after j",
         [&] {
             return contextAt(x, {{&j, 0}, {&a, 0}}, 1);
         },
         7},
        {"a before J in its word",
         [&] {
             // J has syllable number 1, so it continues the word of a and the rule applies
             // forwards, across the syllable border.
             return contextAt(x, {{&a, 0}, {&bigJ, 1}}, 0);
         },
         7},
        {"a before the next word's j",
         [&] {
             // The number 0 puts j at the start of the next word, so a is not affected.
             return contextAt(x, {{&a, 1}, {&j, 0}}, 0);
         },
         0},
        {"a after k",
         [&] {
             return contextAt(x, {{&k, 0}, {&a, 0}}, 1);
         },
         0},
        {"e after J",
         [&] {
             // The neighbour is right but the vowel is not: e after J stays at 0.
             return contextAt(x, {{&bigJ, 0}, {&e, 0}}, 1);
         },
         0},
        {"the Bambara melody table", [&] { return x.computeMelodyClass(3, 0, true, false); }, 3},
    };
    // Hausa shares the Bambara cost rows unchanged, with the same neighbour number and no weight
    // on breaks.
    for (Row &row : footLanguageCostRows("ha", 16, false))
        rows.push_back(std::move(row));
    for (Row &row : choiceRows("ha", 28, 14, 16, [](const CostFunction &cf) {
             return dynamic_cast<const HaCostFunctionSnf *>(&cf) != nullptr;
         }))
        rows.push_back(std::move(row));
    runTable(rows);
}

// Zarma combines the geminate class of Wolof with the class after a subclass-5 consonant known
// from Bambara.
TEST(ZarmaModel, Table) {
    DjeFeatureExtractor x(nullptr);
    TestPho k{"k", 1, 0, 2}, n{"n", 1, 5, 6}, a{"a", 2, 0, 3}, ii{"ii", 2, 0, 7};
    std::vector<Row> rows = {
        {"geminate",
         [&] {
             return contextAt(x, {{&a, 0}, {&k, 0}, {&k, 0}, {&a, 0}}, 1);
         },
         4},
        {"after a subclass-5 consonant in any syllable",
         [&] {
             // The n is in the first syllable, where Bambara would give 0; Zarma doesn't look at
             // the syllable and gives 3.
             return contextAt(x, {{&a, 0}, {&n, 0}, {&k, 1}}, 2);
         },
         3},
        {"after a vowel",
         [&] {
             return contextAt(x, {{&a, 0}, {&k, 1}}, 1);
         },
         0},
        {"a vowel after n",
         [&] {
             // As in Bambara, the class goes to consonants only, so the vowel after n gets none.
             return contextAt(x, {{&n, 0}, {&a, 0}}, 1);
         },
         0},
        {"the Bambara melody table", [&] { return x.computeMelodyClass(1, 0, true, true); }, 2},
        {"the long-vowel syllable weight",
         [&] {
             return syllableWeight(x, {{&k, 1}, {&ii, 3}});
         },
         5},
    };
    // The neighbour number is 18 rather than 16, and true makes the break row expect 300.
    for (Row &row : footLanguageCostRows("dje", 18, true))
        rows.push_back(std::move(row));
    for (Row &row : choiceRows("dje", 28, 16, 18, [](const CostFunction &f) {
             return dynamic_cast<const DjeCostFunctionSnf *>(&f) != nullptr;
         }))
        rows.push_back(std::move(row));
    runTable(rows);
}

// A phoneme class outside 0 to 4 is reported and leaves the syllable byte as it was.
TEST(WestAfricanTargets, UnknownPhonemeTypeIsReported) {
    // The order of these objects matters: the reporter points to the trace, the probe to the
    // reporter and the extractor to the probe, so they are destroyed in reverse. The other tests
    // pass nullptr as owner; here one is needed for the message to reach the trace.
    CaptureTrace trace;
    Reporter root(&trace, 1, nullptr, "TessivaneEngine");
    TargetProbe owner(&root, "ha");
    HaFeatureExtractor x(&owner);
    TestPho b{"b", 1, 0, 2}, a{"a", 2, 0, 3}, odd{"?", 7, 0, 4};
    // b and a bring the byte to 2. The phoneme of class 7 comes in coda position, where a known
    // consonant would have raised it to 3.
    EXPECT_EQ(syllableWeight(x, {{&b, 1}, {&a, 3}, {&odd, 5}}), 2);
    EXPECT_TRUE(trace.contains("Unknown phoneme type"));
}

} // namespace
