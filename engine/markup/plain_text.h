#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessivane {

// Largest piece of plain text one TXT item carries.
inline constexpr size_t PLAIN_TEXT_PIECE_LIMIT = 4096;

// Cuts text into consecutive pieces that together are the whole text: a piece ends after each
// paragraph break (a line break, optional blanks, a line break, and the blank lines that follow)
// and before it would exceed `limit` bytes, then at the last white space of the piece when there
// is one. With utf8 set a cut never falls inside a character.
void splitPlainText(std::string_view text, size_t limit, bool utf8,
                    std::vector<std::string_view> &pieces);

// Replaces every ill-formed UTF-8 sequence (a stray or missing continuation byte, an overlong
// form, a surrogate, a value above U+10FFFF, a byte that never starts a character) by U+FFFD,
// one for each maximal ill-formed part, in a text that arrives piece by piece: a sequence cut by
// the end of a piece waits for the next one.
class Utf8Repair {
public:
    // Appends the repaired piece to out; with last set, an unfinished sequence is ill-formed.
    void repair(std::string_view piece, bool last, std::string &out);
    bool foundInvalid() const { return invalid; }
    // Offset in the whole text of the first ill-formed byte.
    size_t firstInvalid() const { return first; }

private:
    std::string carry; // the start of a sequence cut by the end of the last piece
    size_t offset = 0; // bytes of the whole text before the current piece, carry excluded
    bool invalid = false;
    size_t first = 0;
};

// Largest run of character data kept before its complete pieces are handed on.
inline constexpr size_t MARKUP_TEXT_RUN_LIMIT = 4 * PLAIN_TEXT_PIECE_LIMIT;

// The character data between two pieces of markup. A long run is handed on in complete pieces
// while it grows (the later ones marked as continuing it); a run of white space alone is kept
// whole, or its last PLAIN_TEXT_PIECE_LIMIT bytes when longer, and handed on when it ends, so
// that the item maker can tell it from text.
// `emit(std::string_view text, bool continued)` receives what is handed on; it is called
// directly, as a run of character data comes in many small parts.
class MarkupTextRun {
public:
    template <class Emit> void append(std::string_view more, Emit &&emit) {
        if (size_t ready = take(more)) {
            emit(std::string_view(text).substr(0, ready), continued);
            continued = true;
            text.erase(0, ready);
        }
    }
    template <class Emit> void end(Emit &&emit) {
        if (!text.empty())
            emit(std::string_view(text), continued);
        text.clear();
        solid = continued = false;
    }
    bool empty() const { return text.empty(); }

private:
    // Adds to the run; the length of its first complete pieces, to be handed on now, or 0.
    size_t take(std::string_view more);

    std::string text;
    bool solid = false;     // holds more than white space
    bool continued = false; // an earlier part of the run was handed on
};

bool isMarkupBlank(std::string_view text);

} // namespace tessivane
