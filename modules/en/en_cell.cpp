/*
 * Keeps named, typed values in records that share one pool per cell with their text copies and the
 * entry itself. Each record sits in two structures at once: a doubly linked list sorted by key
 * address, and a hash chain of the slot table. Reads and overwrites go through the slot table and
 * leave the finger alone. Inserting or removing a key bisects the list with the finger, and both
 * structures, the count and the finger index must then change together. Typed setters such as
 * cell_iset test for a null cell, pack the value into a 64-bit word and pass it to entry_set.
 */
#include "modules/en/en_cell.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>

namespace tessivane {

namespace {

constexpr const char *CELL_SOURCE = "modules/en/en_cell.cpp";
constexpr uint64_t CELL_CHUNK = 360;
constexpr uint64_t CELL_GROWTH = 160;

// Entries and records live in pool memory that is released without running destructors.
static_assert(std::is_trivially_destructible_v<Entry> && std::is_trivially_destructible_v<Keyval>);

uintptr_t addressOf(const char *key) {
    return reinterpret_cast<uintptr_t>(key);
}
// A null pointer for %s is undefined, so a null key is spelled out for messages.
const char *printable(const char *key) {
    return key ? key : "(null)";
}

// Going through uint32_t keeps the upper half zero: -1 is stored as 0x00000000FFFFFFFF, and
// integerOf turns the low half back into -1.
uint64_t wordOf(int32_t value) {
    return uint32_t(value);
}
// Copies the bits instead of converting the number, so 1.0 becomes 0x3FF0000000000000 and doubleOf
// restores it exactly.
uint64_t wordOf(double value) {
    uint64_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}
uint64_t wordOf(const void *pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}
int32_t integerOf(uint64_t word) {
    return int32_t(uint32_t(word));
}
double doubleOf(uint64_t word) {
    double value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}
const char *pointerOf(uint64_t word) {
    return reinterpret_cast<const char *>(uintptr_t(word));
}

// Relies on the KeyType values being contiguous. Zero lies outside the range, which leaves it free
// to mean an absent key in entry_get_type.
bool knownType(int32_t type) {
    return type >= KEY_INTEGER && type <= KEY_POINTER;
}

// Both text types hold a character pointer in the word, so either may be read or replaced as the
// other; all other types must match exactly.
bool compatible(int32_t stored, int32_t wanted) {
    auto isText = [](int32_t t) { return t == KEY_STRING || t == KEY_POINTER; };
    return stored == wanted || (isText(stored) && isText(wanted));
}

// A copy of the text in the pool; true with a null copy for a null text.
bool copyText(Pool &pool, const char *text, const char *&copy) {
    copy = nullptr;
    if (!text)
        return true;
    // The terminator is counted, so "ab" takes 3 bytes.
    size_t length = std::strlen(text) + 1;
    void *memory = pool_alloc(length, pool);
    if (!memory)
        return false;
    std::memcpy(memory, text, length);
    copy = static_cast<const char *>(memory);
    return true;
}

// The entry lives in the very pool it points to and is gone once that pool is reset. It keeps the
// address of the Pool object, which therefore must not move while the entry is in use.
Entry *newEntry(Pool &pool) {
    void *memory = pool_alloc(sizeof(Entry), pool);
    return memory ? new (memory) Entry{&pool, 0, 0, nullptr, {}} : nullptr;
}

// The multiplication spreads neighbouring addresses, and the shift keeps the top 4 bits, 0 to 15.
// This has to agree with Entry::SLOTS: another table size needs another shift.
int slotOf(const char *key) {
    return int((uint64_t(addressOf(key)) * 0x9E3779B97F4A7C15ull) >> 60);
}

// Enters a new record in the slot table.
void enterSlot(Entry *entry, Keyval *record) {
    Keyval *&slot = entry->slots[slotOf(record->key)];
    record->nextInSlot = slot;
    slot = record;
}

// Needs a non-null finger and an index from 0 to count - 1, or the steps run off the list. Finger
// and index move together, one link at a time.
void walkFingerTo(Entry *entry, int32_t index) {
    while (entry->fingerIndex < index) {
        entry->finger = entry->finger->larger;
        ++entry->fingerIndex;
    }
    while (entry->fingerIndex > index) {
        entry->finger = entry->finger->smaller;
        --entry->fingerIndex;
    }
}

// Bisection starting at the finger: 0 with the finger on the key's record, else -1 or +1 when the
// key belongs just before or just after the finger.
int search(Entry *entry, const char *key) {
    // The finger is null here; insertAtFinger then ignores the side, so any non-zero answer does.
    if (entry->count == 0)
        return 1;
    // Both bounds are exclusive, and each probe becomes one of them, so the finger ends beside the
    // gap. With 5 records, the finger at 2 and a key above all others, the probes are 2, 3 and 4;
    // then hi 5 <= lo 4 + 1 ends the search with +1 on the last record.
    int32_t lo = -1, hi = entry->count, probe = entry->fingerIndex;
    for (;;) {
        walkFingerTo(entry, probe);
        uintptr_t wanted = addressOf(key), here = addressOf(entry->finger->key);
        if (wanted == here)
            return 0;
        int result;
        if (wanted < here) {
            hi = probe;
            result = -1;
        } else {
            lo = probe;
            result = 1;
        }
        if (hi <= lo + 1)
            return result;
        probe = (lo + hi) / 2;
    }
}

// The key's record, null when the cell has none.
Keyval *find(Entry *entry, const char *key) {
    Keyval *record = entry->slots[slotOf(key)];
    while (record && record->key != key)
        record = record->nextInSlot;
    return record;
}

// Puts a record next to the finger (after it for side +1) and moves the finger to it.
void insertAtFinger(Entry *entry, Keyval *record, int side) {
    Keyval *finger = entry->finger;
    if (!finger) {
        record->smaller = record->larger = nullptr;
        entry->fingerIndex = 0;
    } else if (side > 0) {
        record->smaller = finger;
        record->larger = finger->larger;
        if (finger->larger)
            finger->larger->smaller = record;
        finger->larger = record;
        ++entry->fingerIndex;
    } else {
        // The new record takes over the finger's index and pushes the old one up by one, so
        // fingerIndex stays as it is.
        record->larger = finger;
        record->smaller = finger->smaller;
        if (finger->smaller)
            finger->smaller->larger = record;
        finger->smaller = record;
    }
    entry->finger = record;
    ++entry->count;
    enterSlot(entry, record);
}

bool nullCell(const Cell *cell, const char *operation) {
    if (cell && cell->entry)
        return false;
    tarch_error("%s (%s): NULL cell", CELL_SOURCE, operation);
    return true;
}

} // namespace

// Type and key are written before the text is copied, so a failure can leave the record half
// filled; entry_set links it only after success.
bool Keyval::init(Pool &pool, const char *name, int32_t valueType, uint64_t word) {
    if (!knownType(valueType)) {
        tarch_error("%s (Keyval::init): key type unknown", CELL_SOURCE);
        return false;
    }
    type = valueType;
    key = name;
    if (valueType != KEY_STRING) {
        value = word;
        return true;
    }
    const char *copy;
    if (!copyText(pool, pointerOf(word), copy))
        return false;
    value = wordOf(copy);
    return true;
}

uint64_t entry_get(Entry *entry, const char *key, int32_t type) {
    const Keyval *record = find(entry, key);
    if (!record) {
        tarch_error("%s (entry_get): No entry \"%s\"!", CELL_SOURCE, printable(key));
        if (!knownType(type))
            tarch_error("%s (entry_get): key type unknown", CELL_SOURCE);
        return 0;
    }
    // A mismatch is reported but the raw word is still returned, so cell_iget on a float record
    // yields the low 32 bits of the double.
    if (!compatible(record->type, type))
        tarch_error("%s (entry_get): key type not same", CELL_SOURCE);
    return record->value;
}

void entry_set(Entry *entry, const char *key, int32_t type, uint64_t value) {
    if (Keyval *record = find(entry, key)) {
        if (!compatible(record->type, type)) {
            tarch_error("%s (entry_set): key type not same - value not changed", CELL_SOURCE);
            return;
        }
        if (type == KEY_STRING) {
            // The copy is made before the old value is replaced: a failed allocation leaves the
            // record as it was, and the new text may be the record's own current string.
            const char *copy;
            if (!copyText(*entry->pool, pointerOf(value), copy))
                return;
            value = wordOf(copy);
        }
        record->value = value;
        // Compatible types can still differ. Storing a copied text over a borrowed pointer must
        // switch the type to KEY_STRING, because cell_copy decides by it whether to duplicate the
        // text.
        record->type = type;
        return;
    }
    // Leaves the finger beside the gap for the key; nothing may move it before insertAtFinger uses
    // the side.
    const int side = search(entry, key);
    void *memory = pool_alloc(sizeof(Keyval), *entry->pool);
    if (!memory)
        return;
    auto *record = new (memory) Keyval{nullptr, 0, nullptr, nullptr, 0, nullptr};
    if (!record->init(*entry->pool, key, type, value))
        return;
    insertAtFinger(entry, record, side);
}

void entry_zap_key(Entry *entry, const char *key) {
    // Uses search instead of find because the finger has to stand on the record when it is
    // unlinked.
    if (search(entry, key) != 0) {
        tarch_error("%s (entry_zap_key): key doen't exist", CELL_SOURCE);
        return;
    }
    Keyval *record = entry->finger;
    // Walks the links themselves, so the head of a chain needs no special case. The loop has no
    // null test: it counts on every listed record also being in its slot chain.
    Keyval **slot = &entry->slots[slotOf(key)];
    while (*slot != record)
        slot = &(*slot)->nextInSlot;
    *slot = record->nextInSlot;
    if (record->smaller)
        record->smaller->larger = record->larger;
    if (record->larger)
        record->larger->smaller = record->smaller;
    // The larger neighbour inherits the removed index: taking out record 1 of 0, 1, 2 leaves the
    // finger on the old 2, now index 1. Only a step to the smaller side lowers the index.
    if (record->larger) {
        entry->finger = record->larger;
    } else if (record->smaller) {
        entry->finger = record->smaller;
        --entry->fingerIndex;
    } else {
        entry->finger = nullptr;
        entry->fingerIndex = 0;
    }
    --entry->count;
}

int32_t entry_get_type(Entry *entry, const char *key) {
    const Keyval *record = find(entry, key);
    return record ? record->type : 0;
}

// Empties the entry but returns no memory to the pool; the entry can take new records afterwards.
void entry_free(Entry *entry) {
    if (entry->count) {
        walkFingerTo(entry, 0);
        for (Keyval *record = entry->finger; record;) {
            Keyval *next = record->larger;
            record->smaller = record->larger = nullptr;
            record = next;
        }
    }
    entry->count = 0;
    entry->fingerIndex = 0;
    entry->finger = nullptr;
    std::fill(std::begin(entry->slots), std::end(entry->slots), nullptr);
}

CellPtr cell_new() {
    // Owned from the start, so each early return below also destroys the cell.
    CellPtr cell(new (std::nothrow) Cell);
    if (!cell)
        return nullptr;
    cell->pool = pool_new_chunk(CELL_CHUNK, CELL_GROWTH);
    if (!cell->pool)
        return nullptr;
    cell->entry = newEntry(cell->pool);
    if (!cell->entry)
        return nullptr;
    return cell;
}

void cell_free(Cell *cell) {
    delete cell;
}

void cell_clear(Cell *cell) {
    if (!cell || !cell->pool)
        return;
    // The records live in the pool being reset, so they are not unlinked one by one first.
    pool_reset(cell->pool, 0);
    // The old entry went with the reset, so its pointer must be replaced at once. If this
    // allocation fails, the cell counts as a null cell.
    cell->entry = newEntry(cell->pool);
}

CellPtr cell_copy(const Cell *cell) {
    if (!cell || !cell->entry)
        return nullptr;
    CellPtr copy = cell_new();
    if (!copy)
        return nullptr;
    const Entry *from = cell->entry;
    Entry *to = copy->entry;
    // Walks back with a local pointer, since the source is const and its finger has to stay where
    // it is.
    const Keyval *record = from->finger;
    while (record && record->smaller)
        record = record->smaller;
    Keyval *last = nullptr;
    for (int32_t index = 0; record; record = record->larger, ++index) {
        void *memory = pool_alloc(sizeof(Keyval), copy->pool);
        if (!memory)
            return nullptr;
        // Records arrive in key order and are appended without a search. A KEY_POINTER record
        // shares the caller's pointer with the source, so that data must outlive both cells.
        auto *made =
            new (memory) Keyval{nullptr, record->value, last, nullptr, record->type, record->key};
        if (record->type == KEY_STRING) {
            const char *text;
            if (!copyText(copy->pool, pointerOf(record->value), text))
                return nullptr;
            made->value = wordOf(text);
        }
        if (last)
            last->larger = made;
        last = made;
        enterSlot(to, made);
        if (index == from->fingerIndex)
            to->finger = made;
    }
    to->count = from->count;
    to->fingerIndex = from->fingerIndex;
    return copy;
}

void cell_iset(const char *key, int32_t value, Cell *cell) {
    if (!nullCell(cell, "cell_iset"))
        entry_set(cell->entry, key, KEY_INTEGER, wordOf(value));
}

void cell_fset(const char *key, double value, Cell *cell) {
    if (!nullCell(cell, "cell_fset"))
        entry_set(cell->entry, key, KEY_FLOAT, wordOf(value));
}

void cell_pset(const char *key, const char *text, Cell *cell) {
    if (!nullCell(cell, "cell_pset"))
        entry_set(cell->entry, key, KEY_STRING, wordOf(text));
}

void cell_pset_nocopy(const char *key, const void *pointer, Cell *cell) {
    if (!nullCell(cell, "cell_pset_nocopy"))
        entry_set(cell->entry, key, KEY_POINTER, wordOf(pointer));
}

int32_t cell_iget(const char *key, const Cell *cell) {
    return nullCell(cell, "cell_iget") ? 0 : integerOf(entry_get(cell->entry, key, KEY_INTEGER));
}

double cell_fget(const char *key, const Cell *cell) {
    return nullCell(cell, "cell_fget") ? 0.0 : doubleOf(entry_get(cell->entry, key, KEY_FLOAT));
}

// Also returns pointers stored with cell_pset_nocopy. A copied text stays in the cell's pool, so
// it must not be used after the cell is cleared or freed.
const char *cell_pget(const char *key, const Cell *cell) {
    return nullCell(cell, "cell_pget") ? nullptr
                                       : pointerOf(entry_get(cell->entry, key, KEY_STRING));
}

int32_t cell_get_value_type(const char *key, const Cell *cell) {
    return nullCell(cell, "cell_get_value_type") ? 0 : entry_get_type(cell->entry, key);
}

int32_t cell_iget_or_zero(const char *key, const Cell *cell) {
    if (!cell || nullCell(cell, "cell_get_value_type"))
        return 0;
    const Keyval *record = find(cell->entry, key);
    // The type is tested first, so a float under the key gives 0 without a mismatch message.
    return record && record->type == KEY_INTEGER ? integerOf(record->value) : 0;
}

void cell_zap_key(const char *key, Cell *cell) {
    if (!nullCell(cell, "cell_zap_key"))
        entry_zap_key(cell->entry, key);
}

} // namespace tessivane
