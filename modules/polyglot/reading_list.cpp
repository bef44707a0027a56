/*
 * Collects the words read from one token, each piece pairing an output string with the input span
 * it stands for. appendReading either starts a piece or extends the last one, depending on the
 * newPiece flag, which newReadingPiece, dropLastReading and clearReadings set and a started piece
 * resets. An output string is either the caller's own memory or a string in ownedStrings, which
 * lives until the pieces are cleared. The growing node marks the one owned string that may be
 * extended in place, so whatever changes the last piece must keep it in step.
 */
#include "modules/polyglot/reading_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tessivane {

namespace {

// First size of a word's own string, so that a word built from a few parts allocates once.
constexpr size_t MIN_GROWING = 32;

// A new owned string of capacity bytes holding a (na bytes) then b (nb bytes); throws 4 when
// memory runs out.
List<char *>::Node *ownString(ReadingList &list, size_t capacity, const char *a, size_t na,
                              const char *b, size_t nb) {
    char *s = static_cast<char *>(malloc(capacity));
    if (!s)
        throwError(ERR_MEMORY);
    if (na)
        memcpy(s, a, na);
    if (nb)
        memcpy(s + na, b, nb);
    // capacity must be at least na + nb + 1, or this terminator lands past the block.
    s[na + nb] = 0;
    // Until the insert succeeds nothing but s refers to the block, so a throwing insert has to
    // free it here.
    try {
        return list.ownedStrings.insert(list.ownedStrings.tail, s, false);
    } catch (...) {
        free(s);
        throw;
    }
}

} // namespace

// growing is reset first because it points at one of the nodes freed below. inputCopy is left
// alone, which lets clearReadings drop the words and keep the input.
void ReadingList::freePieces() {
    growing = nullptr;
    growingCapacity = 0;
    for (size_t i = 0; i < pieces.count; ++i)
        delete static_cast<ReadingPiece *>(pieces.items[i]);
    pieces.count = 0;
    while (ownedStrings.count > 0) {
        auto *node = ownedStrings.tail;
        ownedStrings.remove(node);
        free(node->value);
        delete node;
    }
}

ReadingList::~ReadingList() {
    freePieces();
    free(inputCopy);
}

// The new copy is made before the old one is freed, so a failed allocation leaves the list as it
// was and text may even point into the old inputCopy. The pieces are cleared last, since their
// spans may refer to the input just released.
void setReadingInput(ReadingList &list, const char *text, uint64_t length) {
    char *copy = static_cast<char *>(malloc(length + 1));
    if (!copy)
        throwError(ERR_MEMORY);
    if (length)
        memcpy(copy, text, length);
    copy[length] = 0;
    free(list.inputCopy);
    list.inputCopy = copy;
    list.inputLength = length;
    clearReadings(list);
}

