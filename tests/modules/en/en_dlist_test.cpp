#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_dlist.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// Lists whose nodes carry numbered cells, with a capturing reporter bound for the messages.
class EnDList : public ::testing::Test {
public:
    EnDList() : reporter(&trace, 0, nullptr, "en"), binding(&reporter) {}

    Cell *cell(int number) {
        while (int(cells.size()) <= number)
            cells.push_back(cell_new());
        return cells[number].get();
    }

    int numberOf(const Cell *c) const {
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i].get() == c)
                return int(i);
        return -1;
    }

    // Adds children numbered from first on, appending each (cursor on the sentinel, where 0).
    void addChildren(DList *list, int first, int count) {
        dlist_step_link(list, 2);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(dlist_add(list, cell(first + i), 0), 1);
    }

    // Enters the n-th child (1-based, in ring order) of the current node.
    ANode *enterChild(DList *list, int n) {
        dlist_step_link(list, 2);
        for (int seen = 0; dlist_step_link(list, 1);) {
            if (!dlist_descend(list))
                continue;
            if (++seen == n)
                return list->current;
            dlist_next(list);
        }
        return nullptr;
    }

    // The numbers of the current node's children, walked as every caller walks them.
    std::vector<int> children(DList *list, int direction = 1) {
        std::vector<int> numbers;
        dlist_step_link(list, 2);
        while (dlist_step_link(list, direction)) {
            if (dlist_descend(list)) {
                numbers.push_back(numberOf(dlist_get_cell(list)));
                dlist_next(list);
            }
        }
        return numbers;
    }

    test::CaptureTrace trace;
    Reporter reporter;
    ScopedTarchReporter binding;
    std::vector<CellPtr> cells;
};

using Numbers = std::vector<int>;

TEST_F(EnDList, CreatedListStandsOnItsRoot) {
    DListPtr list = dlist_create("words");
    ASSERT_TRUE(list);
    EXPECT_STREQ(list->name, "words");
    EXPECT_EQ(list->current, list->root);
    EXPECT_EQ(list->root->depth, 0);
    EXPECT_EQ((*list->pool)->size, 5632u);
    EXPECT_EQ((*list->pool)->growth, 1120u);
    EXPECT_EQ(dlist_next(list.get()), 0);
    EXPECT_EQ(list->current, list->root);
    EXPECT_EQ(dlist_descend(list.get()), 0);
    EXPECT_EQ(dlist_get_cell(list.get()), nullptr);
    EXPECT_EQ(dlist_remove_current(list.get(), 1), 0);
    EXPECT_EQ(dlist_subtree_size(list.get()), 1);
    EXPECT_EQ(dlist_free(list), 1);
    EXPECT_FALSE(list);
}

TEST_F(EnDList, NullListsDoNothing) {
    EXPECT_EQ(dlist_rewind(nullptr), 0);
    EXPECT_EQ(dlist_add(nullptr, cell(0), 1), 0);
    EXPECT_EQ(dlist_add_owned(nullptr, cell_new(), 1), 0); // the cell is freed, not leaked
    EXPECT_EQ(dlist_get_cell(nullptr), nullptr);
    EXPECT_EQ(dlist_follow(nullptr, nullptr), 0);
    EXPECT_TRUE(dlist_get_location(nullptr).empty());
    DListPtr none;
    EXPECT_EQ(dlist_free(none), 0);
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(EnDList, AddingAtTheSentinelPutsFirstOrLast) {
    DListPtr list = dlist_create("words");
    addChildren(list.get(), 1, 3);
    EXPECT_EQ(children(list.get()), (Numbers{1, 2, 3}));
    EXPECT_EQ(children(list.get(), 0), (Numbers{3, 2, 1}));

    dlist_step_link(list.get(), 2);
    ASSERT_EQ(dlist_add(list.get(), cell(4), 1), 1); // after the sentinel: first
    ASSERT_EQ(dlist_add(list.get(), cell(5), 0), 1); // before it: last
    EXPECT_EQ(children(list.get()), (Numbers{4, 1, 2, 3, 5}));

    // Next to a cursor on a child, before or after it; the cursor stays.
    ASSERT_EQ(dlist_set_cursor(list.get(), 3), 1);
    ASSERT_EQ(dlist_add(list.get(), cell(6), 0), 1);
    ASSERT_EQ(dlist_add(list.get(), cell(7), 1), 1);
    EXPECT_EQ(dlist_get_cursor(list.get()), 4);
    EXPECT_EQ(children(list.get()), (Numbers{4, 1, 6, 2, 7, 3, 5}));
    EXPECT_EQ(dlist_link_count(list.get()), 7);
    EXPECT_EQ(dlist_subtree_size(list.get()), 8);
    ASSERT_EQ(dlist_set_cursor(list.get(), 7), 1);
    EXPECT_EQ(dlist_set_cursor(list.get(), 8), 0);
    EXPECT_EQ(dlist_set_cursor(list.get(), -1), 0);
    EXPECT_EQ(dlist_get_cursor(list.get()), 7);

    ANode *child = enterChild(list.get(), 2);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->depth, 1);
    EXPECT_EQ(numberOf(dlist_get_cell(list.get())), 1);
    EXPECT_EQ(dlist_link_count(list.get()), 1); // the link back to its parent
}

