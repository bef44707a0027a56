/*
 * Maps strings to 1-based positions through a ternary search tree. makeStringTable counts the
 * strings, sizes the pool by that count and inserts them in turn; findInStringTable then walks the
 * same branches by the same comparison. The lower and higher links lead to other candidates for
 * the current character, while equal moves on to the next character.
 */
#include "modules/en/en_search_table.h"

#include <new>

namespace tessivane {

namespace {

// Characters are ordered by their 8-bit difference taken as signed, the same way when building
// and when searching, so every search follows the path its string was built along.
int order(char key, char node) {
    // 'a' against 'b' gives -1. 0xE9 against 'a' gives 0x88, which is -120 as signed, so it goes
    // lower too.
    return int(int8_t(uint8_t(uint8_t(key) - uint8_t(node))));
}

SearchNode *newNode(Pool &pool, char character) {
    void *memory = block_alloc(sizeof(SearchNode), pool);
    if (!memory)
        return nullptr;
    return new (memory) SearchNode{character, 0, nullptr, nullptr, nullptr};
}

bool insert(Pool &pool, SearchNode *root, const char *key, uint32_t position) {
    SearchNode *node = root;
    const char *p = key;
    // The root stands for the NUL character, so the empty string is kept there and other keys
    // branch off through lower or higher.
    if (!*p) {
        root->value = position;
        return true;
    }
    for (;;) {
        int d = order(*p, node->character);
        SearchNode **next;
        if (d == 0) {
            if (!p[1]) {
                node->value = position;
                return true;
            }
            ++p;
            next = &node->equal;
        } else {
            next = d < 0 ? &node->lower : &node->higher;
        }
        // The new node carries *p, so the next round matches it and goes on from there.
        if (!*next && !(*next = newNode(pool, *p)))
            return false;
        node = *next;
    }
}

} // namespace

SearchTablePtr makeStringTable(StringEnumerator enumerator) {
    if (!enumerator)
        return nullptr;
    uint32_t n = 0;
    // The enumerator is run through twice and has to give the same strings both times.
    while (enumerator(int(n)))
        ++n;
    auto table = std::unique_ptr<SearchTable>(new (std::nothrow) SearchTable);
    if (!table)
        return nullptr;
    // Room for one node per string at first, then about a tenth more at a time: 25 strings give 25
    // nodes, then 3.
    uint64_t first = uint64_t(n ? n : 1) * sizeof(SearchNode);
    uint64_t growth = uint64_t(n / 10 + 1) * sizeof(SearchNode);
    table->pool = block_new_chunk(first, growth);
    if (!table->pool || !(table->root = newNode(table->pool, '\0')))
        return nullptr;
    for (uint32_t i = 0; i < n; ++i)
        if (!insert(table->pool, table->root, enumerator(int(i)), i + 1))
            return nullptr;
    return table;
}

uint32_t findInStringTable(const char *key, const SearchTable *table) {
    if (!key || !table)
        return 0;
    const SearchNode *node = table->root;
    while (node) {
        int d = order(*key, node->character);
        if (d == 0) {
            // A key that is only a prefix of stored strings ends on a node whose value is still 0,
            // and so counts as absent.
            if (!*key || !key[1])
                return node->value;
            ++key;
            node = node->equal;
        } else {
            node = d < 0 ? node->lower : node->higher;
        }
    }
    return 0;
}

void strtab_free(SearchTablePtr &table) {
    if (table)
        pool_free(table->pool);
    table.reset();
}

} // namespace tessivane
