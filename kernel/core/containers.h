#pragma once
#include "kernel/core/errors.h"
#include <cstddef>
#include <cstdint>
#include <new>

namespace tessivane {

// A byte buffer that grows to exactly the size asked for; callers that append piece by piece
// reserve ahead themselves. The data is not NUL-terminated unless its user keeps it so.
class GrowableBuffer {
public:
    GrowableBuffer() = default;
    GrowableBuffer(const GrowableBuffer &) = delete;
    GrowableBuffer &operator=(const GrowableBuffer &) = delete;
    GrowableBuffer(GrowableBuffer &&other) noexcept;
    GrowableBuffer &operator=(GrowableBuffer &&other) noexcept;
    ~GrowableBuffer() { release(); }

    // Throws 4 when the memory cannot be had.
    void reserve(size_t n);
    void append(const void *bytes, size_t n);
    void resize(size_t n);
    void release();

    uint8_t *data = nullptr;
    size_t capacity = 0;
    size_t length = 0;
};

// An array of pointers; it owns its slots, not what they point to.
class PointerArray {
public:
    PointerArray() = default;
    PointerArray(const PointerArray &) = delete;
    PointerArray &operator=(const PointerArray &) = delete;
    ~PointerArray();

    // Throws 5 when index is not below count.
    void *at(size_t index) const;
    // Grows to exactly n slots; throws 5 when n is below count; null when memory ran out.
    void **reserve(size_t n);
    // Appends one pointer, doubling the capacity as needed; throws 4 when memory ran out.
    void add(void *pointer);

    void **items = nullptr;
    size_t capacity = 0;
    size_t count = 0;
};

// A doubly linked list with positioned insertion. Removed nodes are handed back to the caller.
template <class T> class List {
public:
    struct Node {
        List *list;
        T value;
        Node *next;     // towards the tail
        Node *previous; // towards the head
    };

    List() = default;
    List(const List &) = delete;
    List &operator=(const List &) = delete;
    virtual ~List() {
        while (count > 0) {
            Node *node = tail;
            remove(node);
            delete node;
        }
    }

    // Inserts before (flag set) or after ref. ref must be null for an empty list and a node of
    // this list otherwise (5); 4 when the node cannot be allocated.
    Node *insert(Node *ref, T value, bool before) {
        if (count == 0 ? ref != nullptr : (ref == nullptr || ref->list != this))
            throwError(ERR_MISUSE);
        Node *node = new (std::nothrow) Node{this, value, nullptr, nullptr};
        if (!node)
            throwError(ERR_MEMORY);
        if (count == 0) {
            head = tail = node;
        } else if (before) {
            node->next = ref;
            node->previous = ref->previous;
            if (ref->previous)
                ref->previous->next = node;
            else
                head = node;
            ref->previous = node;
        } else {
            node->previous = ref;
            node->next = ref->next;
            if (ref->next)
                ref->next->previous = node;
            else
                tail = node;
            ref->next = node;
        }
        ++count;
        return node;
    }

    // Unlinks node (not freed, its own pointers left as they were).
    void remove(Node *node) {
        if (!node || count == 0)
            return;
        if (node->previous)
            node->previous->next = node->next;
        else
            head = node->next;
        if (node->next)
            node->next->previous = node->previous;
        else
            tail = node->previous;
        --count;
    }

    int count = 0;
    Node *head = nullptr;
    Node *tail = nullptr;
};

} // namespace tessivane
