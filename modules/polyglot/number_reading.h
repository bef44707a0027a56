#pragma once
// What the languages' number readers share. A reading is a heap text of blank-separated items,
// "(" and ")" marking groups; each reader appends to it and counts the items it appended.
#include <cstddef>
#include <cstdint>
#include <string>

#include "modules/polyglot/heap_text.h"

namespace tessivane {

class Reporter;

namespace numread {

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// The cp1252 fractions 0xBC to 0xBE.
inline bool isFraction(char c) {
    auto b = static_cast<uint8_t>(c);
    return b >= 0xBC && b <= 0xBE;
}
// Blank, tab or no-break space.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || static_cast<uint8_t>(c) == 0xA0;
}
// Every one of the length bytes at text is a digit (true of none).
inline bool allDigits(const char *text, size_t length) {
    for (size_t i = 0; i < length; i++)
        if (!isDigit(text[i]))
            return false;
    return true;
}
bool allZeros(const char *text, size_t length);

// The number of blank-separated items of text.
int countItems(const char *text);
size_t lengthOf(const HeapText &reading);
// The items the reading holds from byte from on (0 for a null reading).
int itemsFrom(const HeapText &reading, size_t from);

// Appends text; a failed append ends the reading with code 4 through module, naming source.
void append(const Reporter *module, HeapText &reading, const char *text, const char *source);
// A null reading becomes the empty text.
void ensure(const Reporter *module, HeapText &reading, const char *source);
// The reading starts again as the empty text.
void fresh(const Reporter *module, HeapText &reading, const char *source);

} // namespace numread
} // namespace tessivane

// Defines put, ensure and fresh for one reader source file, its failures naming source.
#define TESSIVANE_NUMBER_READER_APPENDS(source)                                                    \
    void put(const ::tessivane::Reporter *module, ::tessivane::HeapText &reading,                  \
             const char *text) {                                                                   \
        ::tessivane::numread::append(module, reading, text, source);                               \
    }                                                                                              \
    [[maybe_unused]] void put(const ::tessivane::Reporter *module, ::tessivane::HeapText &reading, \
                              const std::string &text) {                                           \
        ::tessivane::numread::append(module, reading, text.c_str(), source);                       \
    }                                                                                              \
    [[maybe_unused]] void ensure(const ::tessivane::Reporter *module,                              \
                                 ::tessivane::HeapText &reading) {                                 \
        ::tessivane::numread::ensure(module, reading, source);                                     \
    }                                                                                              \
    [[maybe_unused]] void fresh(const ::tessivane::Reporter *module,                               \
                                ::tessivane::HeapText &reading) {                                  \
        ::tessivane::numread::fresh(module, reading, source);                                      \
    }