TEST_F(EnDList, RemovingDuringAForwardWalkVisitsTheFollowingChild) {
    DListPtr list = dlist_create("phonemes");
    addChildren(list.get(), 1, 4);
    std::vector<int> visited;
    dlist_step_link(list.get(), 2);
    while (dlist_step_link(list.get(), 1)) {
        if (!dlist_descend(list.get()))
            continue;
        int number = numberOf(dlist_get_cell(list.get()));
        visited.push_back(number);
        if (number == 2 || number == 4) {
            ASSERT_EQ(dlist_remove_current(list.get(), 0), 1);
            EXPECT_EQ(list->current, list->root);
        } else {
            dlist_next(list.get());
        }
    }
    EXPECT_EQ(visited, (Numbers{1, 2, 3, 4}));
    EXPECT_EQ(children(list.get()), (Numbers{1, 3}));

    // Removing the first child with direction 0 leaves the cursor on the sentinel.
    enterChild(list.get(), 1);
    dlist_remove_current(list.get(), 0);
    EXPECT_EQ(dlist_get_cursor(list.get()), 0);
    EXPECT_EQ(children(list.get()), (Numbers{3}));
}

TEST_F(EnDList, LocationOfADepthTwoNodeLeadsBackToIt) {
    DListPtr list = dlist_create("syntax");
    addChildren(list.get(), 1, 3);
    ANode *middle = enterChild(list.get(), 2);
    addChildren(list.get(), 10, 2);
    ANode *target = enterChild(list.get(), 2);
    ASSERT_EQ(target->depth, 2);
    // The child's ring starts with its link to the parent, so its second child is at 3.
    std::vector<int> location = dlist_get_location(list.get());
    EXPECT_EQ(location, (std::vector<int>{0, 2, 1, 3, 2, 0, -1}));

    dlist_rewind(list.get());
    enterChild(list.get(), 3);
    ASSERT_EQ(dlist_set_branch_pos(list.get(), location), 1);
    EXPECT_EQ(list->current, target);
    EXPECT_EQ(list->root->cursor->target, middle);
    EXPECT_EQ(node_get_location(list->root), (std::vector<int>{0, 0, -1}));

    // A position that designates the parent link is no step down: 0 without a message.
    EXPECT_EQ(dlist_set_branch_pos(list.get(), {0, 2, 1, 1, 2, 0, -1}), 0);
    EXPECT_TRUE(trace.records.empty());
    EXPECT_EQ(dlist_set_branch_pos(list.get(), {0, 9, 1, 0, -1}), 0);
    EXPECT_EQ(dlist_set_branch_pos(list.get(), {1, 2, 2, 0, -1}), 0);
    EXPECT_EQ(dlist_set_branch_pos(list.get(), {0, 2, -1}), 0);
    EXPECT_EQ(trace.texts(), "modules/en/en_dlist.cpp (dlist_set_branch_pos): bad location\n"
                             "modules/en/en_dlist.cpp (dlist_set_branch_pos): bad location\n"
                             "modules/en/en_dlist.cpp (dlist_set_branch_pos): bad location\n");
    trace.clear();
    EXPECT_TRUE(node_get_location(nullptr).empty());
    EXPECT_EQ(trace.texts(),
              "modules/en/en_dlist.cpp (node_get_location): no location for NULL node\n");
}

