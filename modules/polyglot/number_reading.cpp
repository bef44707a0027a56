/*
 * Builds and measures number readings: a reader notes the length, appends its items, then counts
 * what was added from that length on.
 */
#include "modules/polyglot/number_reading.h"

#include <cstring>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"

namespace tessivane::numread {

bool allZeros(const char *text, size_t length) {
    for (size_t i = 0; i < length; i++)
        if (text[i] != '0')
            return false;
    return true;
}

int countItems(const char *text) {
    // An item counts at its first byte, so " a  b" gives 2. Only the blank separates; a tab
    // belongs to an item.
    int count = 0;
    bool inItem = false;
    for (; *text; text++) {
        bool blank = *text == ' ';
        if (!blank && !inItem)
            count++;
        inItem = !blank;
    }
    return count;
}

size_t lengthOf(const HeapText &reading) {
    return reading ? std::strlen(reading.get()) : 0;
}

int itemsFrom(const HeapText &reading, size_t from) {
    // from must not lie past the terminating NUL.
    return reading ? countItems(reading.get() + from) : 0;
}

void append(const Reporter *module, HeapText &reading, const char *text, const char *source) {
    if (!appendString(reading, text))
        fail(module, ERR_MEMORY, "%s (%d): memory exhausted", source, __LINE__);
}

void ensure(const Reporter *module, HeapText &reading, const char *source) {
    // Appending nothing still turns the null reading into a text that can be read.
    if (!reading)
        append(module, reading, "", source);
}

void fresh(const Reporter *module, HeapText &reading, const char *source) {
    reading.reset();
    append(module, reading, "", source);
}

} // namespace tessivane::numread
