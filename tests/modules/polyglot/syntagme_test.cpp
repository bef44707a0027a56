/*
 * Drives the syntagme module over small hand-built rule trees and checks where it inserts STG
 * boundary items among the words. A test fills a ZzTree, start() creates the module over it, and
 * items fed through the harness come out in h.output. Words wait in a window because a rule may
 * look at those that follow; an SGM_PHR item ends the sentence and releases what is left. The
 * expected lists give the output in order as short strings, in which SGM48 is that closing item.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "modules/polyglot/syntagme.h"
#include "support/module_harness.h"
#include "support/zz_items.h"
#include "support/zz_language.h"

using namespace tessivane;

namespace {

// Holds the tables one module reads. Nodes refer to each other and to the other tables by index,
// so the order of the calls that build a tree matters: the first node added is the root.
struct ZzTree {
    std::vector<SyntagmeResult> results;
    std::vector<int32_t> masks{0};
    std::vector<SyllableTest> syllables;
    // Entry 0 is null, so list() hands out indexes from 1, and a word or tag test that names list
    // 0 is refused at init.
    std::vector<const char *> lists{nullptr};
    std::vector<SyntagmeNode> nodes;

    // The boundary goes after the word that lies "before" places past the current one, and "after"
    // more words must follow it. The returned index is the operand of a STEST_RESULT node.
    int32_t result(uint8_t before, uint8_t after, int16_t value) {
        results.push_back({before, after, value});
        return static_cast<int32_t>(results.size() - 1);
    }
    int32_t list(const char *text) {
        lists.push_back(text);
        return static_cast<int32_t>(lists.size() - 1);
    }
    // The links may name nodes that are not added yet, and -1 means no link. ifTrue and ifFalse
    // continue the test, while sibling is tried when the branch gives no result.
    int32_t node(int32_t flags, int32_t operand, int32_t ifTrue = -1, int32_t ifFalse = -1,
                 int32_t sibling = -1, int32_t line = -1) {
        nodes.push_back({{flags, operand}, ifTrue, ifFalse, sibling, line});
        return static_cast<int32_t>(nodes.size() - 1);
    }
};

int32_t at(int offset) {
    // Masking comes first so that a special or negative offset stays inside its bit field and
    // cannot spill into the other flags.
    return (offset & STEST_OFFSET_MASK) << STEST_OFFSET_SHIFT;
}

// Serves the tables of a ZzTree in place of a language's own. The spans only view the tree's
// vectors, so the tree must outlive the module and must not grow while a span is in use.
class ZzSyntagme : public SyntagmeModule {
public:
    ZzSyntagme(const Reporter *owner, ZzTree *tree)
        : SyntagmeModule(owner, test::ZZ_LANGUAGE_CODE, TESSIVANE_UTF8,
                         &charsetTable[TESSIVANE_UTF8 - 1]),
          t(tree) {
        tagSet = TagSet(test::zzTagTree);
        // The French alphabet gives the zz words their syllables.
        alphabet = PhonemeAlphabet(language_code::FRENCH);
    }
    const char *rulesStamp() const override { return "Mon May 22 16:22:44 2017"; }
    std::span<const SyntagmeResult> actionTable() const override { return t->results; }
    std::span<const int32_t> kindMasks() const override { return t->masks; }
    std::span<const SyllableTest> subTests() const override { return t->syllables; }
    std::span<const char *const> wordLists() const override { return t->lists; }
    std::span<const SyntagmeNode> ruleTable() const override { return t->nodes; }

private:
    ZzTree *t;
};

// The tag comes before the transcription here, the reverse of zzWord, since most tests set only
// the tag.
std::unique_ptr<LngstItem> syntagmeWord(const char *text, const char *tag = "NCtesm",
                                        const char *xsc = nullptr) {
    return test::zzWord(text, xsc, tag);
}

std::unique_ptr<LngstItem> syntagmeBracket(const char *text) {
    return test::zzBracket(text);
}

std::unique_ptr<SgmItem> syntagmeSgm(int code, int number = -1) {
    auto s = std::make_unique<SgmItem>();
    s->code = static_cast<int16_t>(code);
    s->number = static_cast<int16_t>(number);
    return s;
}

std::unique_ptr<MarkerItem> marker(const char *name) {
    auto m = std::make_unique<MarkerItem>();
    m->name = name;
    return m;
}

using Strings = std::vector<std::string>;

class Syntagme : public ::testing::Test {
protected:
    // Call it after the tree is filled, because the tables are checked at init and a tree without
    // a root is refused.
    ZzSyntagme &start() { return h.start<ZzSyntagme>(&tree); }

    // Words by their text, brackets and markers by theirs, SGM items as "STG<n>" or "SGM<code>".
    Strings output() const {
        Strings out;
        for (const auto &item : h.output) {
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                // An item without a word is taken for a bracket, and "?" shows one that has
                // neither. Items of other types than the three tested here are left out of the
                // list.
                out.push_back(w.word ? w.word.get() : w.bracket ? w.bracket.get() : "?");
            } else if (item->type == ITEM_SGM) {
                const auto &s = static_cast<const SgmItem &>(*item);
                out.push_back(s.code == SGM_STG ? "STG" + std::to_string(s.number)
                                                : "SGM" + std::to_string(s.code));
            } else if (item->type == ITEM_MARKER) {
                out.push_back(static_cast<const MarkerItem &>(*item).name.get());
            }
        }
        return out;
    }

    // Declared before the harness, so that it is destroyed after the module that points to it.
    ZzTree tree;
    test::ModuleHarness h;
};

} // namespace

TEST_F(Syntagme, ResultSpanLongerThanTheWindowGivesNoBoundary) {
    // The span is the word itself, 3 more up to the boundary and 2 behind it: 6 words. The first
    // sentence has 4, so nothing fires; in the second, "a" puts STG30 after "d".
    tree.node(STEST_RESULT, tree.result(3, 2, 30), -1, -1, -1, 12);
    start();
    for (const char *w : {"a", "b", "c", "d"})
        h.feed(syntagmeWord(w));
    h.feed(syntagmeSgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"a", "b", "c", "d", "SGM48"}));
    h.output.clear();
    for (const char *w : {"a", "b", "c", "d", "e", "f"})
        h.feed(syntagmeWord(w));
    h.feed(syntagmeSgm(SGM_PHR));
    // The span's words are decided by the first word's result and skipped afterwards.
    EXPECT_EQ(output(), (Strings{"a", "b", "c", "d", "STG30", "e", "f", "SGM48"}));
}

TEST_F(Syntagme, WordsInBracketsGetNoBoundaryAndTheLastOneFollowsTheBracket) {
    tree.node(STEST_RESULT, tree.result(0, 0, 10));
    start();
    h.feed(syntagmeWord("a"));
    h.feed(syntagmeBracket("("));
    h.feed(syntagmeWord("b"));
    h.feed(syntagmeWord("c"));
    h.feed(syntagmeBracket(")"));
    h.feed(syntagmeWord("d"));
    h.feed(syntagmeSgm(SGM_PHR));
    // Four words yield three boundaries: the one of "b" is dropped, and the one of "c" moves
    // behind the closing bracket.
    EXPECT_EQ(output(),
              (Strings{"a", "STG10", "(", "b", "c", ")", "STG10", "d", "STG10", "SGM48"}));
}

TEST_F(Syntagme, InputBoundaryIsKeptAndTheWordSkipped) {
    tree.node(STEST_RESULT, tree.result(0, 0, 10));
    start();
    h.feed(syntagmeWord("a"));
    h.feed(syntagmeSgm(SGM_STG, 60));
    h.feed(syntagmeWord("b"));
    h.feed(syntagmeSgm(SGM_PHR));
    // "a" already has STG60 behind it and gets no STG10, while "b" is decided by the rule as
    // usual.
    EXPECT_EQ(output(), (Strings{"a", "STG60", "b", "STG10", "SGM48"}));
}

TEST_F(Syntagme, SyllablesOfTheFirstPronunciationAndOfCompounds) {
    // Holds for more than one syllable; the test node names this entry by its index, 0.
    tree.syllables.push_back({'>', 1});
    tree.node(STEST_SYLLABLES | at(0), 0, 1, -1);
    tree.node(STEST_RESULT, tree.result(0, 0, 7));
    start();
    // Only the part before ";" counts: "PAPA" has two syllables and passes, where "PA" would not.
    h.feed(syntagmeWord("x", "NCtesm", "PAPA;PA"));
    h.feed(syntagmeWord("y", "NCtesm", "PA"));
    // The tag "-" ties "z" to "y". Together "PA" and "PI" make two syllables, so the boundary
    // comes after "z" and none separates the pair.
    h.feed(syntagmeWord("z", "-", "PI"));
    h.feed(syntagmeWord("w", "NCtesm", "PA"));
    h.feed(syntagmeSgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"x", "STG7", "y", "z", "STG7", "w", "SGM48"}));
}

TEST_F(Syntagme, SiblingIsTriedWhenTheBranchGivesNothing) {
    int32_t f = tree.list("F");
    int32_t b = tree.list("b");
    // Root: is the next word punctuation? Its branch has no result for that, so the sibling
    // (the word "b") decides; the previous value test only holds after a result of 5.
    tree.node(STEST_TAGS | at(1), f, 1, -1, 2);
    // No result in this tree has the value 99, so node 3 is out of reach and this branch ends with
    // nothing. For "b", whose next word is tagged "F", the walk goes 0, 1, back to sibling 2, then
    // 4.
    tree.node(STEST_PREVIOUS, 99, 3, -1);
    tree.node(STEST_WORDS | at(0), b, 4, 5);
    tree.node(STEST_RESULT, tree.result(0, 0, 1));
    tree.node(STEST_RESULT, tree.result(0, 0, 5));
    tree.node(STEST_PREVIOUS | at(0), 5, 6, -1);
    tree.node(STEST_RESULT, tree.result(0, 0, 6));
    start();
    for (const char *w : {"a", "b", "c", "d"})
        h.feed(syntagmeWord(w, std::strcmp(w, "c") == 0 ? "F" : "NCtesm"));
    h.feed(syntagmeSgm(SGM_PHR));
    // "a": no result; "b": 5; "c" after a 5: 6; "d": its previous value is 6, no result.
    EXPECT_EQ(output(), (Strings{"a", "b", "STG5", "c", "STG6", "d", "SGM48"}));
}

// A tag test reads the "/" alternatives of its list before any ";" against those of the word's
// first ";" group, as TagSet::matchList does; a word tested from several places keeps its answer.
TEST(SyntagmeTags, TagTestReadsTheListAndTheWordsFirstGroup) {
    // The "_x" cases show the marker rule: two different markers do not match, but a word without
    // one matches a list that has it.
    const struct {
        const char *list;
        const char *tags;
        bool matches;
    } cases[] = {
        {"NCtesm", "NCtesm", true},        {"VCnn/F", "NCtesm/F", true},
        {"F", "NCtesm;F", false},          {"F;NCtesm", "NCtesm", false},
        {"NC..sm", "NCtesm", true},        {"NC..sf", "NCtesm", false},
        {"NCtesm_x", "NCtesm_y", false},   {"NCtesm_x", "NCtesm_x", true},
        {"NCtesm_x", "NCtesm", true},      {"F", "", false},
        {"VCnn/NC..s.", "F/NCtesf", true},
    };
    const TagSet tags(test::zzTagTree);
    for (const auto &c : cases) {
        EXPECT_EQ(tags.matchList(c.list, c.tags) != 0, c.matches) << c.list << " " << c.tags;
        ZzTree tree;
        const int32_t list = tree.list(c.list);
        // The word is tested as the next word of the one before (untagged) and as itself.
        tree.node(STEST_TAGS | at(0), list, 1, 2);
        tree.node(STEST_RESULT, tree.result(0, 0, 5));
        // Reached only when the word's own tags fail. In a matching case "a" has no tags and gets
        // 3 through its next word, then "b" gets 5 by itself, hence "3", "5".
        tree.node(STEST_TAGS | at(1), list, 3, -1);
        tree.node(STEST_RESULT, tree.result(0, 0, 3));
        test::ModuleHarness h;
        h.start<ZzSyntagme>(&tree);
        h.feed(syntagmeWord("a", ""));
        h.feed(syntagmeWord("b", c.tags));
        h.feed(syntagmeSgm(SGM_PHR));
        Strings out;
        for (const auto &item : h.output)
            if (item->type == ITEM_SGM && static_cast<const SgmItem &>(*item).code == SGM_STG)
                out.push_back(std::to_string(static_cast<const SgmItem &>(*item).number));
        EXPECT_EQ(out, c.matches ? (Strings{"3", "5"}) : (Strings{})) << c.list << " " << c.tags;
    }
}

TEST_F(Syntagme, LastWordOffsetWaitsForTheSentenceEnd) {
    int32_t f = tree.list("F");
    // This offset reads the sentence's last word, whatever the distance. While that word is
    // unknown the test cannot hold, and a word decided in that time gets no boundary.
    tree.node(STEST_TAGS | at(SYNTAGME_LAST_WORD), f, 1, -1);
    tree.node(STEST_RESULT, tree.result(0, 0, 5));
    ZzSyntagme &m = start();
    for (int i = 0; i < 54; i++)
        h.feed(syntagmeWord("w"));
    EXPECT_EQ(m.windowCount(), 49);
    h.feed(syntagmeWord("end", "F"));
    h.feed(syntagmeSgm(SGM_PHR));
    // Words 0 to 11 met the rules before the end was known.
    Strings out = output();
    // 55 words, 43 boundaries and the closing item. Words 12 to 54 are decided once "end" is
    // known, which makes 43, and "end" itself is one of them.
    ASSERT_EQ(out.size(), 55u + 43u + 1u);
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(out[i], "w") << i;
    EXPECT_EQ(out[12], "w");
    EXPECT_EQ(out[13], "STG5");
}

TEST_F(Syntagme, BoundaryIsNotPlacedBeyondTheItemNewestAtAVoiceChange) {
    tree.node(STEST_RESULT, tree.result(0, 0, 10));
    ZzSyntagme &m = start();
    h.feed(syntagmeWord("a"));
    h.feed(syntagmeWord("b"));
    h.feed(marker("m"));
    // The marker "m" is the newest item at this moment, so the pending boundary of "b" goes right
    // behind it and ahead of "x", which is fed later.
    m.voiceChange(0);
    h.feed(marker("x"));
    h.feed(syntagmeWord("c"));
    h.feed(syntagmeSgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"a", "STG10", "b", "m", "STG10", "x", "c", "STG10", "SGM48"}));
}

TEST_F(Syntagme, SentenceOfBracketsAloneIsReleasedAtItsEnd) {
    tree.node(STEST_RESULT, tree.result(0, 0, 10));
    start();
    // With no word in the sentence no rule runs, yet both brackets must leave in order and the
    // queue must end up empty.
    h.feed(syntagmeBracket("("));
    h.feed(syntagmeBracket(")"));
    h.feed(syntagmeSgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"(", ")", "SGM48"}));
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST_F(Syntagme, PurgeDropsTheWindow) {
    tree.node(STEST_RESULT, tree.result(0, 0, 10));
    ZzSyntagme &m = start();
    h.feed(syntagmeWord("a"));
    h.feed(syntagmeWord("b"));
    h.purge();
    // The purged words must leave no trace: "c" starts a new sentence, and neither "a" nor "b" nor
    // a boundary of theirs appears.
    EXPECT_EQ(m.windowCount(), 0);
    h.feed(syntagmeWord("c"));
    h.feed(syntagmeSgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"c", "STG10", "SGM48"}));
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST_F(Syntagme, TenThousandWordSentenceFlowsThroughTheWindow) {
    tree.node(STEST_RESULT, tree.result(0, 0, 10));
    ZzSyntagme &m = start();
    size_t words = 0;
    for (int i = 1; i <= 10000; i++) {
        h.feed(syntagmeWord("w"));
        ASSERT_LE(m.windowCount(), SyntagmeModule::WINDOW);
        // The count grows with each word up to 49 and stays there, so memory does not depend on
        // the length of the sentence.
        ASSERT_EQ(m.windowCount(), std::min(i, 49)) << i;
    }
    h.feed(syntagmeSgm(SGM_PHR));
    for (const auto &item : h.output)
        words += item->type == ITEM_LNGST;
    EXPECT_EQ(words, 10000u);
    // 10000 words, a boundary after each, and the closing item.
    EXPECT_EQ(h.output.size(), 20001u);
}

// More distinct tag texts than the module keeps compiled: each word is still tested on its own.
TEST_F(Syntagme, TagTestsHoldPastTheKeptTagTexts) {
    tree.node(STEST_TAGS | at(0), tree.list("NC..sm"), 1, -1);
    tree.node(STEST_RESULT, tree.result(0, 0, 5));
    start();
    const int n = 6000;
    std::vector<std::string> texts;
    for (int i = 0; i < n; i++) {
        texts.push_back("w" + std::to_string(i));
        // The number after "_" makes each tag text distinct. The list has no marker, so only the
        // letters decide: "NCtesm" on even words fits "NC..sm", "NCtesf" on odd ones does not.
        const std::string tag = (i % 2 ? "NCtesf_" : "NCtesm_") + std::to_string(i);
        h.feed(syntagmeWord(texts.back().c_str(), tag.c_str()));
    }
    h.feed(syntagmeSgm(SGM_PHR));
    Strings expected;
    for (int i = 0; i < n; i++) {
        expected.push_back(texts[static_cast<size_t>(i)]);
        if (i % 2 == 0)
            expected.push_back("STG5");
    }
    expected.push_back("SGM" + std::to_string(SGM_PHR));
    EXPECT_EQ(output(), expected);
}

TEST(SyntagmeTables, IndexOutOfRangeIsRefusedAtInit) {
    using Edit = void (*)(ZzTree &);
    // Each edit breaks one link of a valid two-node tree: an index past the end of its table, a
    // sibling leading back to the root, the null list, or no nodes at all.
    const struct {
        const char *what;
        Edit edit;
    } cases[] = {
        {"branch", [](ZzTree &t) { t.nodes[0].ifTrue = 9; }},
        {"loop", [](ZzTree &t) { t.nodes[1].sibling = 0; }},
        {"result", [](ZzTree &t) { t.nodes[1].test.operand = 4; }},
        {"word list", [](ZzTree &t) { t.nodes[0].test.operand = 7; }},
        {"null list", [](ZzTree &t) { t.nodes[0].test.operand = 0; }},
        {"kind mask",
         [](ZzTree &t) {
             t.nodes[0].test = {STEST_KINDS, 3};
         }},
        {"syllable test",
         [](ZzTree &t) {
             t.nodes[0].test = {STEST_SYLLABLES, 0};
         }},
        {"no root", [](ZzTree &t) { t.nodes.clear(); }},
    };
    for (const auto &c : cases)
        for (bool broken : {false, true}) {
            ZzTree tree;
            tree.node(STEST_WORDS | at(0), tree.list("a"), 1, -1);
            tree.node(STEST_RESULT, tree.result(0, 0, 10));
            if (broken)
                c.edit(tree);
            test::ModuleHarness h;
            if (!broken) {
                EXPECT_NO_THROW(h.start<ZzSyntagme>(&tree)) << c.what;
                continue;
            }
            try {
                h.start<ZzSyntagme>(&tree);
                ADD_FAILURE() << c.what << " was accepted";
            } catch (int code) {
                EXPECT_EQ(code, 3) << c.what;
            }
        }
}

TEST_F(Syntagme, VerboseTraceNamesTheRuleAndTheWord) {
    // The final "1" goes with the verbose output that this test expects; it is set before start().
    h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
    tree.node(STEST_RESULT, tree.result(1, 0, 40), -1, -1, -1, 17);
    start();
    h.feed(syntagmeWord("a"));
    h.feed(syntagmeWord("b"));
    h.feed(syntagmeSgm(SGM_PHR));
    // The text shows the result as (before)value(after), with the line number given to the node.
    // The rule is applied to "a", but with 1 word before the boundary STG40 lands after "b".
    EXPECT_TRUE(h.trace.contains("\tsyntagme.r (line 17): (1)40(0) applied to word 'a'"))
        << h.trace.texts();
    EXPECT_EQ(output(), (Strings{"a", "b", "STG40", "SGM48"}));
}
