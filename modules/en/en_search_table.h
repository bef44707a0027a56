#pragma once
// Keyword tables of the English modules: a ternary search tree over byte strings whose nodes
// all come from one block pool, so that freeing the pool frees the table.
#include <cstdint>
#include <memory>

#include "modules/en/en_pool.h"

namespace tessivane {

struct SearchNode {
    char character;
    uint32_t value; // 1-based position of the string ending here; 0 for none
    SearchNode *lower;
    SearchNode *equal;
    SearchNode *higher;
};

struct SearchTable {
    Pool pool;
    SearchNode *root = nullptr; // the node of the NUL character
};

using SearchTablePtr = std::unique_ptr<SearchTable>;
// The strings of a table: the one at index, null after the last.
using StringEnumerator = const char *(*)(int index);

// A table of every string of the enumerator, each mapped to its 1-based position (the last
// position of a string given twice); null when memory runs out.
SearchTablePtr makeStringTable(StringEnumerator enumerator);
// The position of key, 0 when it is absent (or when the table or key is null).
uint32_t findInStringTable(const char *key, const SearchTable *table);
void strtab_free(SearchTablePtr &table);

} // namespace tessivane