TEST_F(EnDList, CrossLinksAndFollowingThem) {
    DListPtr words = dlist_create("words");
    DListPtr syllables = dlist_create("syllables");
    addChildren(words.get(), 1, 2);
    addChildren(syllables.get(), 11, 3);
    // Word 1 has syllables 11 and 12, word 2 syllable 13.
    for (auto [word, syllable] : {std::pair{1, 1}, {1, 2}, {2, 3}}) {
        dlist_rewind(words.get());
        enterChild(words.get(), word);
        dlist_rewind(syllables.get());
        enterChild(syllables.get(), syllable);
        dlist_step_link(words.get(), 2);
        dlist_step_link(syllables.get(), 2);
        ASSERT_EQ(dlist_link(words.get(), syllables.get(), 0), 1);
    }
    dlist_rewind(syllables.get());
    dlist_rewind(words.get());
    ANode *word1 = enterChild(words.get(), 1);
    EXPECT_EQ(dlist_count_links(words.get(), syllables.get()), 2);
    EXPECT_EQ(dlist_count_links(words.get(), words.get()), 0); // the parent link is no child
    EXPECT_EQ(dlist_link_count(words.get()), 3);
    EXPECT_EQ(dlist_set_link_pos(words.get(), syllables.get(), 3), 0);
    ASSERT_EQ(dlist_set_link_pos(words.get(), syllables.get(), 2), 1);
    EXPECT_EQ(dlist_get_link_pos(words.get(), syllables.get()), 2);
    EXPECT_EQ(dlist_get_cursor(words.get()), 3);
    EXPECT_EQ(dlist_descend(words.get()), 0); // a cross link is no way down

    // Following puts the syllables on syllable 12, its cursor on the link back, and the root's
    // cursor on the path, so a walk goes on with syllable 13.
    ASSERT_EQ(dlist_follow(syllables.get(), words.get()), 1);
    EXPECT_EQ(numberOf(dlist_get_cell(syllables.get())), 12);
    EXPECT_EQ(node_get_current(syllables->current), word1);
    EXPECT_EQ(dlist_get_link_pos(syllables.get(), words.get()), 1);
    dlist_next(syllables.get());
    ASSERT_TRUE(dlist_step_link(syllables.get(), 1));
    ASSERT_TRUE(dlist_descend(syllables.get()));
    EXPECT_EQ(numberOf(dlist_get_cell(syllables.get())), 13);

    // Following a link that leads elsewhere fails.
    dlist_set_link_pos(words.get(), syllables.get(), 0);
    EXPECT_EQ(dlist_follow(syllables.get(), words.get()), 0);

    // Unlinking removes both directions; destroying a word removes its remaining links.
    dlist_rewind(syllables.get());
    ANode *syllable11 = enterChild(syllables.get(), 1);
    dlist_rewind(syllables.get());
    ANode *syllable13 = enterChild(syllables.get(), 3);
    dlist_rewind(syllables.get());
    enterChild(syllables.get(), 2);
    ASSERT_EQ(dlist_unlink(words.get(), syllables.get()), 1);
    EXPECT_EQ(dlist_count_links(words.get(), syllables.get()), 1);
    EXPECT_EQ(dlist_link_count(syllables.get()), 1);
    dlist_remove_current(words.get(), 2);
    EXPECT_EQ(syllable11->linkCount, 1);
    EXPECT_EQ(syllable13->linkCount, 2);
    words.reset(); // freeing the words list takes its links out of the syllables
    EXPECT_EQ(syllable13->linkCount, 1);
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(EnDList, FollowingIntoATreePointsEveryAncestor) {
    DListPtr syntax = dlist_create("syntax");
    DListPtr words = dlist_create("words");
    addChildren(syntax.get(), 1, 2);
    enterChild(syntax.get(), 1);
    addChildren(syntax.get(), 10, 2);
    ANode *deep = enterChild(syntax.get(), 2);
    addChildren(words.get(), 20, 1);
    enterChild(words.get(), 1);
    dlist_link(words.get(), syntax.get(), 0);

    dlist_rewind(syntax.get());
    enterChild(syntax.get(), 2); // elsewhere, and every cursor off the path
    node_step_cursor(syntax->root, 2);
    node_set_cursor(1, deep->parent);

    dlist_set_link_pos(words.get(), syntax.get(), 1);
    ASSERT_EQ(dlist_follow(syntax.get(), words.get()), 1);
    EXPECT_EQ(syntax->current, deep);
    EXPECT_EQ(node_get_current(deep->parent), deep);
    EXPECT_EQ(node_get_current(syntax->root), deep->parent);
    EXPECT_EQ(dlist_get_location(syntax.get()), (std::vector<int>{0, 1, 1, 3, 2, 0, -1}));
}

TEST_F(EnDList, RemovingAnAbsentLinkLeavesTheOtherDirection) {
    DListPtr words = dlist_create("words");
    DListPtr punctuation = dlist_create("punctuation");
    ANode *a = words->root;
    ANode *b = punctuation->root;
    ASSERT_EQ(xlink_add(a, b, 1), 1);
    ASSERT_EQ(xlink_remove(a, b, 2), 1);
    EXPECT_EQ(xlink_remove(a, b, 2), 0);
    EXPECT_EQ(xlink_unlink(a, b, 2), 0);
    EXPECT_EQ(b->linkCount, 1);
    EXPECT_EQ(node_get_current(b), nullptr);
    EXPECT_EQ(trace.texts(),
              "modules/en/en_dlist.cpp (xlink_remove): link to node doesn't exist\n"
              "modules/en/en_dlist.cpp (xlink_remove): link to node doesn't exist\n");
    ASSERT_EQ(xlink_remove(b, a, 2), 1);

    // A cursor on the removed link moves by the direction.
    for (int direction : {0, 1, 2}) {
        xlink_add(a, b, 0);
        xlink_add(a, b, 0); // a second link to the same node after it
        ASSERT_EQ(node_set_cursor(1, a), 1);
        xlink_remove(a, b, direction);
        EXPECT_EQ(a->cursor, direction == 1 ? a->ring->next : a->ring) << direction;
        xlink_remove(b, a, 2);
        xlink_unlink(a, b, 2);
        EXPECT_EQ(a->linkCount, 0);
        EXPECT_EQ(b->linkCount, 0);
    }
}

std::vector<int> releaseOrder;
std::vector<int> linksAtRelease;
ANode *releasedParent;

TEST_F(EnDList, ChildrenGoFirstAndReleaseComesBeforeTheLinks) {
    DListPtr list = dlist_create("syntax");
    DListPtr other = dlist_create("words");
    static EnDList *self;
    self = this;
    CellRelease record = [](Cell *c) {
        releaseOrder.push_back(self->numberOf(c));
        linksAtRelease.push_back(releasedParent->linkCount);
    };
    releaseOrder.clear();
    linksAtRelease.clear();
    ANode *parent = node_create(list.get(), list->root, record);
    parent->cell = cell(1);
    releasedParent = parent;
    xlink_add(list->root, parent, 0);
    for (int i = 2; i <= 3; ++i) {
        ANode *child = node_create(list.get(), parent, record);
        child->cell = cell(i);
        xlink_add(parent, child, 0);
    }
    xlink_add(parent, other->root, 0);
    EXPECT_EQ(node_count(parent), 3);
    enterChild(list.get(), 1);
    ASSERT_EQ(list->current, parent);
    ASSERT_EQ(dlist_remove_current(list.get(), 1), 1);
    EXPECT_EQ(releaseOrder, (Numbers{2, 3, 1}));
    // The parent's own release sees its children gone and its other links still there.
    EXPECT_EQ(linksAtRelease.back(), 2);
    EXPECT_EQ(other->root->linkCount, 0);
    EXPECT_EQ(list->root->linkCount, 0);
}

TEST_F(EnDList, OwnedCellsAreFreedWithTheirNodes) {
    // Run under the leak checker: every owned cell must go with its list.
    DListPtr list = dlist_create("phonemes");
    for (int i = 0; i < 300; ++i) {
        CellPtr owned = cell_new();
        cell_iset("n", i, owned.get());
        ASSERT_EQ(dlist_add_owned(list.get(), std::move(owned), 0), 1);
    }
    EXPECT_TRUE((*list->pool)->older);
    EXPECT_EQ(dlist_clear(list.get()), 1);
    EXPECT_FALSE((*list->pool)->older);
    EXPECT_EQ(list->current, list->root);
    EXPECT_EQ(dlist_link_count(list.get()), 0);
    for (int i = 0; i < 5; ++i)
        dlist_add_owned(list.get(), cell_new(), 1);
    EXPECT_EQ(dlist_subtree_size(list.get()), 6);
}

TEST_F(EnDList, MovingABranchToAnotherList) {
    DListPtr phrasing = dlist_create("phrasing");
    DListPtr holding = dlist_create("constituent");
    DListPtr words = dlist_create("words");
    addChildren(phrasing.get(), 1, 2);
    ANode *target = enterChild(phrasing.get(), 2);
    addChildren(holding.get(), 10, 2);
    ANode *branch = enterChild(holding.get(), 1);
    addChildren(holding.get(), 20, 2);
    ANode *leaf = enterChild(holding.get(), 1);
    addChildren(words.get(), 30, 1);
    enterChild(words.get(), 1);
    dlist_link(holding.get(), words.get(), 0);    // kept: words is a third list
    dlist_link(holding.get(), phrasing.get(), 0); // dropped: it would look like a child there
    EXPECT_EQ(target->linkCount, 2);
    dlist_next(holding.get());

    ASSERT_EQ(dlist_move_branch(phrasing.get(), 0, holding.get(), 1), 1);
    EXPECT_EQ(holding->current, holding->root);
    EXPECT_EQ(children(holding.get()), (Numbers{11}));
    EXPECT_EQ(branch->parent, target);
    EXPECT_EQ(branch->list, phrasing.get());
    EXPECT_EQ(leaf->list, phrasing.get());
    EXPECT_EQ(branch->depth, 2);
    EXPECT_EQ(leaf->depth, 3);
    EXPECT_EQ(target->linkCount, 2); // its parent and the branch
    EXPECT_EQ(leaf->linkCount, 2);   // its parent and the word
    EXPECT_EQ(phrasing->current, target);
    EXPECT_EQ(children(phrasing.get()), (Numbers{10}));
    EXPECT_EQ(dlist_subtree_size(phrasing.get()), 4);
    ASSERT_NE(enterChild(phrasing.get(), 1), nullptr);
    EXPECT_EQ(children(phrasing.get()), (Numbers{20, 21}));

    // A node cannot go under itself or its own subtree, nor can a root move.
    EXPECT_EQ(dlist_move_branch(phrasing.get(), 0, phrasing.get(), 1), 0);
    dlist_rewind(phrasing.get());
    enterChild(phrasing.get(), 2);
    enterChild(phrasing.get(), 1);
    EXPECT_EQ(dlist_move_branch(holding.get(), 0, phrasing.get(), 1), 1);
    dlist_rewind(holding.get());
    EXPECT_EQ(dlist_move_branch(phrasing.get(), 0, holding.get(), 1), 0);
    EXPECT_EQ(branch->list, holding.get());
    EXPECT_EQ(leaf->depth, 2);
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(EnDList, ABranchKeepsTheMemoryOfTheListItWasMadeIn) {
    DListPtr phrasing = dlist_create("phrasing");
    DListPtr holding = dlist_create("constituent");
    // A group made in the holding list with two children, then moved into the phrasing.
    addChildren(holding.get(), 1, 1);
    ANode *group = enterChild(holding.get(), 1);
    addChildren(holding.get(), 2, 2);
    ASSERT_EQ(dlist_move_branch(phrasing.get(), 0, holding.get(), 1), 1);
    EXPECT_TRUE(holding->lent);
    std::weak_ptr<Pool> lentPool = holding->pool;

    // Clearing the holding list and filling it again must not reuse the group's memory.
    ASSERT_EQ(dlist_clear(holding.get()), 1);
    EXPECT_NE(holding->pool, lentPool.lock());
    EXPECT_FALSE(holding->lent);
    addChildren(holding.get(), 10, 100);
    dlist_rewind(phrasing.get());
    ASSERT_EQ(enterChild(phrasing.get(), 1), group);
    EXPECT_EQ(children(phrasing.get()), (Numbers{2, 3}));

    // Nor does freeing it: the phrasing keeps the pool until it lets go of the group.
    holding.reset();
    EXPECT_FALSE(lentPool.expired());
    EXPECT_EQ(children(phrasing.get()), (Numbers{2, 3}));
    EXPECT_EQ(dlist_subtree_size(phrasing.get()), 3);
    ASSERT_EQ(dlist_clear(phrasing.get()), 1);
    EXPECT_TRUE(lentPool.expired());
    EXPECT_TRUE(phrasing->borrowed.empty());
}

} // namespace
