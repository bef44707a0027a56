#pragma once
// Tree lists of the English tree library: a DList is a tree of ANodes under a root. Each node has
// a ring of XLinks holding, in one order, its children (nodes of the same list one level deeper,
// whose rings hold the link back) and links to nodes of other lists; a cursor per node marks one
// link of the ring, the ring's sentinel meaning none. A link always exists in both directions.
//
// Every node and link comes from the pool of the list that owns it at the time and is never freed
// by itself.
// Operations on a null list return 0 or null and do nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "modules/en/en_pool.h"

namespace tessivane {

struct Cell;
struct DList;
struct ANode;

// One direction of a two-way link.
struct XLink {
    ANode *owner;  // node whose ring holds the record
    ANode *target; // null for the sentinel
    XLink *previous;
    XLink *next;
};

using CellRelease = void (*)(Cell *);

struct ANode {
    DList *list;
    Cell *cell;
    CellRelease release; // called with the cell when the node is destroyed
    XLink *ring;         // the sentinel
    XLink *cursor;
    ANode *parent;
    int32_t depth;
    int32_t linkCount; // sentinel excluded
};

struct DList {
    const char *name = nullptr; // borrowed
    ANode *root = nullptr;      // depth 0, no cell
    ANode *current = nullptr;
    // Moved branches keep the memory of the list they were made in: a list that lent records
    // gets a fresh pool when it is cleared, and a list holding borrowed records keeps their pools
    // alive until it is cleared or freed, so no clear or free reuses memory still in use.
    std::shared_ptr<Pool> pool;
    std::vector<std::shared_ptr<Pool>> borrowed;
    bool lent = false;

    DList() = default;
    DList(const DList &) = delete;
    DList &operator=(const DList &) = delete;
    // Destroys every node (so the release functions run and the links into other lists go).
    ~DList();
};

using DListPtr = std::unique_ptr<DList>;

// Nodes and links.
ANode *node_create(DList *list, ANode *parent, CellRelease release);
// Children first (recursively, in ring order), then the release function with the cell, then
// every remaining link in both directions.
void node_destroy(ANode *node, int direction);
// A link to b next to a's cursor (after it when where is not 0), and one to a at b's cursor; 1,
// or 0 (and no link at all) when a record cannot be allocated.
int xlink_add(ANode *a, ANode *b, int where);
// Takes the first link to b out of a's ring; a cursor on it moves to its next (direction 1) or
// previous (0) neighbour, or to the sentinel.
int xlink_remove(ANode *a, ANode *b, int direction);
int xlink_unlink(ANode *a, ANode *b, int direction);
int node_step_cursor(ANode *node, int direction);
int node_set_cursor(int position, ANode *node);
ANode *node_get_current(const ANode *node);
int node_count(const ANode *node);
// For the root and each node down to the given one: its depth and the 1-based ring position of
// the link to the next node on the path; the node itself has (depth, 0); then -1. Empty for a
// null node.
std::vector<int> node_get_location(const ANode *node);

// Lists.
DListPtr dlist_create(const char *name);
int dlist_free(DListPtr &list);
int dlist_clear(DList *list);
int dlist_rewind(DList *list);
int dlist_next(DList *list);
int dlist_descend(DList *list);
int dlist_step_link(DList *list, int direction);
int dlist_get_cursor(const DList *list);
int dlist_set_cursor(DList *list, int position);
int dlist_link_count(const DList *list);
int dlist_count_links(const DList *list, const DList *other);
int dlist_set_link_pos(DList *list, const DList *other, int n);
int dlist_get_link_pos(const DList *list, const DList *other);
int dlist_follow(DList *list, const DList *other);
Cell *dlist_get_cell(const DList *list);
int dlist_subtree_size(const DList *list);
// A new child of the current node holding the cell (not owned); current and cursor stay.
int dlist_add(DList *list, Cell *cell, int where);
// The same, the node owning the cell (freed with it); a cell that could not be placed is freed.
int dlist_add_owned(DList *list, std::unique_ptr<Cell> cell, int where);
int dlist_link(DList *list, DList *other, int where);
int dlist_unlink(DList *list, DList *other);
// The parent becomes current and its cursor steps by the direction; the former current node is
// destroyed with its subtree. 0 on a root.
int dlist_remove_current(DList *list, int direction);
// Moves the other list's current node, with its subtree, under this list's current node.
int dlist_move_branch(DList *list, int where, DList *other, int direction);
std::vector<int> dlist_get_location(const DList *list);
int dlist_set_branch_pos(DList *list, const std::vector<int> &location);

} // namespace tessivane
