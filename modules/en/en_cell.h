#pragma once
// Cells: the data a tree-list node carries, a small set of named, typed values.
//
// A key is identified by the address of its name, never by its text: a value is only found under
// the very name constant it was stored with (every user takes its keys from en_cell_keys.h).
// A cell keeps its records in one tree-library pool of its own, so it is freed in one piece.
// Misuse is reported with tarch_error and the operation goes on with a neutral value.
#include <cstdint>
#include <memory>

#include "modules/en/en_pool.h"

namespace tessivane {

enum KeyType : int32_t {
    KEY_INTEGER = 1,
    KEY_FLOAT = 2,
    KEY_STRING = 3,  // a copy in the cell's pool
    KEY_POINTER = 4, // the caller's pointer, borrowed; compatible with KEY_STRING
};

// One value: the integer in the low half of the word, the double or the pointer.
struct Keyval {
    Keyval *nextInSlot; // the next record whose key hashes to the same slot
    uint64_t value;
    Keyval *smaller;
    Keyval *larger;
    int32_t type;
    const char *key;

    // Stores key, type and value (a KEY_STRING text as a copy in pool); false, with a message
    // for an unknown type, when nothing could be stored.
    bool init(Pool &pool, const char *name, int32_t valueType, uint64_t word);
};

// The records of a cell in increasing order of key address, with a finger on the record last
// searched for or inserted. A small table by key address finds records without a search: each
// slot chains the records whose keys hash to it.
struct Entry {
    static constexpr int SLOTS = 16;
    Pool *pool;
    int32_t count;
    int32_t fingerIndex;
    Keyval *finger;
    Keyval *slots[SLOTS];
};

struct Cell {
    Entry *entry = nullptr; // null counts as a null cell
    Pool pool;
};

using CellPtr = std::unique_ptr<Cell>;

CellPtr cell_new();
void cell_free(Cell *cell);
// Releases every record and returns the pool to its first chunk; the cell stays usable.
void cell_clear(Cell *cell);
// Every record again, in order, copied strings copied into the new cell's pool.
CellPtr cell_copy(const Cell *cell);

void cell_iset(const char *key, int32_t value, Cell *cell);
void cell_fset(const char *key, double value, Cell *cell);
void cell_pset(const char *key, const char *text, Cell *cell);
void cell_pset_nocopy(const char *key, const void *pointer, Cell *cell);
int32_t cell_iget(const char *key, const Cell *cell);
double cell_fget(const char *key, const Cell *cell);
const char *cell_pget(const char *key, const Cell *cell);
// The key's type, 0 when it is absent (no message).
int32_t cell_get_value_type(const char *key, const Cell *cell);
// The key's integer, 0 without a cell or without an integer under the key (no message but for a
// cell without records, as cell_get_value_type).
int32_t cell_iget_or_zero(const char *key, const Cell *cell);
void cell_zap_key(const char *key, Cell *cell);

// The entry behind a cell. A missing key reads as a zero word with a message.
uint64_t entry_get(Entry *entry, const char *key, int32_t type);
void entry_set(Entry *entry, const char *key, int32_t type, uint64_t value);
void entry_zap_key(Entry *entry, const char *key);
int32_t entry_get_type(Entry *entry, const char *key);
void entry_free(Entry *entry);

} // namespace tessivane
