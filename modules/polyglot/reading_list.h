#pragma once
#include <cstddef>
#include <cstdint>

#include "kernel/core/containers.h"

namespace tessivane {

// One output word of a number reader and the input span it stands for.
struct ReadingPiece {
    const char *input; // first input character the word stands for, or null
    uint64_t inputLength;
    const char *output; // NUL-terminated; the caller's or one of the list's own strings
    uint64_t outputLength;
};

// The words a number reader writes for one token, in reading order.
class ReadingList {
public:
    ReadingList() = default;
    ReadingList(const ReadingList &) = delete;
    ReadingList &operator=(const ReadingList &) = delete;
    ~ReadingList();

    List<char *> ownedStrings;
    PointerArray pieces; // of ReadingPiece
    int newPiece = 1;
    char *inputCopy = nullptr;
    uint64_t inputLength = 0;

private:
    friend void clearReadings(ReadingList &list);
    friend void dropLastReading(ReadingList &list);
    // Drops the last piece (a reader's word that the text after it already says).
    void dropLastReading(ReadingList &list);
    friend void appendReading(ReadingList &list, const char *text, uint64_t textLength,
                              const char *input, uint64_t inputLength);
    void freePieces();
    // The owned string of the last piece that its extensions append to in place, and its
    // allocated size; null once another piece starts.
    List<char *>::Node *growing = nullptr;
    size_t growingCapacity = 0;
};

// Copies the input, deletes every piece and starts a new one; throws 4 when memory runs out.
void setReadingInput(ReadingList &list, const char *text, uint64_t length);
// Adds text for an input span to a new piece or the current one; throws 5 when an extension's
// input does not continue the last span, 4 when memory runs out.
void appendReading(ReadingList &list, const char *text, uint64_t textLength, const char *input,
                   uint64_t inputLength);
void newReadingPiece(ReadingList &list);
void reserveReadings(ReadingList &list, size_t n);
size_t getReadingCount(const ReadingList &list);
const ReadingPiece *getReadingPiece(const ReadingList &list, size_t i);
// Gives the first piece with input the whole input and later ones an empty span at its end.
void attachReadingInput(ReadingList &list);
void clearReadings(ReadingList &list);
// Drops the last piece (a reader's word that the text after it already says).
void dropLastReading(ReadingList &list);

} // namespace tessivane
