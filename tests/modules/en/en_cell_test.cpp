/*
 * Checks the cell store of the English modules, which maps key addresses to integers, floats,
 * copied strings and borrowed pointers. The cell functions work on the cell's entry, which links
 * its records in address order and keeps a finger on one of them, while a pool that grows by
 * chunks supplies the memory. The tests pass raw pointers from an owning CellPtr, then compare
 * both the values and the messages captured in the fixture's trace. Reads move the finger, so the
 * order of calls matters where a test looks at it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/en/en_cell.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// Keys are named arrays because a key is known by its address. Two string literals of the same
// text may be merged into one, while two named arrays cannot share an address, so keyText and
// keyTextTwin are sure to differ.
constexpr char keyInt[] = "stress";
constexpr char keyFloat[] = "duration";
constexpr char keyText[] = "label";
constexpr char keyOther[] = "word";
// The same text as keyText at another address: another key.
constexpr char keyTextTwin[] = "label";

class EnCell : public ::testing::Test {
protected:
    EnCell() : reporter(&trace, 0, nullptr, "en"), binding(&reporter) {}

    // Declared in this order because the reporter takes the address of the trace and the binding
    // that of the reporter. Members are destroyed in reverse, so each user goes before what it
    // points to.
    test::CaptureTrace trace;
    Reporter reporter;
    ScopedTarchReporter binding;
};

int chunkCount(const Pool &pool) {
    int count = 0;
    for (const PoolChunk *chunk = pool.get(); chunk; chunk = chunk->older.get())
        ++count;
    return count;
}

TEST_F(EnCell, StoresEachTypeUnderItsKey) {
    CellPtr cell = cell_new();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->pool->size, 360u);
    EXPECT_EQ(cell->pool->growth, 160u);
    char text[] = "aa";
    // cell_pset_nocopy keeps the address itself, so what it points to has to outlive the cell; a
    // static does.
    static const int borrowed = 7;
    cell_iset(keyInt, -3, cell.get());
    cell_fset(keyFloat, 82.5, cell.get());
    cell_pset(keyText, text, cell.get());
    cell_pset_nocopy(keyOther, &borrowed, cell.get());
    text[0] = 'x'; // the cell holds its own copy
    EXPECT_EQ(cell_iget(keyInt, cell.get()), -3);
    EXPECT_DOUBLE_EQ(cell_fget(keyFloat, cell.get()), 82.5);
    EXPECT_STREQ(cell_pget(keyText, cell.get()), "aa");
    EXPECT_EQ(static_cast<const void *>(cell_pget(keyOther, cell.get())), &borrowed);
    EXPECT_EQ(cell_get_value_type(keyInt, cell.get()), KEY_INTEGER);
    EXPECT_EQ(cell_get_value_type(keyFloat, cell.get()), KEY_FLOAT);
    EXPECT_EQ(cell_get_value_type(keyText, cell.get()), KEY_STRING);
    EXPECT_EQ(cell_get_value_type(keyOther, cell.get()), KEY_POINTER);
    EXPECT_EQ(cell->entry->count, 4);
    cell_iset(keyInt, 12, cell.get());
    EXPECT_EQ(cell_iget(keyInt, cell.get()), 12);
    EXPECT_EQ(cell->entry->count, 4);
    // Only an integer reads through cell_iget_or_zero; anything else, or nothing, is 0.
    EXPECT_EQ(cell_iget_or_zero(keyInt, cell.get()), 12);
    for (const char *key : {keyFloat, keyText, keyOther, keyTextTwin})
        EXPECT_EQ(cell_iget_or_zero(key, cell.get()), 0) << key;
    EXPECT_EQ(cell_iget_or_zero(keyInt, nullptr), 0);
    // cell_iget_or_zero stays silent on a wrong type, a missing key and a null cell, where
    // cell_iget reports all three.
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(EnCell, KeysAreTheirAddressesNotTheirTexts) {
    CellPtr cell = cell_new();
    cell_pset(keyText, "n", cell.get());
    EXPECT_EQ(cell_pget(keyTextTwin, cell.get()), nullptr);
    // Asking for the type is the quiet way to test for a key: it gives 0 and adds no message,
    // which is why four failed lookups leave three lines.
    EXPECT_EQ(cell_get_value_type(keyTextTwin, cell.get()), 0);
    EXPECT_EQ(cell_iget(keyInt, cell.get()), 0);
    EXPECT_EQ(cell_fget(keyFloat, cell.get()), 0.0);
    EXPECT_EQ(trace.texts(), "modules/en/en_cell.cpp (entry_get): No entry \"label\"!\n"
                             "modules/en/en_cell.cpp (entry_get): No entry \"stress\"!\n"
                             "modules/en/en_cell.cpp (entry_get): No entry \"duration\"!\n");
    EXPECT_EQ(trace.records[0].level, TessivaneTrace::TRACE_WARNING);
}

TEST_F(EnCell, StringKindsMixButOtherTypesDoNot) {
    CellPtr cell = cell_new();
    static const char borrowed[] = "borrowed";
    cell_pset(keyText, "copied", cell.get());
    // KEY_STRING and KEY_POINTER may replace each other under one key, and the type then follows
    // the last setter used.
    cell_pset_nocopy(keyText, borrowed, cell.get());
    EXPECT_EQ(cell_get_value_type(keyText, cell.get()), KEY_POINTER);
    EXPECT_EQ(cell_pget(keyText, cell.get()), borrowed);
    cell_pset(keyText, "copied again", cell.get());
    EXPECT_EQ(cell_get_value_type(keyText, cell.get()), KEY_STRING);
    EXPECT_TRUE(trace.records.empty());

    cell_iset(keyText, 5, cell.get());
    EXPECT_STREQ(cell_pget(keyText, cell.get()), "copied again");
    // keyInt has no record yet, so its first setter decides the type: it becomes a float, and the
    // string store and integer read after it are reported.
    cell_fset(keyInt, 1.5, cell.get());
    cell_pset(keyInt, "text", cell.get());
    EXPECT_DOUBLE_EQ(cell_fget(keyInt, cell.get()), 1.5);
    cell_iget(keyInt, cell.get());
    EXPECT_EQ(trace.texts(),
              "modules/en/en_cell.cpp (entry_set): key type not same - value not changed\n"
              "modules/en/en_cell.cpp (entry_set): key type not same - value not changed\n"
              "modules/en/en_cell.cpp (entry_get): key type not same\n");

    trace.clear();
    // 9 is no known key type, so no record is made and the type reads as 0. entry_get with type 0
    // then reports twice, once for the missing key and once for the type.
    entry_set(cell->entry, keyOther, 9, 0);
    EXPECT_EQ(cell_get_value_type(keyOther, cell.get()), 0);
    entry_get(cell->entry, keyOther, 0);
    EXPECT_EQ(trace.texts(), "modules/en/en_cell.cpp (Keyval::init): key type unknown\n"
                             "modules/en/en_cell.cpp (entry_get): No entry \"word\"!\n"
                             "modules/en/en_cell.cpp (entry_get): key type unknown\n");
}

TEST_F(EnCell, ManyKeysInAnyOrderStayInAddressOrder) {
    // 300 distinct key addresses, stored in a shuffled order, then read, removed and read again.
    static char names[300][8];
    std::vector<int> order(300);
    for (int i = 0; i < 300; ++i) {
        snprintf(names[i], sizeof names[i], "k%d", i);
        order[i] = i;
    }
    std::mt19937 random(5);
    std::shuffle(order.begin(), order.end(), random);
    CellPtr cell = cell_new();
    for (int i : order)
        cell_iset(names[i], i * 3, cell.get());
    EXPECT_EQ(cell->entry->count, 300);
    std::shuffle(order.begin(), order.end(), random);
    for (int i : order)
        ASSERT_EQ(cell_iget(names[i], cell.get()), i * 3) << i;

    // Walking from the smallest record gives increasing addresses.
    const Keyval *record = cell->entry->finger;
    while (record->smaller)
        record = record->smaller;
    int count = 0;
    for (const Keyval *r = record; r; r = r->larger, ++count) {
        if (r->larger) {
            // Compared as integers, so the order checked is that of the addresses and not of the
            // texts; by text, k10 would come before k2.
            ASSERT_LT(reinterpret_cast<uintptr_t>(r->key),
                      reinterpret_cast<uintptr_t>(r->larger->key));
        }
    }
    EXPECT_EQ(count, 300);

    for (int i = 0; i < 300; i += 2)
        cell_zap_key(names[i], cell.get());
    EXPECT_EQ(cell->entry->count, 150);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(cell_get_value_type(names[i], cell.get()), i % 2 ? KEY_INTEGER : 0) << i;
    for (int i = 1; i < 300; i += 2)
        ASSERT_EQ(cell_iget(names[i], cell.get()), i * 3) << i;
    EXPECT_TRUE(trace.records.empty());
    cell_zap_key(names[0], cell.get());
    EXPECT_EQ(trace.texts(), "modules/en/en_cell.cpp (entry_zap_key): key doen't exist\n");
}

TEST_F(EnCell, ZappingMovesTheFingerToANeighbour) {
    CellPtr cell = cell_new();
    // The rows of one array rise in memory by 2 bytes, so a, b, c is also the address order and
    // their ranks are 0, 1 and 2.
    static const char keys[3][2] = {"a", "b", "c"};
    for (const auto &key : keys)
        cell_iset(key, key[0], cell.get());
    cell_zap_key(keys[2], cell.get()); // no larger key: the finger goes to the smaller one
    EXPECT_EQ(cell->entry->finger->key, keys[1]);
    EXPECT_EQ(cell->entry->fingerIndex, 1);
    cell_zap_key(keys[0], cell.get());
    EXPECT_EQ(cell->entry->finger->key, keys[1]);
    // With a gone, b becomes the smallest record, so its rank drops from 1 to 0 though the
    // finger's key is the same.
    EXPECT_EQ(cell->entry->fingerIndex, 0);
    cell_zap_key(keys[1], cell.get());
    EXPECT_EQ(cell->entry->count, 0);
    cell_iset(keys[0], 1, cell.get());
    EXPECT_EQ(cell_iget(keys[0], cell.get()), 1);
}

TEST_F(EnCell, ClearReturnsThePoolToOneChunk) {
    CellPtr cell = cell_new();
    static char names[40][8];
    for (int i = 0; i < 40; ++i) {
        snprintf(names[i], sizeof names[i], "s%d", i);
        // Each copy takes 29 bytes with its terminator, so 40 of them need 1160, well over the
        // pool's starting size of 360.
        cell_pset(names[i], "a string copy of some length", cell.get());
    }
    EXPECT_GT(chunkCount(cell->pool), 1);
    cell_clear(cell.get());
    EXPECT_EQ(chunkCount(cell->pool), 1);
    EXPECT_EQ(cell_get_value_type(names[0], cell.get()), 0);
    // names[1] held a string before; had its record outlived the clearing, this integer would be
    // refused as another type.
    cell_iset(names[1], 4, cell.get());
    EXPECT_EQ(cell_iget(names[1], cell.get()), 4);
    EXPECT_EQ(cell->entry->count, 1);
}

// A copy of a cell larger than its first index finds every key, and edits to it leave the
// original whole.
TEST_F(EnCell, ACopyOfALargeCellFindsEveryKeyAndChangesAlone) {
    static char names[40][8];
    CellPtr cell = cell_new();
    for (int i = 0; i < 40; ++i) {
        snprintf(names[i], sizeof names[i], "c%d", i);
        cell_iset(names[i], i, cell.get());
    }
    CellPtr copy = cell_copy(cell.get());
    ASSERT_TRUE(copy);
    // Takes out 0, 3 and so on up to 39, which are 14 keys; storing names[0] again makes the count
    // 40 - 14 + 1 = 27.
    for (int i = 0; i < 40; i += 3)
        cell_zap_key(names[i], copy.get());
    cell_iset(names[0], 100, copy.get());
    for (int i = 39; i >= 0; --i) {
        ASSERT_EQ(cell_iget(names[i], cell.get()), i) << i;
        ASSERT_EQ(cell_get_value_type(names[i], copy.get()), i == 0 || i % 3 ? KEY_INTEGER : 0)
            << i;
    }
    EXPECT_EQ(cell_iget(names[0], copy.get()), 100);
    EXPECT_EQ(copy->entry->count, 40 - 14 + 1);
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(EnCell, CopyIsIndependentForCopiedStrings) {
    CellPtr cell = cell_new();
    static const char borrowed[] = "shared";
    cell_pset(keyText, "original", cell.get());
    cell_pset_nocopy(keyOther, borrowed, cell.get());
    cell_iset(keyInt, 3, cell.get());
    cell_fset(keyFloat, 2.25, cell.get());
    cell_iget(keyText, cell.get()); // moves the finger
    trace.clear();
    CellPtr copy = cell_copy(cell.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->entry->count, 4);
    EXPECT_EQ(copy->entry->fingerIndex, cell->entry->fingerIndex);
    EXPECT_EQ(copy->entry->finger->key, cell->entry->finger->key);
    // A copied string is copied again for the new cell, while a borrowed pointer is passed on as
    // it is, so both cells then rely on the same outside text.
    EXPECT_NE(cell_pget(keyText, copy.get()), cell_pget(keyText, cell.get()));
    EXPECT_EQ(cell_pget(keyOther, copy.get()), borrowed);
    EXPECT_EQ(cell_iget(keyInt, copy.get()), 3);
    EXPECT_DOUBLE_EQ(cell_fget(keyFloat, copy.get()), 2.25);
    cell_pset(keyText, "changed", copy.get());
    EXPECT_STREQ(cell_pget(keyText, cell.get()), "original");
    cell.reset(); // the copy owns all it needs
    EXPECT_STREQ(cell_pget(keyText, copy.get()), "changed");
    EXPECT_STREQ(cell_pget(keyOther, copy.get()), "shared");
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(EnCell, NullCellsAreReported) {
    Cell empty; // no entry: counts as a null cell
    cell_iset(keyInt, 1, nullptr);
    cell_fset(keyInt, 1.0, &empty);
    cell_pset(keyInt, "x", nullptr);
    cell_pset_nocopy(keyInt, "x", nullptr);
    EXPECT_EQ(cell_iget(keyInt, nullptr), 0);
    EXPECT_EQ(cell_fget(keyInt, nullptr), 0.0);
    EXPECT_EQ(cell_pget(keyInt, nullptr), nullptr);
    // A null cell is reported even here, though a missing key is not.
    EXPECT_EQ(cell_get_value_type(keyInt, nullptr), 0);
    cell_zap_key(keyInt, nullptr);
    EXPECT_EQ(trace.texts(), "modules/en/en_cell.cpp (cell_iset): NULL cell\n"
                             "modules/en/en_cell.cpp (cell_fset): NULL cell\n"
                             "modules/en/en_cell.cpp (cell_pset): NULL cell\n"
                             "modules/en/en_cell.cpp (cell_pset_nocopy): NULL cell\n"
                             "modules/en/en_cell.cpp (cell_iget): NULL cell\n"
                             "modules/en/en_cell.cpp (cell_fget): NULL cell\n"
                             "modules/en/en_cell.cpp (cell_pget): NULL cell\n"
                             "modules/en/en_cell.cpp (cell_get_value_type): NULL cell\n"
                             "modules/en/en_cell.cpp (cell_zap_key): NULL cell\n");
    trace.clear();
    // Copying, clearing and freeing take null as nothing to do and leave no message.
    EXPECT_FALSE(cell_copy(nullptr));
    cell_clear(nullptr);
    cell_free(nullptr);
    EXPECT_TRUE(trace.records.empty());
}

} // namespace