void appendReading(ReadingList &list, const char *text, uint64_t textLength, const char *input,
                   uint64_t inputLength) {
    if (list.newPiece || list.pieces.count == 0) {
        const char *output = text;
        // A text with a NUL right after it is borrowed, not copied, so the caller must keep it
        // alive as long as the piece. The test reads text[textLength], which therefore has to be
        // readable even for a slice.
        if (text && text[textLength] != 0)
            output = ownString(list, textLength + 1, text, textLength, nullptr, 0)->value;
        auto *piece = new (std::nothrow) ReadingPiece{input, inputLength, output, textLength};
        if (!piece)
            throwError(ERR_MEMORY);
        try {
            list.pieces.add(piece);
        } catch (...) {
            delete piece;
            throw;
        }
        list.newPiece = 0;
        // The new piece's string is borrowed or allocated to its exact size, so it does not count
        // as growing until a first extension gives it spare room.
        list.growing = nullptr;
        list.growingCapacity = 0;
        return;
    }
    auto *last = static_cast<ReadingPiece *>(list.pieces.items[list.pieces.count - 1]);
    // Spans have to be contiguous because a piece stores one pointer and one length: a span at
    // offset 2 of length 3 can only be continued at offset 5. A null input skips the check.
    if (input && (!last->input || input != last->input + last->inputLength))
        throwError(ERR_MISUSE);
    if (text && textLength > 0) {
        size_t length = last->output ? last->outputLength : 0;
        // The bound keeps needed and its doubling below from wrapping around.
        if (textLength > SIZE_MAX / 4 - length)
            throwError(ERR_MEMORY);
        size_t needed = length + textLength + 1;
        if (list.growing && list.growing->value == last->output) {
            // The word's own string: append in place, doubling it when full.
            char *s = list.growing->value;
            if (list.growingCapacity < needed) {
                // With a capacity of 32, 30 bytes held and 5 to add, needed is 36 and the string
                // grows to 64. Doubling keeps the copying low for a word built from many parts.
                size_t grown = std::max(needed, list.growingCapacity * 2);
                auto at = reinterpret_cast<uintptr_t>(text);
                auto from = reinterpret_cast<uintptr_t>(s);
                // text may be a part of the very string being extended. realloc can move that
                // string, so the offset is worked out beforehand and text is pointed into the new
                // block afterwards.
                bool inside = at >= from && at < from + list.growingCapacity;
                char *bigger = static_cast<char *>(realloc(s, grown));
                if (!bigger)
                    throwError(ERR_MEMORY);
                if (inside)
                    text = bigger + (at - from);
                s = list.growing->value = bigger;
                list.growingCapacity = grown;
            }
            // memmove rather than memcpy, because text may lie in the same buffer as the
            // destination.
            memmove(s + length, text, textLength);
            s[length + textLength] = 0;
            last->output = s;
        } else {
            // First extension of a borrowed or exact-size string: both parts are copied into a new
            // string with room to spare. Holding 3 bytes and adding 4 needs 8, doubled to 16, so
            // MIN_GROWING gives 32. An earlier owned string stays in ownedStrings until the pieces
            // are freed.
            size_t capacity = std::max(needed * 2, MIN_GROWING);
            list.growing = ownString(list, capacity, last->output, length, text, textLength);
            list.growingCapacity = capacity;
            last->output = list.growing->value;
        }
        last->outputLength += textLength;
    }
    last->inputLength += inputLength;
}

// Only sets the flag; the piece itself is made by the next appendReading, so calling this twice
// leaves no empty piece behind.
void newReadingPiece(ReadingList &list) {
    list.newPiece = 1;
}

void reserveReadings(ReadingList &list, size_t n) {
    if (n > list.pieces.capacity && !list.pieces.reserve(n))
        throwError(ERR_MEMORY);
}

size_t getReadingCount(const ReadingList &list) {
    return list.pieces.count;
}

const ReadingPiece *getReadingPiece(const ReadingList &list, size_t i) {
    return i < list.pieces.count ? static_cast<const ReadingPiece *>(list.pieces.items[i])
                                 : nullptr;
}

// Pieces with a null input are skipped and stay null. For the input "123" and three pieces with
// spans, the lengths become 3, 0 and 0, so they still add up to the input's length.
void attachReadingInput(ReadingList &list) {
    bool first = true;
    for (size_t i = 0; i < list.pieces.count; ++i) {
        auto *piece = static_cast<ReadingPiece *>(list.pieces.items[i]);
        if (!piece->input)
            continue;
        if (first) {
            piece->input = list.inputCopy;
            piece->inputLength = list.inputLength;
            first = false;
        } else {
            piece->input = list.inputCopy + list.inputLength;
            piece->inputLength = 0;
        }
    }
}

// The dropped piece's owned string stays in ownedStrings until the next clear. Setting newPiece
// keeps the next append from extending the word before the dropped one.
void dropLastReading(ReadingList &list) {
    if (list.pieces.count == 0)
        return;
    delete static_cast<ReadingPiece *>(list.pieces.items[--list.pieces.count]);
    list.growing = nullptr;
    list.growingCapacity = 0;
    list.newPiece = 1;
}

void clearReadings(ReadingList &list) {
    list.freePieces();
    list.newPiece = 1;
}

} // namespace tessivane
