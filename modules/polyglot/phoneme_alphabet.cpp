/*
 * Maps transcription text to phoneme ids, which are row numbers in a language's table, and back to
 * symbols. Choosing a table builds an index by first byte that find relies on, so table, count and
 * index have to change together. With a separator a symbol is a whole token up to the next
 * separator; without one it is a single byte, or two bytes closed by a quote. Look-up, stepping,
 * syntax check and string comparison all share this reading, so a change to it has to reach each
 * of them.
 */
#include "modules/polyglot/phoneme_alphabet.h"

#include <cstring>

#include "kernel/text/language_tag.h"

namespace tessivane {

namespace {
const PhonemeEntry emptyTable[] = {{nullptr, -1, -1, -1, -1}};
using language_code::ENGLISH;
} // namespace

int32_t markCodeOf(uint8_t c) {
    switch (c) {
    case '|':
        return MARK_WORD;
    case '(':
        return MARK_OPEN;
    case ')':
        return MARK_CLOSE;
    case '/':
        return MARK_ALTERNATIVE;
    case '-':
        return MARK_CHANGE;
    default:
        return MARK_NONE;
    }
}

// The empty table is set first, so a language without a table of its own ends with count 0: find
// then gives -1 for every text, and checkSyntax accepts only an empty one.
void PhonemeAlphabet::selectLanguage(int32_t languageCode) {
    table = emptyTable;
    count = 0;
    separator = languageCode == ENGLISH ? ' ' : 0;
    for (int i = 0; i < phonemeTableCount; ++i)
        if (phonemeTables[i].languageCode == languageCode) {
            table = phonemeTables[i].rows;
            count = phonemeTables[i].count;
        }
    buildIndex();
}

PhonemeAlphabet::PhonemeAlphabet(const PhonemeEntry *rows, char separator)
    : table(rows ? rows : emptyTable), separator(separator) {
    while (table[count].symbol)
        ++count;
    buildIndex();
}

void PhonemeAlphabet::buildIndex() {
    for (int32_t &row : firstRow)
        row = -1;
    for (int32_t &row : singleRow)
        row = -1;
    nextRow.assign(static_cast<size_t>(count), -1);
    symbolLength.assign(static_cast<size_t>(count), 0);
    // lastRow needs no initial values: an entry is read only after firstRow of the same byte was
    // set, and that pass also wrote lastRow.
    int32_t lastRow[256];
    for (int32_t i = 0; i < count; ++i) {
        const char *s = table[i].symbol;
        symbolLength[static_cast<size_t>(i)] = s ? static_cast<uint32_t>(strlen(s)) : 0;
        // A row without symbol text matches nothing.
        if (!s || !*s)
            continue;
        auto c = static_cast<uint8_t>(s[0]);
        if (singleRow[c] < 0 && symbolLength[static_cast<size_t>(i)] == 1)
            singleRow[c] = i;
        // Appending at the tail keeps a chain in row order, so the first of two equal symbols
        // wins. If rows 2, 5 and 9 share a first byte, firstRow holds 2, nextRow[2] is 5,
        // nextRow[5] is 9 and nextRow[9] stays -1.
        if (firstRow[c] < 0)
            firstRow[c] = i;
        else
            nextRow[static_cast<size_t>(lastRow[c])] = i;
        lastRow[c] = i;
    }
}

bool PhonemeAlphabet::compareSymbol(const char *symbol, const char *text) const {
    return compareSymbol(symbol, text, strlen(text));
}

bool PhonemeAlphabet::compareSymbol(const char *symbol, const char *text, size_t length) const {
    if (!symbol || !text)
        return false;
    size_t n = strlen(symbol);
    if (separator) {
        if (n == 0 || n > length || memcmp(symbol, text, n) != 0)
            return false;
        return n == length || text[n] == separator || text[n] == 0;
    }
    if (n == 3)
        return length >= 3 && text[0] == symbol[0] && text[1] == symbol[1] && text[2] == '"';
    if (n != 1 || length < 1 || text[0] != symbol[0])
        return false;
    // Before a quote two bytes on, the first byte is half of a two-byte symbol: in ab" the symbol
    // a does not match.
    return !(length >= 3 && text[2] == '"');
}

int32_t PhonemeAlphabet::find(const char *text) const {
    return text ? find(text, strlen(text)) : -1;
}

int32_t PhonemeAlphabet::find(const char *text, size_t length) const {
    if (!text || length == 0)
        return -1;
    // A row of one byte and one of three (two and a quote) never both match: before no quote
    // the first one-byte row of the byte is the first match.
    if (!separator && !(length >= 3 && text[2] == '"'))
        return singleRow[static_cast<uint8_t>(text[0])];
    // As compareSymbol over every row in order: a row matches only where its first byte does.
    for (int32_t i = firstRow[static_cast<uint8_t>(text[0])]; i >= 0;
         i = nextRow[static_cast<size_t>(i)]) {
        const char *symbol = table[i].symbol;
        size_t n = symbolLength[static_cast<size_t>(i)];
        // The whole token has to match: at "tS a" the symbol t fails because S follows it, and the
        // chain goes on to a row tS.
        if (separator) {
            if (n <= length && memcmp(symbol, text, n) == 0 &&
                (n == length || text[n] == separator || text[n] == 0))
                return i;
        } else if (n == 3) {
            if (length >= 3 && text[1] == symbol[1] && text[2] == '"')
                return i;
        } else if (n == 1 && !(length >= 3 && text[2] == '"')) {
            return i;
        }
    }
    return -1;
}

// Ids from 0 up are rows and negative ones are marks, so this reverses both find and markCodeOf.
// MARK_NONE and ids past the table give null.
const char *PhonemeAlphabet::symbol(int32_t id) const {
    if (id >= 0)
        return id < count ? table[id].symbol : nullptr;
    switch (id) {
    case MARK_WORD:
        return "|";
    case MARK_OPEN:
        return "(";
    case MARK_CLOSE:
        return ")";
    case MARK_ALTERNATIVE:
        return "/";
    case MARK_CHANGE:
        return "-";
    default:
        return nullptr;
    }
}

size_t PhonemeAlphabet::advance(const char *text, size_t remaining) const {
    if (remaining == 0)
        return 0;
    if (separator) {
        size_t i = 0;
        while (i < remaining && text[i] != separator && text[i] != 0)
            ++i;
        // Separators after a token are taken with it: "AH T" gives 2 + 1 = 3, the offset of T.
        while (i < remaining && text[i] == separator)
            ++i;
        // At a NUL nothing was taken, yet 1 is returned so that a loop stepping by advance still
        // moves on.
        return i == 0 ? 1 : i;
    }
    if (remaining >= 3 && text[1] != 0 && text[2] == '"')
        return 3;
    return 1;
}

int PhonemeAlphabet::checkSyntax(const char *text, size_t length) const {
    if (length == 0)
        return 1;
    // An alphabet without symbols accepts no transcription at all.
    if (count == 0 || !text)
        return 0;
    bool open = false;
    int openDepth = 0;
    int depth = 0;
    size_t i = 0;
    while (i < length) {
        char c = text[i];
        if (c == 0)
            return 0;
        if (separator && c == separator) {
            ++i;
            continue;
        }
        switch (c) {
        case '(':
            if (open)
                return 0;
            open = true;
            // A group has to close at the angle-bracket depth where it opened: in (<a)> the depth
            // is 0 at the opening mark and 1 at the closing one, so the text is refused.
            openDepth = depth;
            break;
        case ')':
            if (!open || openDepth != depth)
                return 0;
            open = false;
            break;
        case '+':
            if (depth == 0)
                return 0;
            break;
        case '-':
        case '/':
            if (!open)
                return 0;
            break;
        case '<':
            ++depth;
            break;
        case '>':
            if (depth == 0)
                return 0;
            --depth;
            break;
        case '|':
            return 0;
        default:
            // findUnseparated reads text[0] without a length check, which the loop condition
            // covers: at least one byte is left here.
            if ((separator ? find(text + i, length - i) : findUnseparated(text + i, length - i)) <
                0)
                return 0;
        }
        i += advance(text + i, length - i);
    }
    return !open && depth == 0;
}

namespace {
bool atBoundary(const char *s, size_t length, size_t n, char separator) {
    if (n >= length || s[n] == 0)
        return true;
    if (separator)
        return s[n] == separator;
    // A cut before the second byte or before the quote falls inside a symbol: in ab"c, n = 1 and n
    // = 2 are no boundaries, n = 3 is one.
    return !(s[n] == '"' || (n + 1 < length && s[n + 1] == '"'));
}
} // namespace

// Compares the first n bytes and then asks that n falls between symbols in both texts. If either
// text ends before n the result is 1, even when both end together, so only 0 can be read as a
// match.
int PhonemeAlphabet::compareStrings(const char *a, size_t lengthA, const char *b, size_t lengthB,
                                    size_t n) const {
    for (size_t i = 0; i < n; ++i) {
        bool endA = i >= lengthA || a[i] == 0;
        bool endB = i >= lengthB || b[i] == 0;
        if (endA || endB)
            return 1;
        if (a[i] != b[i])
            return (uint8_t)a[i] - (uint8_t)b[i];
    }
    if (!atBoundary(a, lengthA, n, separator))
        return 1;
    if (!atBoundary(b, lengthB, n, separator))
        return -1;
    return 0;
}

} // namespace tessivane
