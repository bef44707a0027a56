/*
 * Tests the loading of tag and phone mapping rules from binary files, and the choice of a rule for
 * one tag or one place in a phoneme sequence. The loading tests build a file image in memory with
 * MapFileWriter, cut or alter it where needed, write it to a scratch directory and check both the
 * code thrown by load() and the messages caught by the trace. The choice tests load a small rule
 * set the same way and call apply() on a hand-built window of three neighbouring words. Where two
 * rules of a set fit, the earlier one is expected, so reordering a set changes the results.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "map_file_writer.h"
#include "modules/polyglot/tagset.h"
#include "modules/services/tag_map.h"
#include "support/capture_trace.h"
#include "support/test_util.h"
#include "support/zz_language.h"

using namespace tessivane;

namespace {

// Each test makes its own local object of this type, so no trace record or file passes from one
// test to the next. The trace is declared before the reporter because the reporter is built with
// its address.
struct Files {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 1, nullptr, "module"};
    test::ScratchDir dir;
    int serial = 0;

    // The number rises before it is used, giving map1, map2 and so on, so two loads in one test do
    // not overwrite each other's file.
    std::string write(const std::string &bytes) {
        return dir.write("map" + std::to_string(++serial), bytes);
    }
    // Returns the code thrown by load(), or -1 when nothing is thrown, which is why successful
    // loads below expect -1. The path is kept in a local so that c_str() stays valid during the
    // call.
    int loadTags(const std::string &bytes, TagMapRules &rules) {
        std::string path = write(bytes);
        return test::thrownCode([&] { rules.load(path.c_str()); });
    }
    int loadPhones(const std::string &bytes, PhoneMapRules &rules) {
        std::string path = write(bytes);
        return test::thrownCode([&] { rules.load(path.c_str()); });
    }
};

// One rule has empty contexts and the other has both filled, so a reader that loses its place
// after an empty list or a string shows up in the second rule.
const std::vector<TagMapRule> someTagRules = {
    {12, {}, "NCtesm", {}, "A"},
    {13, {"F"}, "VCnn", {"NCtesm", "F"}, "B"},
};

// The first rule has a negative id (-2, stored as byte FE) and a space in its target. The second
// is empty apart from its line number, which a phone map allows.
const std::vector<PhoneMapRule> somePhoneRules = {
    {3, {{{1, 2}, 3}}, {4, -2}, {{{}, 1}}, "x y"},
    {4, {}, {}, {}, ""},
};

// Words of a window: tags and first-sequence ids.
struct Window {
    // The window's slots point into this array, so a Window should not be copied: the copy would
    // still point at the words of the object it came from.
    LangMapWord words[3];
    LangMapWindow window;

    // Fills a slot and hooks it into the window. A further call for the same slot replaces tag,
    // ids and flags together, so word(0, nullptr) also empties the ids. Slots that were not set
    // are expected to be empty, which several tests below depend on.
    Window &word(int slot, const char *tag, std::vector<int32_t> ids = {}, int flags = 0) {
        words[slot].tag = tag;
        // strlen() must not be given a null pointer, so a word without a tag gets length 0.
        words[slot].tagLength = tag ? strlen(tag) : 0;
        words[slot].ids = std::move(ids);
        words[slot].flags = flags;
        window.slots[slot] = &words[slot];
        return *this;
    }
};

} // namespace

// Rules written in both byte orders must be equal once loaded. The files differ in the magic and
// the 32-bit numbers: line number 12 is 0C 00 00 00 in one and 00 00 00 0C in the other. Strings,
// list counts, ids and conditions are made of single bytes and are the same in both.
TEST(MapFiles, SwappedFilesLoadLikeTheirTwins) {
    Files f;
    TagMapRules little(&f.reporter, false), big(&f.reporter, false);
    EXPECT_EQ(f.loadTags(test::MapFileWriter().tagMap(someTagRules), little), -1);
    std::string swapped = test::MapFileWriter(true).tagMap(someTagRules);
    // Makes sure that the second file really is swapped; otherwise the comparison below could pass
    // on two identical files.
    EXPECT_EQ(swapped.substr(0, 4), "PMGT");
    EXPECT_EQ(f.loadTags(swapped, big), -1);
    ASSERT_EQ(big.getRules().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const TagMapRule &a = little.getRules()[i], &b = big.getRules()[i];
        EXPECT_EQ(a.line, b.line);
        EXPECT_EQ(a.left, b.left);
        EXPECT_EQ(a.source, b.source);
        EXPECT_EQ(a.right, b.right);
        EXPECT_EQ(a.target, b.target);
    }
    EXPECT_EQ(big.getRules()[1].right, (std::vector<std::string>{"NCtesm", "F"}));

    PhoneMapRules phones(&f.reporter, false), swappedPhones(&f.reporter, false);
    EXPECT_EQ(f.loadPhones(test::MapFileWriter().phoneMap(somePhoneRules), phones), -1);
    EXPECT_EQ(f.loadPhones(test::MapFileWriter(true).phoneMap(somePhoneRules), swappedPhones), -1);
    ASSERT_EQ(swappedPhones.getRules().size(), 2u);
    const PhoneMapRule &r = swappedPhones.getRules()[0];
    EXPECT_EQ(r.line, 3u);
    // Ids are signed, so byte FE has to come back as -2.
    EXPECT_EQ(r.source, (std::vector<int8_t>{4, -2}));
    ASSERT_EQ(r.left.size(), 1u);
    EXPECT_EQ(r.left[0].ids, (std::vector<int8_t>{1, 2}));
    EXPECT_EQ(r.left[0].condition, 3);
    EXPECT_EQ(r.right[0].condition, 1);
    EXPECT_EQ(r.target, "x y");
    // A phone map accepts an empty target, while DamagedRulesAreRefused shows that a tag map does
    // not.
    EXPECT_EQ(swappedPhones.getRules()[1].target, "");
}

// The same two objects take all the loads of this test, which also shows that a refused file does
// not keep a later one from loading.
TEST(MapFiles, HeaderChecks) {
    Files f;
    TagMapRules tags(&f.reporter, false);
    PhoneMapRules phones(&f.reporter, false);
    std::string good = test::MapFileWriter().tagMap(someTagRules);

    // The message prints the magic as a little-endian number: X, G, M and P are 58, 47, 4d and 50,
    // hence 504d4758.
    EXPECT_EQ(f.loadTags("XGMP" + good.substr(4), tags), ERR_CONFIG);
    EXPECT_TRUE(f.trace.contains("invalid magic value : 504d4758 in tag map file '"))
        << f.trace.texts();
    EXPECT_TRUE(tags.getRules().empty());
    // A PhoneMap magic is not a TagMap one, nor the other way round.
    EXPECT_EQ(f.loadTags(test::MapFileWriter().phoneMap({}), tags), ERR_CONFIG);
    EXPECT_EQ(f.loadPhones(good, phones), ERR_CONFIG);
    EXPECT_TRUE(f.trace.contains("invalid magic value : 504d4754 in phone map file '"));

    // The header is 12 bytes long (magic, version, rule count), so 11 bytes are one short.
    EXPECT_EQ(f.loadTags(good.substr(0, 11), tags), ERR_CONFIG);
    EXPECT_TRUE(f.trace.contains("couldn't read header in file '"));
    // Written in the swapped form to show that the version is put in order before it is checked
    // and printed: taken the wrong way round, 2 would read as 33554432.
    EXPECT_EQ(f.loadTags(test::MapFileWriter(true).tagMap({}, 2), tags), ERR_CONFIG);
    EXPECT_TRUE(f.trace.contains("unexpected version : 2 in file '"));
    // This file does exist and holds the seven bytes of the word, too few for a header. The load
    // after it is the one that names a path with no file.
    EXPECT_EQ(f.loadTags("missing", tags), ERR_CONFIG);
    std::string nowhere = f.dir.path + "/none";
    EXPECT_EQ(test::thrownCode([&] { tags.load(nowhere.c_str()); }), ERR_CONFIG);

    // A count of 0 reads nothing further.
    EXPECT_EQ(f.loadTags(test::MapFileWriter().tagMap({}) + "garbage", tags), -1);
    EXPECT_TRUE(tags.getRules().empty());
}

TEST(MapFiles, DamagedRulesAreRefused) {
    Files f;
    // After the 12 header bytes the rule lies at these offsets, closing zero bytes included: line
    // number 12-15, left count 16, left F 17-18, source 19-23, right count 24, right F 25-26,
    // target 27-28.
    std::string tagFile = test::MapFileWriter().tagMap({{12, {"F"}, "VCnn", {"F"}, "B"}});
    // Cut at every length: each cut names what it broke.
    const char *expected[] = {"couldn't read line number", "couldn't read left context",
                              "couldn't read string", "couldn't read right context",
                              "couldn't read string"};
    // 14 stops inside the line number, 17 before the left string, 20 after the V of the source, 26
    // and 28 just before the closing zero of the right string and of the target. A string cut
    // short within a context is reported as a failure of that context.
    const size_t cuts[] = {14, 17, 20, 26, 28};
    for (size_t i = 0; i < 5; ++i) {
        TagMapRules tags(&f.reporter, false);
        // The rounds share one trace. Without clearing it, the string message from cut 20 would
        // also satisfy the check for cut 28.
        f.trace.clear();
        EXPECT_EQ(f.loadTags(tagFile.substr(0, cuts[i]), tags), ERR_CONFIG) << cuts[i];
        EXPECT_TRUE(f.trace.contains(expected[i])) << cuts[i] << f.trace.texts();
    }
    // These files are complete but hold values that a tag map refuses: an empty source or target,
    // an empty context string, or a string of more than 127 bytes. An empty context string is
    // blamed on its context, whereas one that is too long keeps the string message.
    struct Case {
        std::vector<TagMapRule> rules;
        const char *message;
    } cases[] = {
        {{{1, {}, "", {}, "B"}}, "couldn't read string in file"},
        {{{1, {}, "F", {}, ""}}, "couldn't read string in file"},
        {{{1, {""}, "F", {}, "B"}}, "couldn't read left context in file"},
        {{{1, {}, "F", {""}, "B"}}, "couldn't read right context in file"},
        {{{1, {}, std::string(128, 'N'), {}, "B"}}, "string longer than 127 bytes in file"},
        {{{1, {std::string(200, 'N')}, "F", {}, "B"}}, "string longer than 127 bytes in file"},
    };
    for (const Case &c : cases) {
        TagMapRules tags(&f.reporter, false);
        f.trace.clear();
        EXPECT_EQ(f.loadTags(test::MapFileWriter().tagMap(c.rules), tags), ERR_CONFIG);
        EXPECT_TRUE(f.trace.contains(c.message)) << c.message << f.trace.texts();
    }
    // The other side of the limit: 127 bytes before the closing zero still load, while 128 are
    // refused above.
    TagMapRules longest(&f.reporter, false);
    EXPECT_EQ(f.loadTags(test::MapFileWriter().tagMap({{1, {}, std::string(127, 'N'), {}, "B"}}),
                         longest),
              -1);

    // Conditions 4 and 9 are refused, where 0 to 3 load in the other tests. Of the two cuts, the
    // first keeps one of the three source ids at offsets 18-20, since it ends after 19 bytes; the
    // second has "abc" at 20-22 and loses just the closing zero at 23.
    struct PhoneCase {
        std::string bytes;
        const char *message;
    } phoneCases[] = {
        {test::MapFileWriter().phoneMap({{1, {{{1}, 4}}, {1}, {}, ""}}),
         "couldn't read left context for rule 0 in file"},
        {test::MapFileWriter().phoneMap({{1, {}, {1}, {{{1}, 9}}, ""}}),
         "couldn't read right context for rule 0 in file"},
        {test::MapFileWriter().phoneMap({{1, {}, {1, 2, 3}, {}, "a"}}).substr(0, 19),
         "couldn't read source phonemes for rule 0 in file"},
        {test::MapFileWriter().phoneMap({{1, {}, {1}, {}, "abc"}}).substr(0, 23),
         "couldn't read string in file"},
        {test::MapFileWriter().phoneMap({{1, {}, {1}, {}, std::string(128, 'a')}}),
         "string longer than 127 bytes"},
    };
    for (const PhoneCase &c : phoneCases) {
        PhoneMapRules phones(&f.reporter, false);
        f.trace.clear();
        EXPECT_EQ(f.loadPhones(c.bytes, phones), ERR_CONFIG) << c.message;
        EXPECT_TRUE(f.trace.contains(c.message)) << c.message << f.trace.texts();
    }
    // More rules announced than stored.
    std::string two = test::MapFileWriter().phoneMap({{1, {}, {1}, {}, "a"}});
    // Offset 8 is the low byte of the little-endian rule count. With 2 there and one rule stored,
    // reading fails at the line number of the second rule.
    two[8] = 2;
    PhoneMapRules phones(&f.reporter, false);
    EXPECT_EQ(f.loadPhones(two, phones), ERR_CONFIG);
    EXPECT_TRUE(f.trace.contains("couldn't read line number in file"));
}

// A rule whose context reaches beyond the window still loads, with a warning that it will never
// match. The checks for Rule 1 make sure that a rule which does fit draws no warning.
TEST(MapFiles, ContextsTheWindowCannotOfferAreWarnedAbout) {
    Files f;
    TagMapRules tags(&f.reporter, false);
    // Messages number the rules from 0 by their place in the file, so Rule 0 is the one with line
    // number 1. Two tags on the left are too many here, whereas TagMapChoice, which builds its
    // rules with true, expects such a rule to match.
    EXPECT_EQ(f.loadTags(test::MapFileWriter().tagMap(
                             {{1, {"F", "F"}, "VCnn", {}, "B"}, {2, {"F"}, "F", {"F"}, "C"}}),
                         tags),
              -1);
    EXPECT_TRUE(
        f.trace.contains("Rule 0 (VCnn -> B) requires a larger context than currently available."));
    EXPECT_FALSE(f.trace.contains("Rule 1"));

    PhoneMapRule base{1, {}, {1}, {}, "t"};
    // Left elements are stored from the farthest to the nearest, so the last one of a list touches
    // the source.
    std::vector<std::vector<PhoneMapElement>> lefts = {
        {{{}, 0}, {{}, 0}, {{}, 0}, {{}, 0}}, // more than three
        {{{}, 0}, {{}, 0}, {{}, 1}},          // three, the innermost at a word start
        {{{5}, 0}, {{}, 0}, {{}, 0}},         // three, the outermost with ids
        {{{5}, 0}, {{}, 2}},                  // two: a word start inside, ids beyond it
    };
    for (const auto &left : lefts) {
        PhoneMapRule r = base;
        r.left = left;
        PhoneMapRules phones(&f.reporter, false);
        f.trace.clear();
        EXPECT_EQ(f.loadPhones(test::MapFileWriter().phoneMap({r}), phones), -1);
        EXPECT_TRUE(f.trace.contains("Rule 0 (-> t) requires a larger context than currently "
                                     "available. It will never match"));
    }
    PhoneMapRule right = base;
    // The first element is used up at the edge of the current word and the second on the next
    // word, as in RightContextConditions, so the third would need yet another word.
    right.right = {{{}, 3}, {{}, 3}, {{}, 3}};
    PhoneMapRule fine = base;
    // Two left elements fit when the farther one asks for no ids, even with the nearer one at a
    // word start.
    fine.left = {{{}, 0}, {{5}, 3}};
    PhoneMapRules phones(&f.reporter, false);
    f.trace.clear();
    EXPECT_EQ(f.loadPhones(test::MapFileWriter().phoneMap({right, fine}), phones), -1);
    EXPECT_TRUE(f.trace.contains("Rule 0 (-> t)"));
    EXPECT_FALSE(f.trace.contains("Rule 1"));
}

// apply() gets a tag with its length and the slot of the word it belongs to; the contexts of a
// rule are compared with the slots on either side of it.
TEST(TagMapChoice, ContextsLookAtTheNeighbours) {
    Files f;
    TagSet tagSet(test::zzTagTree);
    TagMapRules rules(&f.reporter, true);
    ASSERT_EQ(f.loadTags(test::MapFileWriter().tagMap({
                             {20, {"NCtesm", "F"}, "F", {}, "two-left"},
                             {21, {"VCnn"}, "F", {"NCtesm"}, "between"},
                             {22, {}, "F", {}, "plain"},
                         }),
                         rules),
              -1);
    Window w;
    w.word(0, "NCtesm").word(1, "F;VCnn").word(2, "F");
    // Two left tags: only for the word in slot 2.
    EXPECT_EQ(rules.apply("F", 1, 2, tagSet, w.window), "two-left");
    EXPECT_TRUE(f.trace.contains("TagMap rules file (20) : rule applied => two-left"));
    // Slot 1 has a single word on its left, so rule 20 cannot fit, and rule 21 fails because slot
    // 0 holds NCtesm instead of VCnn.
    EXPECT_EQ(rules.apply("F", 1, 1, tagSet, w.window), "plain");
    // The first ";" group of a neighbour's tags is what its contexts match.
    Window v;
    v.word(0, "VCnn/NCtcsm;F").word(1, "F").word(2, "NC.esm");
    // Rule 21 fits: VCnn is one of the two alternatives in the first group of slot 0, and NC.esm
    // in slot 2 matches NCtesm although it has a dot in place of the t.
    EXPECT_EQ(rules.apply("F", 1, 1, tagSet, v.window), "between");
    // VCnn now stands in the second group, which contexts do not look at.
    v.word(0, "F;VCnn");
    EXPECT_EQ(rules.apply("F", 1, 1, tagSet, v.window), "plain");
    // A neighbour without a tag, or no neighbour, fails a context.
    v.word(0, nullptr);
    EXPECT_EQ(rules.apply("F", 1, 1, tagSet, v.window), "plain");
    v.window.slots[0] = nullptr;
    EXPECT_EQ(rules.apply("F", 1, 1, tagSet, v.window), "plain");
    // No rule has NCtesm as its source, so the result is empty and converts to false.
    EXPECT_FALSE(rules.apply("NCtesm", 6, 1, tagSet, v.window));
}

// The result of apply() is the number of source ids the rule consumed, 1 for the sources used
// here, or -1 when no rule fits. Rules 1 and 2 share source 7 and rules 3 and 4 share source 8, so
// each pair shows which condition decides between them.
TEST(PhoneMapChoice, RightContextConditions) {
    Files f;
    PhoneMapRules rules(&f.reporter, false);
    ASSERT_EQ(f.loadPhones(test::MapFileWriter().phoneMap({
                               {1, {}, {7}, {{{}, 1}}, "final"},
                               {2, {}, {7}, {{{}, 2}}, "edge"},
                               {3, {}, {8}, {{{}, 3}, {{}, 3}}, "empty-next"},
                               {4, {}, {8}, {{{}, 0}, {{9}, 0}}, "same-place"},
                               {5, {}, {6}, {{{}, 3}, {{9}, 0}}, "next-word"},
                           }),
                           rules),
              -1);
    const int32_t seq[] = {7, 8, 7};
    std::string_view target;
    Window last;
    last.word(1, "F", {7, 8, 7}, LANGMAP_LAST);
    // A no-id element with condition 1 holds only at the end of the last word before a pause.
    EXPECT_EQ(rules.apply(2, seq, 3, 1, last.window, true, &target), 1);
    EXPECT_EQ(target, "final");
    // Place 0 holds a 7 as well, but an 8 follows it, so the source does not end at the word's
    // edge and both rules for 7 fail.
    EXPECT_EQ(rules.apply(0, seq, 3, 1, last.window, true, &target), -1);
    Window inner;
    inner.word(1, "F", {7, 8, 7}).word(2, "F", {9});
    // Without LANGMAP_LAST condition 1 fails, and rule 2 is reached because condition 2 accepts
    // the end of a word that another word follows.
    EXPECT_EQ(rules.apply(2, seq, 3, 1, inner.window, true, &target), 1);
    EXPECT_EQ(target, "edge");

    // After the edge, the next element stands for slot 2: an empty slot meets condition 3.
    const int32_t eight[] = {8};
    Window empty;
    empty.word(1, "F", {8});
    EXPECT_EQ(rules.apply(0, eight, 1, 1, empty.window, true, &target), 1);
    EXPECT_EQ(target, "empty-next");
    // Beyond slot 2 there is no word at all.
    EXPECT_EQ(rules.apply(0, eight, 1, 2, empty.window, true, &target), -1);
    // Short of the edge, the next element is matched at the same place again.
    const int32_t eightNine[] = {8, 9};
    Window same;
    same.word(1, "F", {8, 9}).word(2, "F", {9});
    // Source 8 ends at place 1 of 2. The first element of rule 4 asks for nothing and does not
    // move, so the second finds its 9 at place 1.
    EXPECT_EQ(rules.apply(0, eightNine, 2, 1, same.window, true, &target), 1);
    EXPECT_EQ(target, "same-place");
    // At the edge it looks at the start of the next word.
    const int32_t six[] = {6};
    Window next;
    next.word(1, "F", {6}).word(2, "F", {9, 1});
    EXPECT_EQ(rules.apply(0, six, 1, 1, next.window, true, &target), 1);
    EXPECT_EQ(target, "next-word");
    next.word(2, "F", {1, 9});
    EXPECT_EQ(rules.apply(0, six, 1, 1, next.window, true, &target), -1);
}

// Left contexts are matched backwards from the source, starting with the last element of the list.
TEST(PhoneMapChoice, LeftContextConditions) {
    Files f;
    PhoneMapRules rules(&f.reporter, false);
    ASSERT_EQ(f.loadPhones(test::MapFileWriter().phoneMap({
                               {1, {{{}, 1}}, {7}, {}, "after-pause"},
                               {2, {{{3}, 2}}, {7}, {}, "after-3"},
                               {3, {{{4}, 0}}, {7}, {}, "inside-after-4"},
                               {4, {{{2}, 3}, {{4, 5}, 0}}, {7}, {}, "two-words"},
                           }),
                           rules),
              -1);
    std::string_view target;
    const int32_t seq[] = {7, 4, 7};
    Window first;
    first.word(1, "F", {7, 4, 7}, LANGMAP_FIRST);
    // Place 0 of a word flagged LANGMAP_FIRST meets condition 1. Place 2 lies inside the word, so
    // rule 1 fails there and the 4 just before it selects rule 3.
    EXPECT_EQ(rules.apply(0, seq, 3, 1, first.window, true, &target), 1);
    EXPECT_EQ(target, "after-pause");
    EXPECT_EQ(rules.apply(2, seq, 3, 1, first.window, true, &target), 1);
    EXPECT_EQ(target, "inside-after-4");

    // At a word start the element is matched at the end of the previous word.
    Window previous;
    previous.word(0, "F", {1, 3}).word(1, "F", {7, 4, 7});
    EXPECT_EQ(rules.apply(0, seq, 3, 1, previous.window, true, &target), 1);
    EXPECT_EQ(target, "after-3");
    previous.word(0, "F", {3, 1});
    EXPECT_EQ(rules.apply(0, seq, 3, 1, previous.window, true, &target), -1);

    // An element that covers its word up to its start moves the place there: the next one
    // looks at the word before.
    const int32_t seven[] = {4, 5, 7};
    Window two;
    two.word(0, "F", {1, 2}).word(1, "F", {4, 5, 7});
    // Rule 4 from place 2: {4, 5} covers places 1 and 0 and so reaches the word start, then {2} is
    // compared with the end of slot 0, where {1, 2} has its 2. With {2, 1} below, the last id is 1
    // and the rule fails.
    EXPECT_EQ(rules.apply(2, seven, 3, 1, two.window, true, &target), 1);
    EXPECT_EQ(target, "two-words");
    two.word(0, "F", {2, 1});
    EXPECT_EQ(rules.apply(2, seven, 3, 1, two.window, true, &target), -1);
    // Nothing before slot 0: only an element of no ids, and no element after it.
    EXPECT_EQ(rules.apply(2, seven, 3, 0, two.window, true, &target), -1);
}

// A rule without a source inserts its target and consumes nothing, hence the result 0. Repeated at
// the same place it would make no progress, so it applies when the sixth argument says that the
// step before consumed something, and is passed over otherwise.
TEST(PhoneMapChoice, EmptySourcesNeedAStepThatConsumed) {
    Files f;
    PhoneMapRules rules(&f.reporter, false);
    ASSERT_EQ(f.loadPhones(test::MapFileWriter().phoneMap({{1, {}, {}, {}, "h"}}), rules), -1);
    const int32_t seq[] = {7};
    Window w;
    w.word(1, "F", {7});
    std::string_view target;
    EXPECT_EQ(rules.apply(0, seq, 1, 1, w.window, true, &target), 0);
    EXPECT_EQ(target, "h");
    EXPECT_EQ(rules.apply(0, seq, 1, 1, w.window, false, &target), -1);
    EXPECT_EQ(rules.apply(1, seq, 1, 1, w.window, true, &target), 0); // at the end too
}
