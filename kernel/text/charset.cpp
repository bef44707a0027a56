/*
 * Converts text between single-byte charsets and UTF-8, strips or compares diacritics, and brings
 * UTF-8 into composed form. A conversion goes from byte to code point to byte through the tables,
 * and falls back on the base letter when the target lacks the character. The converters read UTF-8
 * through decodeShortest, so overlong forms count as invalid in all of them. Single-byte output
 * overwrites its input, which works because it never grows, while UTF-8 output is built in a
 * separate string.
 */
#include "kernel/text/charset.h"

#include <strings.h>

#include <tessivane/io.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "kernel/text/charset_tables.h"
#include "kernel/text/unicode.h"

namespace tessivane {

// Look-ups index this array by encoding value minus 1 and kind repeats the index, so the order is
// fixed. Bytes outside an entry's range need no table row: in entry 3 only 0x80 to 0x9F are
// mapped, and byte 0xE9 is simply code point 0xE9. Entry 5 has no table, so each of its bytes is
// its own code point.
const Charset charsetTable[11] = {
    {0, cp437Table, 0x80, 0xFF},
    {1, cp850Table, 0x80, 0xFF},
    {2, cp1250Table, 0x80, 0xFF},
    {3, cp1252Table, 0x80, 0x9F},
    {4, cp1256Table, 0x80, 0xFF},
    {5, nullptr, 0, 0},
    {6, iso8859_2Table, 0xA1, 0xFF},
    {7, iso8859_6Table, 0xA1, 0xFF},
    {8, iso8859_15Table, 0xA4, 0xBE},
    {9, iso8859_16Table, 0xA1, 0xFF},
    {10, nullptr, 0, 0},
};

namespace {

constexpr uint32_t UNDEFINED = 0xFFFE;

// utf8Decode without overlong forms: a text converter must never turn C0 80 into a NUL, nor
// an overlong '/' or '<' into the real character that filters look for.
int decodeShortest(const char *text, size_t available, uint32_t *codePoint) {
    uint32_t c;
    int n = utf8Decode(text, available, &c);
    // Each length has a smallest value that needs it: 0x80 for two bytes, 0x800 for three, 0x10000
    // for four. C0 AF decodes to 0x2F from two bytes and is therefore refused. The caller's
    // codePoint is written only on success.
    if (n == 0 || (n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (n == 4 && c < 0x10000))
        return 0;
    *codePoint = c;
    return n;
}

// One character of text in this charset; an undecodable UTF-8 byte is one character of a
// value no code point has, so that it compares only with the same byte.
uint32_t nextCharacter(const Charset &cs, const char *text, size_t available, size_t *length) {
    if (!cs.isUtf8()) {
        *length = 1;
        return cs.charToUnicode(static_cast<uint8_t>(*text));
    }
    uint32_t c;
    int n = decodeShortest(text, available, &c);
    if (n == 0) {
        *length = 1;
        return 0x110000 + static_cast<uint8_t>(*text);
    }
    *length = static_cast<size_t>(n);
    return c;
}

// The quick check over UTF-8 text, for the common case of text already composed: true when
// every character is valid and composition would leave the text unchanged.
bool isQuickComposedUtf8(const char *text, size_t length) {
    uint8_t last = 0;
    for (size_t i = 0; i < length;) {
        uint64_t word;
        // Tests eight bytes at once: the mask keeps the top bit of each byte, so zero means all
        // eight are ASCII. The memcpy allows the read at any alignment.
        if (length - i >= 8 && (std::memcpy(&word, text + i, 8), !(word & 0x8080808080808080u))) {
            last = 0;
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            last = 0;
            ++i;
            continue;
        }
        uint32_t c;
        int k = decodeShortest(text + i, length - i, &c);
        if (k == 0)
            return false;
        uint8_t cls = nfcQuickValue(c);
        // Nonzero classes must not fall from one character to the next. A class of 220 after 230
        // means marks out of canonical order and fails, while 230 after 220 passes. Class 0 starts
        // the sequence afresh.
        if (cls == nfcNotYes || (cls != 0 && cls < last))
            return false;
        last = cls;
        i += static_cast<size_t>(k);
    }
    return true;
}

// Neither a combining mark nor a letter that ubaseletter would change, so the character carries no
// accent that equalsIgnoringDiacritics has to compare.
bool isPlain(uint32_t c) {
    return !uiscombining(c) && ubaseletter(c) == c;
}

} // namespace

uint32_t Charset::charToUnicode(uint8_t byte) const {
    if (table && byte >= first && byte <= last)
        return table[byte - first];
    return byte;
}

// The result 0 stands for "no byte", and code point 0 gives it too, so the converters see a NUL as
// a character without a byte.
uint8_t Charset::unicodeToChar(uint32_t codePoint) const {
    if (!table)
        return codePoint < 256 ? static_cast<uint8_t>(codePoint) : 0;
    // The inverse of charToUnicode outside the table's range. A code point below 256 but inside
    // the range must be searched for, because the byte of that value may stand for another
    // character.
    if (codePoint < 256 && (codePoint < first || codePoint > last))
        return static_cast<uint8_t>(codePoint);
    // U+FFFE only marks undefined bytes; it has no byte of its own.
    if (codePoint == UNDEFINED)
        return 0;
    // A linear search that yields the lowest matching byte. The counter is wider than a byte
    // because last can be 0xFF, where a uint8_t would wrap to 0 and the loop would never end.
    for (unsigned b = first; b <= last; ++b)
        if (table[b - first] == codePoint)
            return static_cast<uint8_t>(b);
    // Fullwidth forms lie exactly 0xFEE0 above their ASCII characters: U+FF21 becomes 0x41, 'A'.
    // This comes after the search, so a table's own mapping wins.
    if (codePoint >= 0xFF01 && codePoint <= 0xFF5E)
        return static_cast<uint8_t>(codePoint - 0xFEE0);
    return 0;
}

// The room is checked before the first write, so a result of 0 leaves output untouched. The value
// is cut into six-bit groups from the top: U+20AC gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, the
// bytes E2 82 AC.
int utf8Encode(uint32_t c, char *output, size_t room) {
    auto *out = reinterpret_cast<unsigned char *>(output);
    if (c < 0x80) {
        if (room < 1)
            return 0;
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        if (room < 2)
            return 0;
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        if (room < 3)
            return 0;
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    if (c <= 0x1FFFFF) {
        if (room < 4)
            return 0;
        out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 4;
    }
    return 0;
}

// The lead byte's high bits give the length and its low bits begin the value; each continuation
// byte adds six bits. For E2 82 AC, c goes from 0x02 to 0x82 to 0x20AC. A stray continuation byte,
// a lead of F8 or above, or a sequence cut short by available gives 0 and leaves codePoint unset.
int utf8Decode(const char *text, size_t available, uint32_t *codePoint) {
    if (!text || available == 0)
        return 0;
    auto *in = reinterpret_cast<const unsigned char *>(text);
    unsigned char lead = in[0];
    int n;
    uint32_t c;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        n = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (available < static_cast<size_t>(n))
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((in[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (in[i] & 0x3F);
    }
    *codePoint = c;
    return n;
}

int Charset::convert(std::string *text, const Charset &source, size_t *stop) const {
    if (!text)
        return -3;
    if (source.kind == kind)
        return 1;
    if (source.isUtf8()) {
        // Left unconverted, the text would pass for this charset's.
        size_t length = text->size();
        int result = fromUtf8(text->data(), &length, stop);
        text->resize(length);
        return result;
    }
    const size_t n = text->size();
    std::string converted;
    char *out;
    size_t room;
    if (isUtf8()) {
        try {
            // One input byte gives at most one code point of four bytes, so this always suffices,
            // also when a stop appends the unconverted rest: with n = 3 and a stop at i = 2, at
            // most 8 + 1 of the 12 bytes are used. The text itself is unchanged if the allocation
            // fails.
            converted.resize(4 * n + 1);
        } catch (const std::bad_alloc &) {
            return -2;
        }
        out = converted.data();
        room = 4 * n;
    } else {
        // Between two single-byte charsets each byte yields at most one, so o never overtakes i
        // and the conversion can overwrite its own input.
        out = text->data();
        room = n;
    }
    const char *in = text->data();
    int result = 1;
    size_t o = 0, i = 0;
    bool stopped = false;
    for (; i < n; ++i) {
        uint8_t byte = static_cast<uint8_t>(in[i]);
        // Every charset maps the ASCII bytes other than NUL to themselves.
        if (byte < 0x80 && byte != 0 && o < room) {
            out[o++] = static_cast<char>(byte);
            continue;
        }
        uint32_t c = source.charToUnicode(byte);
        // An undefined byte is dropped without trying a base letter, since it has no character to
        // take one from.
        if (c == UNDEFINED || o >= room) {
            result = 0;
            if (stop) {
                stopped = true;
                break;
            }
            continue;
        }
        int written;
        if (isUtf8()) {
            written = utf8Encode(c, out + o, room - o);
        } else {
            uint8_t b = unicodeToChar(c);
            if (b)
                out[o] = static_cast<char>(b);
            written = b ? 1 : 0;
        }
        if (written) {
            o += static_cast<size_t>(written);
            continue;
        }
        // No encoding of its own: fall back on the base letter.
        uint32_t base = ubaseletter(c);
        if (base != c) {
            if (isUtf8()) {
                written = utf8Encode(base, out + o, room - o);
            } else {
                uint8_t b = unicodeToChar(base);
                if (b)
                    out[o] = static_cast<char>(b);
                written = b ? 1 : 0;
            }
        }
        o += static_cast<size_t>(written);
        // 0 outranks -1: once an undefined byte has been dropped, a later replaced or dropped
        // character no longer changes the result.
        if (result != 0)
            result = -1;
        // A character replaced by its base letter does not stop the conversion; only one for which
        // nothing was written does.
        if (stop && written == 0) {
            stopped = true;
            break;
        }
    }
    // stopped is set only when stop was given, so writing through the pointer needs no check of
    // its own.
    if (stopped) {
        *stop = o;
        // The output never passes the input position, so the rest fits behind it.
        std::memmove(out + o, in + i, n - i);
        o += n - i;
    }
    if (isUtf8()) {
        // Replaced even when bytes were dropped: the caller's text is then in this charset.
        converted.resize(o);
        *text = std::move(converted);
    } else {
        text->resize(o);
    }
    return result;
}

// Works in place because every decoded character takes at least one byte and gives at most one, so
// o stays at or behind i. A stop moves the unread rest down to o, and *length then covers both
// parts.
int Charset::fromUtf8(char *buffer, size_t *length, size_t *stop) const {
    if (isUtf8())
        return 1;
    if (!buffer || !length)
        return -3;
    const size_t n = *length;
    int result = 1;
    size_t o = 0, i = 0;
    bool stopped = false;
    while (i < n) {
        uint8_t byte = static_cast<uint8_t>(buffer[i]);
        // NUL is kept off this shortcut: it goes through unicodeToChar, which has no byte for it,
        // and so counts as a character without a conversion.
        if (byte < 0x80 && byte != 0) {
            buffer[o++] = static_cast<char>(byte);
            ++i;
            continue;
        }
        uint32_t c;
        int k = decodeShortest(buffer + i, n - i, &c);
        if (k == 0) {
            // Dropped, or left unconverted at the stop: either way not a full conversion.
            result = 0;
            if (stop) {
                stopped = true;
                break;
            }
            // Skips a single byte, not a presumed sequence, so that valid text right behind a
            // broken lead byte survives: E2 41 loses the E2 and keeps 'A'.
            ++i;
            continue;
        }
        uint8_t b = unicodeToChar(c);
        if (!b) {
            uint32_t base = ubaseletter(c);
            b = base != c ? unicodeToChar(base) : 0;
            if (result != 0)
                result = -1;
            if (stop && !b) {
                stopped = true;
                break;
            }
        }
        if (b)
            buffer[o++] = static_cast<char>(b);
        i += static_cast<size_t>(k);
    }
    if (stopped) {
        *stop = o;
        std::memmove(buffer + o, buffer + i, n - i);
        o += n - i;
    }
    *length = o;
    return result;
}

int Charset::fromUtf8String(char *text, size_t *stop) const {
    if (!text)
        return -3;
    size_t n = std::strlen(text);
    int result = fromUtf8(text, &n, stop);
    // The result is never longer than the input, so this NUL lands on the old terminator or before
    // it. For a UTF-8 charset fromUtf8 leaves n as it was and the text is unchanged.
    text[n] = '\0';
    return result;
}

size_t Charset::removeDiacriticStep(const char *text, size_t available, char *out,
                                    size_t *consumed) const {
    uint32_t c;
    size_t n = 1;
    if (isUtf8()) {
        int k = decodeShortest(text, available, &c);
        if (k == 0) {
            *consumed = 1;
            *out = *text;
            return 1;
        }
        n = static_cast<size_t>(k);
    } else {
        c = charToUnicode(static_cast<uint8_t>(*text));
    }
    *consumed = n;
    // Returning 0 here is not an error: *consumed is already set, so the caller moves past the
    // mark without writing anything.
    if (uiscombining(c))
        return 0;
    uint32_t base = ubaseletter(c);
    if (base != c) {
        if (isUtf8()) {
            // A base letter is never longer than the character it stands for.
            char encoded[4];
            int k = utf8Encode(base, encoded, sizeof encoded);
            // The bound keeps an in-place caller's output from running over input it has not read
            // yet. A base letter that fails it leaves the character as it was.
            if (k > 0 && static_cast<size_t>(k) <= n) {
                std::memcpy(out, encoded, static_cast<size_t>(k));
                return static_cast<size_t>(k);
            }
        } else if (uint8_t b = unicodeToChar(base)) {
            *out = static_cast<char>(b);
            return 1;
        }
    }
    // out may lie just behind text or be equal to it when removeDiacritics works in place, so the
    // ranges can overlap and memcpy would not do.
    std::memmove(out, text, n);
    return n;
}

namespace {

// What removeDiacriticStep makes of each byte of a single-byte charset: the byte, or -1 for a
// combining mark that is dropped. Built once for the charsets of the table.
struct PlainBytes {
    // Wider than a byte so that -1 can stand beside the values 0 to 255.
    int16_t byte[256];
};

const PlainBytes *plainBytesOf(const Charset &charset) {
    constexpr size_t COUNT = sizeof charsetTable / sizeof charsetTable[0];
    // The row is found from the position of charset inside charsetTable, so a Charset held
    // elsewhere gets null, as UTF-8 does, and removeDiacritics then goes character by character.
    if (charset.isUtf8() || &charset < charsetTable || &charset >= charsetTable + COUNT)
        return nullptr;
    // A function-local static: the first call builds all rows, and threads arriving meanwhile wait
    // until it is done.
    static const auto tables = [] {
        auto all = std::make_unique<PlainBytes[]>(COUNT);
        for (size_t t = 0; t < COUNT; t++)
            for (int b = 0; b < 256; b++) {
                char in = static_cast<char>(b), out = 0;
                size_t consumed;
                // The cast to uint8_t matters where char is signed: byte 0xE9 would otherwise be
                // stored as -23 and be taken for a dropped mark.
                all[t].byte[b] = charsetTable[t].removeDiacriticStep(&in, 1, &out, &consumed)
                                     ? static_cast<uint8_t>(out)
                                     : int16_t{-1};
            }
        return all;
    }();
    return &tables[static_cast<size_t>(&charset - charsetTable)];
}

} // namespace

void Charset::removeDiacritics(char *buffer, size_t *length) const {
    if (!buffer || !length)
        return;
    const size_t n = *length;
    size_t o = 0;
    if (const PlainBytes *plain = plainBytesOf(*this)) {
        for (size_t i = 0; i < n; i++)
            if (int16_t b = plain->byte[static_cast<uint8_t>(buffer[i])]; b >= 0)
                buffer[o++] = static_cast<char>(b);
    } else {
        for (size_t i = 0; i < n;) {
            if (static_cast<uint8_t>(buffer[i]) < 0x80) {
                buffer[o++] = buffer[i++];
                continue;
            }
            size_t consumed;
            o += removeDiacriticStep(buffer + i, n - i, buffer + o, &consumed);
            i += consumed;
        }
    }
    // The terminator is written only when the text has shrunk; at full length it would fall one
    // past the bytes the caller described.
    if (o < n)
        buffer[o] = '\0';
    *length = o;
}

// Compares only the accented characters of text; plain ones are counted, not compared, so "cafe"
// against "abcd" gives 1. For "café" against "cafe", three plain letters are pending, c, a and f
// are skipped in the candidate, and 'e' against 'é' gives 0. What the candidate holds after the
// last accent is not looked at.
int Charset::equalsIgnoringDiacritics(const char *text, size_t textLength, const char *candidate,
                                      size_t candidateLength) const {
    if (!text || !candidate || textLength == 0 || candidateLength == 0)
        return 0;
    size_t pending = 0, ci = 0;
    for (size_t ti = 0; ti < textLength;) {
        size_t k;
        uint32_t c = nextCharacter(*this, text + ti, textLength - ti, &k);
        ti += k;
        if (isPlain(c)) {
            ++pending;
            continue;
        }
        while (pending > 0) {
            if (ci >= candidateLength)
                return 0;
            uint32_t d = nextCharacter(*this, candidate + ci, candidateLength - ci, &k);
            ci += k;
            // A combining mark in the candidate uses up no letter position. With two letters
            // pending, 'e', U+0301, 'a' are all passed over before the accented character is
            // compared.
            if (!uiscombining(d))
                --pending;
        }
        if (ci >= candidateLength)
            return 0;
        uint32_t d = nextCharacter(*this, candidate + ci, candidateLength - ci, &k);
        ci += k;
        if (d != c)
            return 0;
    }
    return 1;
}

int Charset::utf8ToCodePoints(const char *text, size_t length, CodePointBuffer &output) const {
    if (!isUtf8())
        return -3;
    if (length == 0)
        return 0;
    if (!text)
        return -3;
    // The text holds at most one code point per byte, so length is an upper bound for the entries.
    if (output.reset(length))
        return -2;
    for (size_t i = 0; i < length;) {
        uint32_t c;
        int k = decodeShortest(text + i, length - i, &c);
        if (k == 0)
            return -1;
        if (output.push(c))
            return -2;
        i += static_cast<size_t>(k);
    }
    return 0;
}

int Charset::codePointsToUtf8(const CodePointBuffer &codePoints, std::string *output,
                              size_t *outputLength) const {
    if (!isUtf8() || !output)
        return -3;
    std::string text;
    try {
        text.resize(4 * codePoints.length + 1);
    } catch (const std::bad_alloc &) {
        return -2;
    }
    size_t o = 0;
    for (size_t i = 0; i < codePoints.length; ++i) {
        int k = utf8Encode(codePoints.data[i], text.data() + o, 4);
        // The buffer has four bytes for every code point, so 0 can only mean a value above
        // 0x1FFFFF. output is still untouched then, as the text is built aside.
        if (k == 0)
            return -3;
        o += static_cast<size_t>(k);
    }
    text.resize(o);
    *output = std::move(text);
    if (outputLength)
        *outputLength = o;
    return 0;
}

namespace {

// NFC of the whole text at once: decoded, composed and encoded back when it changed.
int normalizeWhole(const Charset &utf8, const char *text, size_t length,
                   std::optional<std::string> *output) {
    CodePointBuffer decoded, composed;
    // An invalid sequence comes back from here as -1, the code normalizeUtf8 relies on when it
    // gives up its own pass.
    if (int r = utf8.utf8ToCodePoints(text, length, decoded))
        return r;
    if (composeCanonical(decoded, composed))
        return -2;
    if (composed.compare(decoded) == 0)
        return 0;
    std::string result;
    if (int r = utf8.codePointsToUtf8(composed, &result))
        return r;
    *output = std::move(result);
    return 0;
}

} // namespace

// NFC by stretches. Nothing composes with a code point the quick check passes with class 0 (a
// starter that is never a pair's second member), so normalisation never reaches across one:
// text the quick check passes is copied as it stands, and each stretch it fails, from the last
// such starter before it to the next one after it, is composed on its own. The result is the
// whole text's, with buffers the size of a stretch rather than of the text. An invalid sequence
// or a failure leaves the result to the whole text's normalisation, which reports it.
int Charset::normalizeUtf8(const char *text, size_t length,
                           std::optional<std::string> *output) const {
    if (!isUtf8() || !output)
        return -3;
    output->reset();
    if (!text)
        return 0;
    // A read-only pass first, so text that is already composed costs no allocation; output stays
    // empty to say so.
    if (isQuickComposedUtf8(text, length))
        return 0;
    CodePointBuffer decoded, composed;
    std::string result;
    bool changed = false;
    size_t copied = 0; // text before this is in result
    size_t safe = 0;   // the start of the last starter met: a stretch may begin there
    uint8_t last = 0;
    try {
        for (size_t i = 0; i < length;) {
            uint64_t word;
            if (length - i >= 8 &&
                (std::memcpy(&word, text + i, 8), !(word & 0x8080808080808080u))) {
                last = 0;
                // The last of the eight bytes is the latest starter, and a mark right behind the
                // block may still compose with it. From i = 0, safe becomes 7, not 8.
                safe = i + 7;
                i += 8;
                continue;
            }
            if (static_cast<unsigned char>(text[i]) < 0x80) {
                last = 0;
                safe = i++;
                continue;
            }
            uint32_t c;
            const int k = decodeShortest(text + i, length - i, &c);
            if (k == 0)
                return normalizeWhole(*this, text, length, output);
            const uint8_t cls = nfcQuickValue(c);
            if (cls != nfcNotYes && (cls == 0 || cls >= last)) {
                // Marks that pass do not move safe, so a stretch that fails later also takes in
                // the marks between its starter and the failing character.
                if (cls == 0)
                    safe = i;
                last = cls;
                i += static_cast<size_t>(k);
                continue;
            }
            size_t end = i + static_cast<size_t>(k);
            while (end < length) {
                uint32_t d;
                const int n = decodeShortest(text + end, length - end, &d);
                if (n == 0)
                    return normalizeWhole(*this, text, length, output);
                // The class 0 character that ends the stretch is not part of it; the outer loop
                // reads it next as ordinary text.
                if (nfcQuickValue(d) == 0)
                    break;
                end += static_cast<size_t>(n);
            }
            if (utf8ToCodePoints(text + safe, end - safe, decoded) ||
                composeCanonical(decoded, composed))
                return normalizeWhole(*this, text, length, output);
            if (composed.compare(decoded) != 0) {
                changed = true;
                // First the untouched text since the last change, then the composed stretch. For
                // 'e', U+0301, 'x', where the mark fails the check, safe is 0 and end is 3: three
                // bytes become the two of U+00E9 and copied moves to the 'x'. A stretch that
                // composition leaves alone is not appended here; it goes along with the next
                // untouched run.
                result.append(text + copied, safe - copied);
                for (size_t j = 0; j < composed.length; ++j) {
                    char bytes[4];
                    const int n = utf8Encode(composed.data[j], bytes, 4);
                    if (n == 0)
                        return normalizeWhole(*this, text, length, output);
                    result.append(bytes, static_cast<size_t>(n));
                }
                copied = end;
            }
            // end is either the end of the text or a class 0 character, so a later stretch may
            // begin there.
            i = safe = end;
            last = 0;
        }
        if (!changed)
            return 0;
        result.append(text + copied, length - copied);
    } catch (const std::bad_alloc &) {
        return -2;
    }
    *output = std::move(result);
    return 0;
}

int escapeInvalidUtf8(const Charset *, const char *text, size_t length, std::string *output,
                      size_t *outputLength) {
    if (!output)
        return -3;
    if (!text)
        length = 0;
    std::string escaped;
    try {
        // The worst case is all bytes invalid, each becoming four characters, as FF becomes
        // "<ff>". The result is built aside, so output keeps its content when memory runs out.
        escaped.reserve(4 * length + 1);
        for (size_t i = 0; i < length;) {
            uint32_t c;
            int k = decodeShortest(text + i, length - i, &c);
            if (k > 0) {
                escaped.append(text + i, static_cast<size_t>(k));
                i += static_cast<size_t>(k);
            } else {
                char hex[5];
                std::snprintf(hex, sizeof hex, "<%02x>", static_cast<unsigned char>(text[i]));
                escaped.append(hex, 4);
                ++i;
            }
        }
    } catch (const std::bad_alloc &) {
        return -2;
    }
    if (outputLength)
        *outputLength = escaped.size();
    *output = std::move(escaped);
    return 0;
}

// The encoding names of the exported interface, and the look-ups of charsets by them.
namespace {
// The two lists are indexed differently: encodingNames by the encoding value, with 0 for
// "default", and acceptedNames by that value minus 1. They also spell the last entry differently,
// so "UTF8" is not a name findCharsetByName accepts.
const char *const encodingNames[] = {"default",    "CP437",       "CP850",       "CP1250",
                                     "CP1252",     "CP1256",      "ISO-8859-1",  "ISO-8859-2",
                                     "ISO-8859-6", "ISO-8859-15", "ISO-8859-16", "UTF8"};
const char *const acceptedNames[] = {"cp437",       "cp850",       "cp1250",     "cp1252",
                                     "cp1256",      "iso-8859-1",  "iso-8859-2", "iso-8859-6",
                                     "iso-8859-15", "iso-8859-16", "utf-8"};
} // namespace

const char *getTextEncodingName(int encoding) {
    if (encoding < 0 || encoding > 11)
        return "unknown";
    return encodingNames[encoding];
}

// Case is ignored and either output may be null. For an unknown name both are left as they were.
int findCharsetByName(const char *name, int *encoding, const Charset **charset) {
    if (!name)
        return -1;
    for (int i = 0; i < 11; ++i) {
        if (strcasecmp(name, acceptedNames[i]) == 0) {
            if (encoding)
                *encoding = i + 1;
            if (charset)
                *charset = &charsetTable[i];
            return 0;
        }
    }
    return -1;
}

const Charset *getCharsetByEncoding(int encoding) {
    if (encoding < 1 || encoding > 11)
        return nullptr;
    return &charsetTable[encoding - 1];
}

int textToUtf8(int encoding, const char *text, size_t length, std::string &utf8) {
    const Charset *source = getCharsetByEncoding(encoding);
    if (!source || (!text && length))
        return -1;
    try {
        utf8.assign(text ? text : "", length);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    // Only exhausted memory is a failure here. Dropped or replaced characters still give 0, and a
    // source of the same kind as the target is copied as it stands, without a validity check.
    return charsetTable[TESSIVANE_UTF8 - 1].convert(&utf8, *source) == -2 ? -1 : 0;
}

} // namespace tessivane
