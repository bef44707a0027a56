#include "modules/polyglot/text_buffer.h"

#include <cstring>
#include <new>

namespace tessivane {

TextBuffer *newTextBuffer() {
    return new (std::nothrow) TextBuffer;
}

void TextBuffer::append(const char *bytes, size_t n) {
    if (n == 0)
        return;
    size_t length = capacity ? end - begin : 0;
    if (capacity < length + n + 1) {
        char *grown = new (std::nothrow) char[length + n + 1];
        if (!grown)
            return;
        if (length)
            memcpy(grown, begin, length);
        delete[] begin;
        begin = grown;
        capacity = length + n + 1;
    }
    strncpy(begin + length, bytes, n);
    end = begin + length + n;
    *end = 0;
}

void TextBuffer::chop(size_t n) {
    if (!capacity)
        return;
    size_t length = end - begin;
    end = begin + (n < length ? length - n : 0);
    *end = 0;
}

void TextBuffer::clear() {
    if (!capacity)
        return;
    end = begin;
    *end = 0;
}

void TextBuffer::reset(size_t newCapacity) {
    if (newCapacity == 0) {
        begin = end = nullptr;
        capacity = 0;
        return;
    }
    delete[] begin;
    begin = new (std::nothrow) char[newCapacity];
    if (!begin) {
        end = nullptr;
        capacity = 0;
        return;
    }
    end = begin;
    *end = 0;
    capacity = newCapacity;
}

void TextBuffer::release(char **out) {
    if (out) {
        *out = begin;
        begin = nullptr;
    }
    delete this;
}

} // namespace tessivane
