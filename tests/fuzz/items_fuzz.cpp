// The reader of serialised items: a stream of envelopes read item by item, each item dumped and
// round-tripped; the first byte, when the stream gives none, is read as a bare body of that type.
#include <cstdint>

#include "fuzz_support.h"
#include "item_checks.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    // A bare body of the type the first byte names.
    try {
        BinaryReader body(data + 1, size - 1, data[0] % (ITEM_TYPE_COUNT + 1));
        fuzz::checkItem(*createItem(&fuzz::reporter(), body));
    } catch (int) {
    }
    // The whole input as envelopes.
    BinaryReader stream(data, size);
    try {
        while (stream.remaining() > 0) {
            TypedBuffer buffer;
            stream.readBuffer(buffer);
            BinaryReader body(buffer);
            fuzz::checkItem(*createItem(&fuzz::reporter(), body));
        }
    } catch (int) {
    }
    return 0;
}
