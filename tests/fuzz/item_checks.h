#pragma once
// Checks every fuzz target applies to the items a reader made: each dumps, and serialises into a
// body that reads back into an item serialising to the same bytes.
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "kernel/items/items.h"
#include "kernel/items/serialize.h"

namespace tessivane::fuzz {

inline void checkItem(const Item &item) try {
    item.dump(reporter());
    if (item.type == ITEM_OUTPUT)
        return;
    GrowableBuffer first;
    writeItem(first, item);
    BinaryReader envelope(first.data, first.length);
    TypedBuffer body;
    envelope.readBuffer(body);
    if (envelope.remaining() != 0)
        __builtin_trap(); // one item, one envelope
    BinaryReader reader(body);
    std::unique_ptr<Item> again = createItem(&reporter(), reader);
    GrowableBuffer second;
    writeItem(second, *again);
    if (second.length != first.length || std::memcmp(second.data, first.data, first.length) != 0)
        __builtin_trap(); // what was written must read back as it was
} catch (int) {
    __builtin_trap(); // an item that exists serialises, and what it wrote reads back
}

} // namespace tessivane::fuzz
