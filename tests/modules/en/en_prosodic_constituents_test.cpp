/*
 * Checks how words are grouped into a tree of prosodic constituents and what that tree leaves
 * behind on them. A test describes a sentence through brackets and words, builds it into linked
 * lists, and then either stops after the grouping to look at the tree or runs the whole stage and
 * reads the head, break and index values from the word cells. The count of reserve cells in use
 * starts with the build and is carried on by the stage, so the build has to come first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_prosodic_constituents.h"
#include "support/capture_trace.h"
#include "support/en_prosody_items.h"

using namespace tessivane;
using test::linked;

namespace {

// Gives one value per word node in sentence order. A word that is split in two while building
// contributes two values.
std::vector<int32_t> wordValues(const test::ProsodyItems &s, const char *key) {
    std::vector<int32_t> values;
    for (const ANode *word : s.wordNodes())
        values.push_back(cell_iget(key, word->cell));
    return values;
}

class EnProsodicConstituents : public ::testing::Test {
protected:
    EnProsodicConstituents()
        : reporter(&trace, 0, nullptr, "en_prosody"), binding(&reporter),
          tree(dlist_create("phrasing")), constituent(dlist_create("constituent")),
          cutting(dlist_create("cutting")) {
        // The lists are passed as raw pointers that the fixture keeps owning, and the address of
        // used lets the grouping update the fixture's own count of reserve cells.
        phrasing = {&reporter, tree.get(), constituent.get(), cutting.get(), s.reserve, &used};
    }

    // The structure, then the stage's steps up to the grouping, the tree kept for a look.
    void group() {
        used = s.build(&reporter);
        // Heads are assigned before the grouping, in the same order as in the full stage. The tree
        // stays in the fixture's list, so shape can read it afterwards.
        assignHeads(s.lists());
        groupWords(phrasing, s.lists());
    }
    void run() {
        used = s.build(&reporter);
        // The full stage works without the fixture's phrasing and removes its tree at the end.
        // After this call the results are found on the words, and shape has nothing to show.
        buildProsodicConstituents(&reporter, s.lists(), s.reserve, used);
    }

    // The tree as text: a group's words and sub-nodes in brackets, with its form.
    std::string shape(const ANode *node) const {
        std::string out;
        // The links of a node form a closed ring, so the walk ends when it is back at its starting
        // link.
        for (const XLink *l = node->ring->next; l != node->ring; l = l->next) {
            const ANode *t = l->target;
            // One of the links leads up to the parent. Following it would send the recursion back
            // and forth between two nodes without end.
            if (!t || t == node->parent)
                continue;
            if (!out.empty())
                out += " ";
            // Words and groups hang in the same ring, and the list a target belongs to tells them
            // apart. A word adds its text, a group its form and then its own contents in brackets.
            if (t->list == s.words.get())
                out += cell_pget(cellkey::text, t->cell);
            else if (t->parent == node)
                out += std::to_string(cell_iget(cellkey::form, t->cell)) + "[" + shape(t) + "]";
        }
        return out;
    }

    // Members are constructed in this order: the reporter needs the trace, and the binding needs
    // the reporter.
    test::CaptureTrace trace;
    Reporter reporter;
    ScopedTarchReporter binding;
    test::ProsodyItems s;
    DListPtr tree, constituent, cutting;
    int used = 0;
    Phrasing phrasing;
};

TEST_F(EnProsodicConstituents, WordsGroupInsideOut) {
    // Adjective and noun first, then the determiner joins that group.
    s.bracket("(NP");
    s.word("the", "DT", "dh @");
    s.word("old", "JJ", "ou l d *");
    s.word("man", "NN", "m a n *");
    s.bracket(")");
    group();
    EXPECT_EQ(shape(tree->root), "2[the 2[old man]]");
}

TEST_F(EnProsodicConstituents, APrepositionOpeningItsPhraseJoinsTheGroupAfterIt) {
    s.bracket("(PP");
    s.word("on", "IN", "o n *");
    s.bracket("(NP");
    s.word("the", "DT", "dh @");
    s.word("bench", "NN", "b e n ch *");
    s.bracket(")");
    s.bracket(")");
    group();
    // The preposition gets -1, the determiner 0 and the noun 1. In the tree the noun phrase is
    // closed first, and the preposition is then set around it.
    EXPECT_EQ(wordValues(s, cellkey::head), (std::vector<int32_t>{-1, 0, 1}));
    EXPECT_EQ(shape(tree->root), "2[on 2[the bench]]");
}

TEST_F(EnProsodicConstituents, BreakIndicesFollowTheConstituentThatClosesBetweenWords) {
    s.bracket("(S");
    s.bracket("(NP");
    s.word("the", "DT", "dh @");
    s.word("old", "JJ", "ou l d *");
    s.word("man", "NN", "m a n *");
    s.bracket(")");
    s.bracket("(VP");
    s.word("ran", "VBD", "r a n *");
    s.bracket(")");
    s.bracket(")");
    // The link counts are taken after the build but before the stage runs, as the yardstick for
    // the check that no link of the tree is left on a word.
    const std::vector<int> rings = [&] {
        used = s.build(&reporter);
        std::vector<int> counts;
        for (const ANode *word : s.wordNodes())
            counts.push_back(word->linkCount);
        return counts;
    }();
    buildProsodicConstituents(&reporter, s.lists(), s.reserve, used);

    EXPECT_EQ(wordValues(s, cellkey::head), (std::vector<int32_t>{0, 0, 1, 2}));
    EXPECT_EQ(wordValues(s, cellkey::syntax_index), (std::vector<int32_t>{1, 1, 3, 4}));
    // Inside a group 0; between groups merged under one node 3; the last word the whole tree.
    EXPECT_EQ(wordValues(s, cellkey::break_index), (std::vector<int32_t>{0, 0, 3, 3}));
    EXPECT_EQ(wordValues(s, cellkey::break_type), (std::vector<int32_t>{2, 2, 0, 0}));
    // The tree is gone with its links to the words; its nodes took reserve cells.
    std::vector<int> after;
    for (const ANode *word : s.wordNodes())
        after.push_back(word->linkCount);
    EXPECT_EQ(after, rings);
    EXPECT_GT(used, 9);
    EXPECT_EQ(trace.texts(TessivaneTrace::TRACE_WARNING), "");
}

TEST_F(EnProsodicConstituents, WordsOutsideBracketsTakeTheirHeadFromTheirNeighbour) {
    struct Case {
        std::vector<std::pair<const char *, const char *>> words;
        std::vector<int32_t> heads;
    } cases[] = {
        {{{"dog", "NN"}, {"food", "NN"}, {"barks", "VBZ"}, {"loudly", "RB"}}, {0, 1, 2, 4}},
        {{{"big", "JJ"}, {"dogs", "NNS"}, {"can", "MD"}}, {0, 1, 0}},
        {{{"dog", "NN"}, {"'s", "POS"}, {"in", "IN"}, {"and", "CC"}, {"red", "JJ"}},
         {0, 0, -1, -1, 3}},
        {{{"have", "VB"}, {"gone", "VBN"}, {"quickly", "RB"}, {"went", "VBD"}}, {0, 2, 0, 2}},
    };
    // Every case gets a fresh set of items and its own reserve count, so no links or cells carry
    // over. There are no brackets here, so the heads come from the tags alone: the noun in "big
    // dogs can" gets 1, its two neighbours 0.
    for (const Case &c : cases) {
        test::ProsodyItems items;
        for (const auto &[text, tag] : c.words)
            items.word(text, tag, "a *");
        int reserved = items.build(nullptr);
        buildProsodicConstituents(nullptr, items.lists(), items.reserve, reserved);
        EXPECT_EQ(wordValues(items, cellkey::head), c.heads) << c.words[0].first;
    }

    // A hyphenated word: its first part stands before a hyphen, the parts form one group.
    s.word("well-known", "JJ", "w e l * | n ou n *");
    s.word("men", "NNS", "m e n *");
    group();
    // Two words went in but three values come out, because the hyphenated one was split into
    // "well" and "known". In the tree "known" joins "men" first, then "well" is put in front.
    EXPECT_EQ(wordValues(s, cellkey::head), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(shape(tree->root), "2[well 2[known men]]");
}

TEST_F(EnProsodicConstituents, HeadlessGroupsJoinTheNextAndWeightsCountTheTree) {
    // Function words only: every group is headless and joins the next.
    s.word("and", "CC", "a n d *");
    s.word("of", "IN", "o v *");
    s.word("the", "DT", "dh @");
    run();
    EXPECT_EQ(wordValues(s, cellkey::break_type), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(wordValues(s, cellkey::break_index), (std::vector<int32_t>{1, 0, 1}));
}

TEST_F(EnProsodicConstituents, NodesWithoutFormAreWarnedAboutAndTakenAsMerges) {
    // A null cell gives a node that has no place for a form, which is the case under test.
    ASSERT_EQ(dlist_add(tree.get(), nullptr, 1), 1);
    dlist_step_link(tree.get(), 1);
    dlist_descend(tree.get());
    ANode *bare = tree->current;
    EXPECT_EQ(constituentWeight(&reporter, bare), 1);
    for (int form : {2, 2}) {
        // The cursor is put back on the bare node before each addition, so that both groups end up
        // under it and not one below the other.
        tree->current = bare;
        dlist_step_link(tree.get(), 0);
        CellPtr cell = cell_new();
        cell_iset(cellkey::form, form, cell.get());
        ASSERT_EQ(dlist_add_owned(tree.get(), std::move(cell), 1), 1);
    }
    // As form 0, each group below counts 1.
    EXPECT_EQ(constituentWeight(&reporter, bare), 3);
    const std::string warning = "modules/english/en_prosody/en_prosody_phraser (1094): form not "
                                "specified for prosodic constituent\n";
    // The bare node was weighed twice, once alone and once with its two groups, and each time gave
    // one warning. The groups have a form and add none.
    EXPECT_EQ(trace.texts(TessivaneTrace::TRACE_WARNING), warning + warning);
}

} // namespace
