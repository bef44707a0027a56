/*
 * Prepares character data for output in bounded pieces: cuts it, repairs ill-formed UTF-8 and
 * gathers the text between two pieces of markup. splitPlainText keeps no state and yields views
 * into the caller's buffer, so the pieces live no longer than that buffer. Utf8Repair and
 * MarkupTextRun carry state from call to call and need their input in document order.
 * MarkupTextRun::take uses the splitter to find how much of a long run is complete and holds the
 * rest back.
 */
#include "engine/markup/plain_text.h"

#include <cstdint>
#include <cstring>

namespace tessivane {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
bool isSpace(char c) {
    return isBlank(c) || c == '\n';
}

// Length of the paragraph break starting at the line break at `i`, or 0.
size_t paragraphBreak(std::string_view text, size_t i) {
    size_t j = i + 1;
    while (j < text.size() && isBlank(text[j]))
        j++;
    if (j >= text.size() || text[j] != '\n')
        return 0;
    // The break takes in all white space that follows, the next paragraph's indent included: "\n
    // \n\n x" gives 5, while "\nx" gives 0.
    size_t end = j + 1;
    while (end < text.size() && isSpace(text[end]))
        end++;
    return end - i;
}

} // namespace

void splitPlainText(std::string_view text, size_t limit, bool utf8,
                    std::vector<std::string_view> &pieces) {
    // Keeps room in a piece for at least one whole UTF-8 character, which takes up to four bytes.
    if (limit < 8)
        limit = 8;
    // Short text without a line feed is one piece: the walk below would find that too.
    if (text.size() <= limit && !std::memchr(text.data(), '\n', text.size())) {
        if (!text.empty())
            pieces.push_back(text);
        return;
    }
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        // Only a line feed or the piece's limit stops the walk: skip to the first of them.
        size_t bound = text.size() - start > limit ? start + limit : text.size();
        if (i < bound) {
            const void *feed = std::memchr(text.data() + i, '\n', bound - i);
            if (!feed) {
                i = bound;
                continue;
            }
            i = static_cast<size_t>(static_cast<const char *>(feed) - text.data());
        }
        if (text[i] == '\n') {
            size_t length = paragraphBreak(text, i);
            // A break that would overrun the limit is not taken; the walk goes on and the piece is
            // cut by size below.
            if (length && i + length - start <= limit) {
                i += length;
                pieces.push_back(text.substr(start, i - start));
                start = i;
                continue;
            }
        }
        if (i - start + 1 > limit) {
            // The cut is where the next piece begins. Without suitable white space it moves back
            // over continuation bytes to the first byte of a character, but stays beyond start, so
            // the walk advances.
            size_t cut = i;
            size_t space = text.find_last_of(" \t\r\n", i - 1);
            // White space counts only in the second half of the piece. With start 0 and limit
            // 4096, a space at 3000 cuts at 3001; if the last one is at 1000, the cut is at 4096.
            if (space != std::string_view::npos && space >= start && space + 1 > start + limit / 2)
                cut = space + 1;
            else if (utf8)
                while (cut > start + 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                    cut--;
            pieces.push_back(text.substr(start, cut - start));
            start = cut;
            i = cut;
            continue;
        }
        i++;
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
}

bool isMarkupBlank(std::string_view text) {
    for (char c : text)
        if (!isSpace(c))
            return false;
    return true;
}

void Utf8Repair::repair(std::string_view piece, bool last, std::string &out) {
    std::string joined;
    std::string_view text = piece;
    // The offset already counts the carried bytes, so they are taken off again: after a first
    // piece of 10 bytes ending in E2 82, offset is 10, carry holds 2 and text begins at 8.
    size_t base = offset - carry.size(); // offset of text[0] in the whole text
    if (!carry.empty()) {
        joined = std::move(carry);
        carry.clear();
        joined.append(piece);
        text = joined;
    }
    offset += piece.size();
    auto bad = [&](size_t at) {
        out += "\xEF\xBF\xBD";
        if (!invalid)
            invalid = true, first = base + at;
    };
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            // ASCII runs are passed over eight bytes at a time.
            size_t j = i + 1;
            for (uint64_t word; j + 8 <= n; j += 8) {
                std::memcpy(&word, text.data() + j, 8);
                if (word & 0x8080808080808080u)
                    break;
            }
            while (j < n && static_cast<unsigned char>(text[j]) < 0x80)
                j++;
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        // The well-formed sequences: the allowed range of the second byte depends on the first.
        size_t need;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            need = 1;
        else if (c == 0xE0)
            need = 2, low = 0xA0;
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            need = 2;
        else if (c == 0xED)
            need = 2, high = 0x9F;
        else if (c == 0xF0)
            need = 3, low = 0x90;
        else if (c >= 0xF1 && c <= 0xF3)
            need = 3;
        else if (c == 0xF4)
            need = 3, high = 0x8F;
        else {
            // Bytes 80 to C1 and F5 to FF start no sequence, so each is replaced on its own.
            bad(i++);
            continue;
        }
        // Counts the accepted bytes, the first included; beyond need, the sequence is complete.
        size_t k = 1;
        while (k <= need && i + k < n) {
            auto b = static_cast<unsigned char>(text[i + k]);
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
                break;
            k++;
        }
        if (k > need) {
            out.append(text.substr(i, k));
            i += k;
        } else if (i + k >= n && !last) {
            carry.assign(text.substr(i));
            break;
        } else {
            // One U+FFFD stands for the k accepted bytes, and the byte that broke the sequence is
            // examined again as a possible start: E2 82 41 gives U+FFFD, then "A".
            bad(i);
            i += k;
        }
    }
}

size_t MarkupTextRun::take(std::string_view more) {
    // Testing the new part is enough: while solid is unset, the earlier parts were blank.
    if (!solid && !isMarkupBlank(more))
        solid = true;
    text.append(more);
    if (!solid) {
        if (text.size() > MARKUP_TEXT_RUN_LIMIT)
            text.erase(0, text.size() - PLAIN_TEXT_PIECE_LIMIT);
        return 0;
    }
    if (text.size() <= MARKUP_TEXT_RUN_LIMIT)
        return 0;
    std::vector<std::string_view> pieces;
    splitPlainText(text, PLAIN_TEXT_PIECE_LIMIT, true, pieces);
    if (pieces.size() < 2)
        return 0;
    // The last piece is held back because later text may still extend it.
    return text.size() - pieces.back().size();
}

} // namespace tessivane
