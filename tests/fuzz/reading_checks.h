#pragma once
// What the fuzz targets of the languages' number readers share: the word a reader is handed, and
// the checks its reading must pass.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/items/items.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"

namespace tessivane::fuzz {

// The reader's word: the rest of the input without its NULs, of the given token kinds; when bits
// 0-2 of say are set, with a SAY_AS of that code and of the format bits 3-5 pick in formats.
struct ReaderInput {
    ReaderInput(std::string_view rest, uint32_t kinds, uint8_t say,
                const char *const (&formats)[8]) {
        for (char c : rest)
            if (c)
                text += c;
        setReadingInput(list, text.data(), text.size());
        word.text = text;
        word.tokenKinds = static_cast<int>(kinds);
        if (say & 7) {
            sayAs.interpretAs = say & 7;
            sayAs.sayAs = "value";
            sayAs.format = formats[(say >> 3) & 7];
            word.sayAs = &sayAs;
        }
    }
    ReaderInput(const ReaderInput &) = delete;
    ReaderInput &operator=(const ReaderInput &) = delete;

    std::string text;
    ReadingList list;
    LexiqueWord word;
    SayAsItem sayAs;
};

// Traps unless the reading of count items is sound: every span lies in the input, and follows
// the one before when ordered; the count is no larger than the pieces with text, and, when
// atLeastWords, no smaller than those whose text has two bytes or more.
inline void checkReading(const ReadingList &list, int count, bool ordered, bool atLeastWords) {
    if (count < 0)
        __builtin_trap();
    if (count == 0)
        return;
    const char *at = list.inputCopy;
    const char *end = list.inputCopy + list.inputLength;
    size_t withText = 0, words = 0;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (p->output && p->outputLength) {
            withText++;
            words += p->outputLength >= 2;
        }
        if (!p->input)
            continue;
        if (p->input < list.inputCopy || p->input + p->inputLength > end)
            __builtin_trap();
        if (ordered && p->input < at)
            __builtin_trap();
        at = p->input + p->inputLength;
    }
    if (static_cast<size_t>(count) > withText ||
        (atLeastWords && static_cast<size_t>(count) < words))
        __builtin_trap();
}

} // namespace tessivane::fuzz
