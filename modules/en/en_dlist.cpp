/*
 * Keeps trees of cells whose nodes can also be linked to nodes of other trees, with one current
 * node per list and one cursor per node. A node's links, to its parent, its children and foreign
 * nodes alike, sit in one ring closed by a sentinel; xlink_add makes them in pairs, one record on
 * either side, and removal must take both. Records come from the list's pool and are given back
 * together, so node_destroy has to run first to release cells and to take links out of other
 * lists. A branch moved between lists stays where it was allocated, and the receiving list holds
 * on to that pool.
 */
#include "modules/en/en_dlist.h"

#include <new>
#include <type_traits>

#include "modules/en/en_cell.h"

namespace tessivane {

namespace {

constexpr const char *DLIST_SOURCE = "modules/en/en_dlist.cpp";
constexpr uint64_t LIST_CHUNK = 5632;
constexpr uint64_t LIST_GROWTH = 1120;

// Nodes and links live in pool memory that is released without running destructors.
static_assert(std::is_trivially_destructible_v<ANode> && std::is_trivially_destructible_v<XLink>);

// The record comes from the pool of the owner's list at this moment, so a node that changes lists
// must have its new list set before it gets further links.
XLink *newLink(ANode *owner, ANode *target) {
    void *memory = pool_alloc(sizeof(XLink), *owner->list->pool);
    return memory ? new (memory) XLink{owner, target, nullptr, nullptr} : nullptr;
}

// Puts the link into the node's ring after its cursor (where not 0) or before it.
void insertAtCursor(ANode *node, XLink *link, int where) {
    // The cursor itself does not move. On the sentinel it makes "after" mean the front and
    // "before" the end: with links A and B, where = 0 gives A, B, new and where = 1 gives new, A,
    // B. Repeated adds with where = 1 therefore end up in reverse order.
    XLink *at = node->cursor;
    if (where) {
        link->previous = at;
        link->next = at->next;
    } else {
        link->next = at;
        link->previous = at->previous;
    }
    link->previous->next = link;
    link->next->previous = link;
    ++node->linkCount;
}

// Ring entries of every sort pass through this test. The link to the parent fails it because the
// parent's own parent is another node, and links into other lists fail on both counts.
bool isChild(const ANode *node, const ANode *target) {
    return target && target->parent == node && target->list == node->list;
}

// 1-based ring position of the first link to target, 0 when there is none.
int positionOf(const ANode *node, const ANode *target) {
    int position = 1;
    for (const XLink *l = node->ring->next; l != node->ring; l = l->next, ++position)
        if (l->target == target)
            return position;
    return 0;
}

XLink *firstLinkTo(const ANode *node, const ANode *target) {
    for (XLink *l = node->ring->next; l != node->ring; l = l->next)
        if (l->target == target)
            return l;
    return nullptr;
}

// A link of the node to a node of the other list, its parent link excepted.
bool linksTo(const ANode *node, const XLink *link, const DList *other) {
    return link->target && link->target->list == other && link->target != node->parent;
}

// Removes every link from the subtree's nodes to nodes of the given list.
void unlinkFromList(ANode *node, const DList *list) {
    for (XLink *l = node->ring->next; l != node->ring;) {
        // Taken before the unlinking, which sets the removed link's neighbours to null.
        XLink *next = l->next;
        if (isChild(node, l->target))
            unlinkFromList(l->target, list);
        else if (l->target->list == list)
            xlink_unlink(node, l->target, 2);
        l = next;
    }
}

// Gives the subtree its new list and depths (children first, while they still match as children).
void relocate(ANode *node, DList *list, int32_t depth) {
    // Recursion needs node->list and the children's lists to agree, so this node's own list is
    // changed only after the loop.
    for (XLink *l = node->ring->next; l != node->ring; l = l->next)
        if (isChild(node, l->target))
            relocate(l->target, list, depth + 1);
    node->list = list;
    node->depth = depth;
}

// Pools no list holds any more, kept for the next lists of the thread: a list that lent records
// takes a fresh pool at each clear, which a sentence's regrouping does many times over.
constexpr size_t SPARE_POOLS = 64;
struct SparePools {
    std::vector<std::unique_ptr<Pool>> pools;
    ~SparePools();
};
thread_local SparePools spares;
// Whether spares still exists: a list destroyed as its thread ends frees its pool instead.
thread_local bool sparesAlive = true;
// sparesAlive is a plain bool without a destructor, so lists destroyed later in the thread's
// shutdown can still read it and learn that the vector is gone.
SparePools::~SparePools() {
    sparesAlive = false;
}

void releaseListPool(Pool *pool) {
    // Owning the pool from the first line means every way out frees it, unless push_back has taken
    // it over; that includes a failed growth of the vector.
    std::unique_ptr<Pool> owned(pool);
    if (!sparesAlive || spares.pools.size() >= SPARE_POOLS)
        return;
    pool_reset(*owned, 0);
    try {
        spares.pools.push_back(std::move(owned));
    } catch (const std::bad_alloc &) {
    }
}

std::shared_ptr<Pool> newListPool() {
    std::unique_ptr<Pool> pool;
    // A spare was reset when it was released, so it can be handed out as it is.
    if (sparesAlive && !spares.pools.empty()) {
        pool = std::move(spares.pools.back());
        spares.pools.pop_back();
    } else {
        Pool chunk = pool_new_chunk(LIST_CHUNK, LIST_GROWTH);
        if (!chunk)
            return nullptr;
        pool.reset(new (std::nothrow) Pool(std::move(chunk)));
        if (!pool)
            return nullptr;
    }
    try {
        return std::shared_ptr<Pool>(pool.release(), releaseListPool);
    } catch (const std::bad_alloc &) {
        // The shared pointer has called releaseListPool already.
        return nullptr;
    }
}

// The list takes over the other list's pool and borrowed pools: its tree is about to hold their
// records. False when memory runs out.
bool borrowPools(DList *list, DList *other) {
    // The other list's borrowed pools are needed too, since its branch may hold records from a
    // third list: after A's branch goes to B and then on to C, C must keep A's pool alive. Pools
    // already held are skipped. If memory runs out half-way, those added so far stay until the
    // next clear.
    try {
        auto keep = [list](const std::shared_ptr<Pool> &pool) {
            if (pool == list->pool)
                return;
            for (const auto &held : list->borrowed)
                if (held == pool)
                    return;
            list->borrowed.push_back(pool);
        };
        keep(other->pool);
        for (const auto &pool : other->borrowed)
            keep(pool);
    } catch (const std::bad_alloc &) {
        return false;
    }
    // Makes the other list's next clear take a new pool instead of resetting this one under the
    // moved records.
    other->lent = true;
    return true;
}

// Adds a node under the current one at its cursor. Neither the current node nor its cursor moves,
// so the caller has to step to the new child before descending into it.
ANode *addChild(DList *list, Cell *cell, CellRelease release, int where) {
    if (!list || !list->current)
        return nullptr;
    ANode *node = node_create(list, list->current, release);
    if (!node)
        return nullptr;
    node->cell = cell;
    if (!xlink_add(list->current, node, where)) {
        node->cell = nullptr; // abandoned in the pool; the cell stays the caller's
        return nullptr;
    }
    return node;
}

} // namespace

// The pool frees memory without looking into it, so cells are released and links in other lists'
// rings removed here, before the members go.
DList::~DList() {
    if (root)
        node_destroy(root, 2);
}

// Creates a node that knows its parent but is not yet in the parent's ring; xlink_add must follow.
// A null parent makes a root of depth 0.
ANode *node_create(DList *list, ANode *parent, CellRelease release) {
    if (!list || !list->pool)
        return nullptr;
    void *memory = pool_alloc(sizeof(ANode), *list->pool);
    if (!memory)
        return nullptr;
    auto *node = new (memory)
        ANode{list, nullptr, release, nullptr, nullptr, parent, parent ? parent->depth + 1 : 0, 0};
    XLink *sentinel = newLink(node, nullptr);
    if (!sentinel)
        return nullptr;
    // An empty ring is the sentinel pointing at itself, so inserting and removing need no null
    // checks. The sentinel has a null target and is not counted in linkCount.
    sentinel->previous = sentinel->next = sentinel;
    node->ring = node->cursor = sentinel;
    return node;
}

// Works from the leaves up: each child subtree goes first, and its closing loop takes the child's
// link out of this ring. Then the node's own cell is released, and last its remaining links are
// removed on both sides. The node's memory stays in the pool.
void node_destroy(ANode *node, int direction) {
    if (!node)
        return;
    XLink *ring = node->ring;
    for (XLink *l = ring->next; l != ring;) {
        if (!isChild(node, l->target)) {
            l = l->next;
            continue;
        }
        XLink *next = l->next;
        node_destroy(l->target, direction);
        // Removed links lose their neighbours: start over should the child have taken next too.
        l = next->next ? next : ring->next;
    }
    // Nodes made by dlist_add have no release function, so their cells stay with the caller.
    if (node->release && node->cell)
        node->release(node->cell);
    node->cell = nullptr;
    // Each pass removes the first link of the ring, the one to the parent included, until only the
    // sentinel is left.
    while (ring->next != ring)
        xlink_unlink(node, ring->next->target, direction);
}

int xlink_add(ANode *a, ANode *b, int where) {
    if (!a || !b)
        return 0;
    // Both records first, so that a failure leaves no one-way link.
    XLink *toB = newLink(a, b);
    XLink *toA = toB ? newLink(b, a) : nullptr;
    if (!toA)
        return 0;
    insertAtCursor(a, toB, where);
    insertAtCursor(b, toA, where);
    return 1;
}

// Removes one side only; xlink_unlink calls it for both. With several links to the same node the
// first in the ring goes.
int xlink_remove(ANode *a, ANode *b, int direction) {
    XLink *link = a ? firstLinkTo(a, b) : nullptr;
    if (!link || !b) {
        tarch_error("%s (xlink_remove): link to node doesn't exist", DLIST_SOURCE);
        return 0;
    }
    // A cursor on the removed link must leave it: to the next link for 1, the previous for 0, the
    // sentinel for other values.
    if (a->cursor == link)
        a->cursor = direction == 1 ? link->next : direction == 0 ? link->previous : a->ring;
    link->previous->next = link->next;
    link->next->previous = link->previous;
    // node_destroy depends on these nulls to recognise a saved link that has been removed
    // meanwhile.
    link->previous = link->next = nullptr;
    --a->linkCount;
    return 1;
}

int xlink_unlink(ANode *a, ANode *b, int direction) {
    if (!xlink_remove(a, b, direction))
        return 0;
    return xlink_remove(b, a, direction);
}

// Returns 0 on reaching the sentinel, which ends a walk; a further step goes round to the first or
// last link again.
int node_step_cursor(ANode *node, int direction) {
    if (!node)
        return 0;
    if (direction == 1)
        node->cursor = node->cursor->next;
    else if (direction == 0)
        node->cursor = node->cursor->previous;
    else
        node->cursor = node->ring;
    return node->cursor != node->ring;
}

// Position 0 is the sentinel and linkCount the last link; anything outside leaves the cursor where
// it was.
int node_set_cursor(int position, ANode *node) {
    if (!node || position < 0 || position > node->linkCount)
        return 0;
    XLink *l = node->ring;
    for (int i = 0; i < position; ++i)
        l = l->next;
    node->cursor = l;
    return 1;
}

ANode *node_get_current(const ANode *node) {
    return node ? node->cursor->target : nullptr;
}

// Counts the node itself as well, so a leaf gives 1; links to the parent or into other lists add
// nothing.
int node_count(const ANode *node) {
    if (!node)
        return 0;
    int count = 1;
    for (const XLink *l = node->ring->next; l != node->ring; l = l->next)
        if (isChild(node, l->target))
            count += node_count(l->target);
    return count;
}

// Writes a pair of depth and link position for each node from the root down, 0 as the last
// position, then -1. A child of the root reached through the root's third link gives 0, 3, 1, 0,
// -1. Positions count all links of the ring, not just children.
std::vector<int> node_get_location(const ANode *node) {
    if (!node) {
        tarch_error("%s (node_get_location): no location for NULL node", DLIST_SOURCE);
        return {};
    }
    std::vector<const ANode *> path;
    for (const ANode *n = node; n; n = n->parent)
        path.push_back(n);
    std::vector<int> location;
    location.reserve(2 * path.size() + 1);
    for (size_t i = path.size(); i-- > 0;) {
        location.push_back(path[i]->depth);
        location.push_back(i > 0 ? positionOf(path[i], path[i - 1]) : 0);
    }
    location.push_back(-1);
    return location;
}

DListPtr dlist_create(const char *name) {
    DListPtr list(new (std::nothrow) DList);
    if (!list)
        return nullptr;
    list->name = name;
    list->pool = newListPool();
    if (!list->pool)
        return nullptr;
    list->root = list->current = node_create(list.get(), nullptr, nullptr);
    if (!list->root)
        return nullptr;
    return list;
}

int dlist_free(DListPtr &list) {
    if (!list)
        return 0;
    list.reset();
    return 1;
}

int dlist_clear(DList *list) {
    if (!list)
        return 0;
    // The tree is taken down while its records still exist; only then may the borrowed pools be
    // dropped and the own pool reset.
    node_destroy(list->root, 2);
    list->root = list->current = nullptr;
    list->borrowed.clear();
    if (list->lent || !list->pool) {
        // Another list still uses records of the old pool, which it keeps alive.
        list->pool = newListPool();
        list->lent = false;
    } else {
        pool_reset(*list->pool, 0);
    }
    // When no pool could be had this gives a null root and the result 0; a later clear tries for a
    // pool again.
    list->root = list->current = node_create(list, nullptr, nullptr);
    return list->root ? 1 : 0;
}

int dlist_rewind(DList *list) {
    if (!list)
        return 0;
    list->current = list->root;
    return 1;
}

// Goes up to the parent, whose cursor is untouched, so a walk can carry on from the link it
// descended by. At the root it returns 0 and stays.
int dlist_next(DList *list) {
    if (!list || !list->current || !list->current->parent)
        return 0;
    list->current = list->current->parent;
    return 1;
}

// Goes down only when the cursor's link leads to a child; links to the parent or into another list
// are refused.
int dlist_descend(DList *list) {
    if (!list || !list->current)
        return 0;
    ANode *target = node_get_current(list->current);
    if (!isChild(list->current, target))
        return 0;
    list->current = target;
    return 1;
}

int dlist_step_link(DList *list, int direction) {
    return list ? node_step_cursor(list->current, direction) : 0;
}

int dlist_get_cursor(const DList *list) {
    if (!list || !list->current)
        return 0;
    const ANode *node = list->current;
    // Searches by target, so with two links to the same node the position of the first is
    // returned.
    return node->cursor == node->ring ? 0 : positionOf(node, node->cursor->target);
}

int dlist_set_cursor(DList *list, int position) {
    return list ? node_set_cursor(position, list->current) : 0;
}

int dlist_link_count(const DList *list) {
    return list && list->current ? list->current->linkCount : 0;
}

// Passing the list itself as other counts links within it, without the one to the parent.
int dlist_count_links(const DList *list, const DList *other) {
    if (!list || !list->current)
        return 0;
    const ANode *node = list->current;
    int count = 0;
    for (const XLink *l = node->ring->next; l != node->ring; l = l->next)
        if (linksTo(node, l, other))
            ++count;
    return count;
}

// Here n counts only links to the other list: in a ring of parent, X, child, Y, with X and Y in
// that list, n = 2 picks Y. When there are too few, the cursor stays.
int dlist_set_link_pos(DList *list, const DList *other, int n) {
    if (!list || !list->current || n < 0)
        return 0;
    ANode *node = list->current;
    if (n == 0) {
        node->cursor = node->ring;
        return 1;
    }
    int rank = 0;
    for (XLink *l = node->ring->next; l != node->ring; l = l->next)
        if (linksTo(node, l, other) && ++rank == n) {
            node->cursor = l;
            return 1;
        }
    return 0;
}

int dlist_get_link_pos(const DList *list, const DList *other) {
    if (!list || !list->current)
        return 0;
    const ANode *node = list->current;
    if (node->cursor == node->ring || !linksTo(node, node->cursor, other))
        return 0;
    int rank = 0;
    // The loop needs no end test, because the cursor is known to stand on a link of this ring.
    for (const XLink *l = node->ring->next;; l = l->next) {
        if (linksTo(node, l, other))
            ++rank;
        if (l == node->cursor)
            return rank;
    }
}

// Makes the node under the other list's cursor current here, as if it had been reached by walking
// down the tree.
int dlist_follow(DList *list, const DList *other) {
    if (!list || !other || !list->current || !other->current)
        return 0;
    ANode *target = node_get_current(other->current);
    if (!target || target->list != list)
        return 0;
    // Point the cursors of the target's ancestors along its path, up to the common ancestor with
    // the old current node.
    ANode *old = list->current;
    // old and n climb in step, so they meet at the common ancestor: for two children of one
    // parent, the parent's cursor is set, old rises to that parent and the loop stops. Cursors
    // above it already lead there.
    while (old->depth > target->depth && old->parent)
        old = old->parent;
    for (ANode *n = target; n != old && n->parent; n = n->parent) {
        ANode *parent = n->parent;
        if (parent->cursor->target != n) {
            XLink *link = firstLinkTo(parent, n);
            if (link)
                parent->cursor = link;
        }
        if (old->depth > parent->depth && old->parent)
            old = old->parent;
    }
    list->current = target;
    // Points back at the node it came from, so following in the other direction returns there.
    if (XLink *back = firstLinkTo(target, other->current))
        target->cursor = back;
    return 1;
}

Cell *dlist_get_cell(const DList *list) {
    return list && list->current ? list->current->cell : nullptr;
}

int dlist_subtree_size(const DList *list) {
    return list ? node_count(list->current) : 0;
}

int dlist_add(DList *list, Cell *cell, int where) {
    return addChild(list, cell, nullptr, where) ? 1 : 0;
}

int dlist_add_owned(DList *list, std::unique_ptr<Cell> cell, int where) {
    // On failure addChild has cleared the node's cell, and the unique pointer still owns it and
    // frees it; ownership passes on only after success.
    if (!addChild(list, cell.get(), cell_free, where))
        return 0;
    cell.release();
    return 1;
}

int dlist_link(DList *list, DList *other, int where) {
    if (!list || !other)
        return 0;
    return xlink_add(list->current, other->current, where);
}

int dlist_unlink(DList *list, DList *other) {
    if (!list || !other)
        return 0;
    return xlink_unlink(list->current, other->current, 2);
}

int dlist_remove_current(DList *list, int direction) {
    if (!list || !list->current || !list->current->parent)
        return 0;
    ANode *node = list->current;
    list->current = node->parent;
    // The parent's cursor steps off in the wanted direction first. Left on the node's link, it
    // would be sent to the sentinel by the destruction below.
    node_step_cursor(node->parent, direction);
    node_destroy(node, 2);
    return 1;
}

int dlist_move_branch(DList *list, int where, DList *other, int direction) {
    if (!list || !other || !list->current || !other->current)
        return 0;
    ANode *node = other->current;
    ANode *from = node->parent;
    if (!from)
        return 0;
    // A node cannot go under itself or under one of its own descendants.
    for (const ANode *n = list->current; n; n = n->parent)
        if (n == node)
            return 0;
    // Done before either tree is touched, so running out of memory here leaves the branch where it
    // was.
    if (list != other && !borrowPools(list, other))
        return 0;
    other->current = from;
    xlink_unlink(from, node, direction);
    // Links to nodes of the list the branch joins would look like children there.
    if (list != other)
        unlinkFromList(node, list);
    ANode *parent = list->current;
    // The new list must be in place before the closing xlink_add, which takes the node's link
    // record from the pool of that list.
    relocate(node, list, parent->depth + 1);
    node->parent = parent;
    return xlink_add(parent, node, where);
}

std::vector<int> dlist_get_location(const DList *list) {
    return list ? node_get_location(list->current) : std::vector<int>();
}

// Walks a location as node_get_location writes it, setting cursors on the way: 0, 3, 1, 0, -1
// takes the root's third link to a child and stops at position 0. On failure the current node
// stays at the last one reached.
int dlist_set_branch_pos(DList *list, const std::vector<int> &location) {
    if (!list || !list->root)
        return 0;
    list->current = list->root;
    for (size_t i = 0;; i += 2) {
        if (i + 1 >= location.size() || location[i] < 0) {
            tarch_error("%s (dlist_set_branch_pos): bad location", DLIST_SOURCE);
            return 0;
        }
        if (location[i + 1] == 0)
            return 1;
        ANode *node = list->current;
        if (node->depth != location[i] || !node_set_cursor(location[i + 1], node) ||
            !node_get_current(node)) {
            tarch_error("%s (dlist_set_branch_pos): bad location", DLIST_SOURCE);
            return 0;
        }
        ANode *next = node_get_current(node);
        if (!isChild(node, next))
            return 0;
        list->current = next;
    }
}

} // namespace tessivane
