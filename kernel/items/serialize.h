#pragma once
#include <cstddef>
#include <cstdint>

#include "kernel/core/containers.h"

namespace tessivane {

class Item;
class OwnedString;

// The unit in which one item travels: its body bytes and its type code.
class TypedBuffer : public GrowableBuffer {
public:
    int32_t type = -1;
};

// Reads serialised values from a byte range it does not own. Numbers are in native byte order.
// A read that would go past the length throws 5 and leaves the position where it was.
class BinaryReader {
public:
    BinaryReader(const void *bytes, size_t length, int32_t type = -1)
        : data(static_cast<const uint8_t *>(bytes)), length(length), type(type) {}
    explicit BinaryReader(const TypedBuffer &buffer)
        : BinaryReader(buffer.data, buffer.length, buffer.type) {}

    size_t remaining() const { return length - position; }
    // Throws 5 unless count elements of elementSize bytes (count not negative) are left.
    void require(int64_t count, size_t elementSize) const;

    int8_t readInt8();
    int16_t readInt16();
    int32_t readInt32();
    float readFloat();
    // Clears the n destination bytes, then copies n bytes.
    void readBytes(void *destination, size_t n);
    // A negative length gives null; otherwise a NUL-terminated copy.
    OwnedString readString();
    // A type code and a length, then that many bytes; a length of 0 or less gives an empty buffer.
    void readBuffer(TypedBuffer &buffer);
    // Copies n bytes found at position at, without moving the read position.
    void copyAt(size_t at, void *destination, size_t n) const;

    const uint8_t *data;
    size_t length;
    int32_t type;
    uint64_t position = 0;
};

// Appenders in the serialised form. The buffer grows geometrically; memory failures throw 4.
void writeBytes(GrowableBuffer &out, const void *bytes, size_t n);
void writeInt8(GrowableBuffer &out, int8_t value);
void writeInt16(GrowableBuffer &out, int16_t value);
void writeInt32(GrowableBuffer &out, int32_t value);
void writeFloat(GrowableBuffer &out, float value);
// Length -1 for null; a text longer than the largest 32-bit length throws 4.
void writeString(GrowableBuffer &out, const char *text);
// An item in its envelope: type code, body length and body. Nothing for an OUTPUT item.
void writeItem(GrowableBuffer &out, const Item &item);
// Type code, length and bytes of an item envelope; a length beyond 32 bits throws 4.
void writeBuffer(GrowableBuffer &out, const TypedBuffer &buffer);

} // namespace tessivane
