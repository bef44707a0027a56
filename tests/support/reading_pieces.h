#pragma once
// A number reader's pieces as text, for the tests of the readers.
#include <string>

#include "modules/polyglot/reading_list.h"

namespace tessivane::test {

// The pieces' texts joined by blanks, "–" for a piece without text.
inline std::string readingWords(const ReadingList &list) {
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (i)
            out += " ";
        out += p->output && p->outputLength ? std::string(p->output, p->outputLength) : "–";
    }
    return out;
}

// Each piece as "text [span]", joined by " · "; no brackets for a piece without span.
inline std::string readingSpans(const ReadingList &list) {
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (i)
            out += " · ";
        out += p->output && p->outputLength ? std::string(p->output, p->outputLength) : "–";
        if (p->input)
            out += " [" + std::string(p->input, p->inputLength) + "]";
    }
    return out;
}

} // namespace tessivane::test
