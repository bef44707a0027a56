/*
 * Pins down the containers' contracts by checking links, counts and capacities directly through
 * public fields. The list tests insert relative to an anchor node, where null is accepted as
 * anchor just while the list is empty, then walk the result. The array and buffer tests follow
 * growth and index checks.
 */
#include <gtest/gtest.h>

#include "kernel/core/containers.h"

using namespace tessivane;

namespace {
// Follows next links from the head, so a wrong previous link or tail goes unnoticed here and needs
// its own check.
template <class T> std::vector<T> values(const List<T> &list) {
    std::vector<T> out;
    for (auto *n = list.head; n; n = n->next)
        out.push_back(n->value);
    return out;
}
} // namespace

TEST(List, PositionedInsertionKeepsEnds) {
    List<int> list;
    auto *a = list.insert(nullptr, 1, false);
    EXPECT_EQ(list.head, a);
    EXPECT_EQ(list.tail, a);
    auto *b = list.insert(a, 0, true); // before the head
    EXPECT_EQ(list.head, b);
    auto *c = list.insert(a, 3, false); // after the tail
    EXPECT_EQ(list.tail, c);
    // The anchor now has neighbours on both sides: 2 must land between 1 and 3, leaving both ends
    // alone.
    list.insert(a, 2, false);
    EXPECT_EQ(values(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(list.head->previous, nullptr);
    EXPECT_EQ(list.tail->next, nullptr);
}

TEST(List, MisuseThrowsFiveAndChangesNothing) {
    List<int> list;
    List<int> other;
    auto *foreign = other.insert(nullptr, 9, false);
    list.insert(nullptr, 1, false);
    EXPECT_THROW(
        {
            try {
                list.insert(nullptr, 2, false);
            } catch (int code) {
                EXPECT_EQ(code, 5);
                // Rethrown so that the enclosing EXPECT_THROW still sees an int once the code is
                // checked.
                throw;
            }
        },
        int);
    // A node of another list is refused as anchor, and the count stays 1.
    EXPECT_THROW(list.insert(foreign, 2, true), int);
    EXPECT_EQ(list.count, 1);
    EXPECT_THROW(other.insert(nullptr, 1, true), int);
    List<int> empty;
    EXPECT_THROW(empty.insert(foreign, 1, true), int);
}

TEST(List, RemovingTheOnlyNodeEmptiesTheList) {
    List<const char *> list;
    auto *n = list.insert(nullptr, "x", true);
    list.remove(n);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    // remove() unlinks the node without freeing it, so the caller deletes it.
    delete n;
    list.remove(nullptr); // nothing
}

TEST(List, RemoveInTheMiddle) {
    List<int> list;
    auto *a = list.insert(nullptr, 1, false);
    auto *b = list.insert(a, 2, false);
    list.insert(b, 3, false);
    list.remove(b);
    delete b;
    EXPECT_EQ(values(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.tail->previous, list.head);
}

TEST(PointerArray, AtChecksTheIndex) {
    PointerArray array;
    int x = 0;
    array.add(&x);
    EXPECT_EQ(array.at(0), &x);
    EXPECT_THROW(array.at(1), int);
    ASSERT_NE(array.reserve(10), nullptr);
    EXPECT_EQ(array.capacity, 10u);
    EXPECT_EQ(array.at(0), &x);
    for (int i = 0; i < 20; ++i)
        array.add(nullptr);
    // One element plus twenty nulls: nulls count as entries, and add() grows past the reserved 10.
    EXPECT_EQ(array.count, 21u);
}

TEST(GrowableBuffer, GrowsToExactlyTheSizeAsked) {
    GrowableBuffer buffer;
    buffer.append("", 0);
    EXPECT_EQ(buffer.length, 0u);
    // Appending zero bytes allocates nothing.
    EXPECT_EQ(buffer.capacity, 0u);
    buffer.append("abc", 3);
    EXPECT_EQ(buffer.capacity, 3u);
    buffer.reserve(10);
    EXPECT_EQ(buffer.capacity, 10u);
    buffer.append("de", 2);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer.data), buffer.length), "abcde");
    buffer.resize(2);
    EXPECT_EQ(buffer.length, 2u);
    buffer.release();
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.capacity, 0u);
}
