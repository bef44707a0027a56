/*
 * Memory handling for a raw byte buffer and an array of pointers, both built on malloc and free.
 * Growing allocates a new block, copies the used part and only then frees the old one, so a failed
 * allocation leaves the contents intact. Addresses into a block go stale once it grows.
 */
#include "kernel/core/containers.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace tessivane {

GrowableBuffer::GrowableBuffer(GrowableBuffer &&other) noexcept
    : data(std::exchange(other.data, nullptr)), capacity(std::exchange(other.capacity, 0)),
      length(std::exchange(other.length, 0)) {}

GrowableBuffer &GrowableBuffer::operator=(GrowableBuffer &&other) noexcept {
    // Without this test, moving a buffer onto itself would free its block and lose the contents.
    if (this != &other) {
        release();
        data = std::exchange(other.data, nullptr);
        capacity = std::exchange(other.capacity, 0);
        length = std::exchange(other.length, 0);
    }
    return *this;
}

void GrowableBuffer::reserve(size_t n) {
    if (capacity >= n)
        return;
    auto *grown = static_cast<uint8_t *>(std::malloc(n));
    if (!grown)
        throwError(ERR_MEMORY);
    if (length > 0)
        std::memcpy(grown, data, length);
    std::free(data);
    data = grown;
    capacity = n;
}

void GrowableBuffer::append(const void *bytes, size_t n) {
    if (n == 0)
        return;
    // This may free the old block, so bytes must not point into this buffer.
    reserve(length + n);
    std::memcpy(data + length, bytes, n);
    length += n;
}

// Bytes gained by growing are uninitialised; shrinking only lowers length and keeps the block.
void GrowableBuffer::resize(size_t n) {
    reserve(n);
    length = n;
}

void GrowableBuffer::release() {
    std::free(data);
    data = nullptr;
    capacity = 0;
    length = 0;
}

PointerArray::~PointerArray() {
    std::free(items);
}

void *PointerArray::at(size_t index) const {
    if (index >= count)
        throwError(ERR_MISUSE);
    return items[index];
}

void **PointerArray::reserve(size_t n) {
    if (capacity >= n)
        return items;
    if (n < count)
        throwError(ERR_MISUSE);
    auto **grown = static_cast<void **>(std::malloc(n * sizeof(void *)));
    if (!grown)
        return nullptr;
    if (count > 0)
        std::memcpy(grown, items, count * sizeof(void *));
    std::free(items);
    items = grown;
    capacity = n;
    return items;
}

void PointerArray::add(void *pointer) {
    // Capacity runs 0, 8, 16, 32: the ninth pointer makes the array grow to 16.
    if (count == capacity && !reserve(capacity ? capacity * 2 : 8))
        throwError(ERR_MEMORY);
    items[count++] = pointer;
}

} // namespace tessivane
