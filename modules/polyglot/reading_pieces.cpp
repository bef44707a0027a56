/*
 * Helpers for number readers: they scan a token's characters, split dates and times into fields by
 * a format string, and move the words' input spans from a rewritten copy back onto the original
 * text. Date and time fields are pointers into the scanned text, not copies, so that text must
 * outlive them. For times, readTimeFormat runs first and may replace text and format with a
 * normalised duration held in the TimeFormat; the splitting then works on whichever was chosen.
 * Fields whose position has no usable format letter are kept as extras: the date splitters hand
 * them to the caller, the time splitters put them into the empty roles.
 */
#include "modules/polyglot/reading_pieces.h"

#include <cstring>

#include "kernel/core/reporter.h"
#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane::numread {

// Starts a piece of its own even if the last one could be extended. A null text gives a word with
// a span but no output.
void emitWord(ReadingList &list, const char *text, const char *span, size_t length) {
    newReadingPiece(list);
    appendReading(list, text, text ? std::strlen(text) : 0, span, length);
}

// The bound is tested before the character, so p[most] is not read.
size_t zerosAt(const char *p, size_t most) {
    size_t n = 0;
    while (n < most && p[n] == '0')
        n++;
    return n;
}

size_t digitsAt(const char *p, size_t most) {
    size_t n = 0;
    while (n < most && isDigit(p[n]))
        n++;
    return n;
}

// Length of the leading stretch that is all digits or all non-digits, as the first character
// decides: "12ab" gives 2, "ab12" also 2, an empty text 0.
size_t runAt(const char *text, size_t length) {
    size_t n = 0;
    if (length > 0)
        for (const bool digits = isDigit(text[0]); n < length && isDigit(text[n]) == digits;)
            n++;
    return n;
}

// "A12b" has three runs. The loop ends because runAt returns at least 1 while any length remains.
size_t countRuns(const char *text, size_t length) {
    size_t runs = 0;
    for (size_t i = 0; i < length; runs++)
        i += runAt(text + i, length - i);
    return runs;
}

size_t romanDigits(const ReadingList &list, char (&buffer)[ROMAN_BUFFER]) {
    if (!list.inputCopy)
        return 0;
    // readRoman writes at most four digits for each letter it reads and copies the rest.
    std::string scratch(static_cast<size_t>(list.inputLength) * 4 + ROMAN_BUFFER, '\0');
    // readRoman gets no length, so it relies on the NUL that setReadingInput puts after the copy.
    const size_t n = readRoman(list.inputCopy, scratch.data());
    // A result that would not fit the buffer with its terminator counts as no number, the same as
    // an empty one. Writing to scratch first means buffer is touched only on success.
    if (n == 0 || n >= ROMAN_BUFFER)
        return 0;
    std::memcpy(buffer, scratch.data(), n + 1);
    return n;
}

// True for an input of exactly two characters, unless say-as asks for an ordinal: "Xe" is taken as
// a word, "XIe" is not. Characters are counted rather than bytes so that a two-byte UTF-8 sign
// counts once.
bool romanOrdinalIsWord(const ReadingList &list, const SayAsItem *sayAs) {
    if (sayAs && sayAs->interpretAs == SAY_AS_ORDINAL)
        return false;
    size_t characters = 0; // bytes that do not continue a UTF-8 sequence
    for (uint64_t i = 0; i < list.inputLength; i++)
        characters += (static_cast<uint8_t>(list.inputCopy[i]) & 0xC0) != 0x80;
    return characters == 2;
}

// Only the first character decides. Bytes that do not decode as UTF-8 give TOKEN_LC, and so does
// an empty input; without utf8 the byte is read as code page 1252.
uint32_t romanWordKind(const ReadingList &list, bool utf8) {
    uint32_t first = 0;
    if (utf8) {
        if (utf8Decode(list.inputCopy, static_cast<size_t>(list.inputLength), &first) <= 0)
            return TOKEN_LC;
    } else if (list.inputLength > 0) {
        first = charToUnicode(&charsetTable[TESSIVANE_CP1252 - 1],
                              static_cast<uint8_t>(list.inputCopy[0]));
    }
    return uisupper(first) ? TOKEN_UC : TOKEN_LC;
}

int interpretAsOf(const SayAsItem *sayAs) {
    return sayAs ? sayAs->interpretAs : 0;
}

// The input is printed with an explicit length, and a missing attribute text becomes an empty
// string so that %s is not handed a null pointer. Without a module nothing is reported.
void warnIncompatible(const Reporter *module, const ReadingList &list, const char *kind,
                      const SayAsItem *sayAs) {
    if (module)
        module->reportWarning("text \"%.*s\" (%s) is incompatible with \"%s\" value of the "
                              "<say-as> 'interpret-as' attribute",
                              static_cast<int>(list.inputLength), list.inputCopy, kind,
                              sayAs && sayAs->sayAs ? sayAs->sayAs.get() : "");
}

// Maps the spans of pieces from index first on, which point into copy (text without its
// separators), back onto text. With copy "1234" and text "1.234", spans "1" and "234" become "1"
// and ".234": a separator goes to the span after it.
void moveSpansBack(ReadingList &list, size_t first, const std::string &copy, const char *text,
                   size_t length, bool (*separator)(char)) {
    const char *cursor = text;
    for (size_t k = first; k < getReadingCount(list); k++) {
        auto *piece = static_cast<ReadingPiece *>(list.pieces.items[k]);
        // Pieces without input, or whose input already lies outside copy, keep their span.
        if (!piece->input || piece->input < copy.data() || piece->input > copy.data() + copy.size())
            continue;
        // Counts the characters of copy up to the end of this piece; the walk below passes that
        // many non-separators in text, always from its start.
        size_t kept = static_cast<size_t>(piece->input - copy.data()) + piece->inputLength;
        const char *end = text;
        while (kept > 0 && end < text + length) {
            if (!separator(*end))
                kept--;
            end++;
        }
        // A span ending before the previous one would give a negative length, so it becomes an
        // empty span at the cursor.
        if (end < cursor)
            end = cursor;
        piece->input = cursor;
        piece->inputLength = static_cast<uint64_t>(end - cursor);
        cursor = end;
    }
}

// Gives 0 to 999 and 0 for anything else, so a result of 0 can mean a zero, an absent field or one
// of more than three digits: "007" gives 7, "2024" gives 0.
int Field::value() const {
    if (!text || length == 0 || length > 3 || digitsAt(text, length) != length)
        return 0;
    int v = 0;
    for (size_t i = 0; i < length; i++)
        v = v * 10 + (text[i] - '0');
    return v;
}

// Unlike Field::value this does not check for digits; it relies on fields cut as splitDateFields
// cuts them, from digits alone.
int ByteField::value() const {
    if (!text || length == 0 || length > 3)
        return 0;
    int v = 0;
    for (size_t i = 0; i < length; i++)
        v = v * 10 + (text[i] - '0');
    return v;
}

size_t skipBlanks(const char *text, size_t i, size_t length) {
    while (i < length && isBlank(text[i]))
        i++;
    return i;
}

// Splits up to three digit fields and gives each the role of the format letter at its position:
// "25/12/2024" with "dmy" sets day 25, month 12 and year 2024. Fewer fields are accepted, but an
// empty text is not. extras must come in as 0, since it indexes extra and is only incremented
// here.
bool splitDateFields(const char *text, size_t length, const char *format, ByteField &day,
                     ByteField &month, ByteField &year, ByteField (&extra)[3], int &extras) {
    const size_t letters = std::strlen(format);
    size_t at = 0;
    for (size_t g = 0; g < 3; g++) {
        if (g > 0) {
            at = skipBlanks(text, at, length);
            if (at >= length)
                break;
        }
        const size_t from = at;
        while (at < length && isDigit(text[at]))
            at++;
        if (at == from)
            return false;
        const ByteField f{text + from, at - from};
        const char letter = g < letters ? format[g] : 0;
        (letter == 'd' ? day : letter == 'm' ? month : letter == 'y' ? year : extra[extras++]) = f;
        at = skipBlanks(text, at, length);
        if (at >= length)
            break;
        // One non-digit byte is taken as the separator, with blanks allowed on both sides. If the
        // blanks were the separator, the next digit already stands here and must not be skipped.
        if (!isDigit(text[at]))
            at++;
        // Text left after the third field and its separator means a fourth part, as in "1/2/3/4",
        // and fails the split.
        if (g == 2 && at < length)
            return false;
    }
    return true;
}

// Works like splitDateFields but lets a role be filled only once: with "ddy", "1/2/3" gives day 1,
// an extra 2 and year 3. An empty text succeeds with no field set. On failure the fields read so
// far remain in date.
bool readDateFields(DateFields &date, const char *text, size_t length, const char *format) {
    const size_t letters = std::strlen(format);
    size_t i = 0;
    for (size_t field = 0; field < 3 && i < length; field++) {
        if (field > 0) {
            while (i < length && isBlank(text[i]))
                i++;
            if (i == length)
                break;
        }
        const size_t n = digitsAt(text + i, length - i);
        if (n == 0)
            return false;
        const char letter = field < letters ? format[field] : '\0';
        const Field read{text + i, n};
        Field *slot = letter == 'd'   ? &date.day
                      : letter == 'm' ? &date.month
                      : letter == 'y' ? &date.year
                                      : nullptr;
        // A role named twice keeps its first field; the second is read as one of no role.
        if (slot && !slot->text)
            *slot = read;
        else
            date.extras[date.extraCount++] = read;
        i += n;
        while (i < length && isBlank(text[i]))
            i++;
        if (i < length && !isDigit(text[i]))
            i++;
    }
    // Anything left after three fields makes the read fail.
    return i >= length;
}

// A format of a single letter marks a duration. If normaliseDuration returns 0, the rewritten text
// and format replace the caller's and live in time.work, so time must stay in place while fields
// cut from it are used. Otherwise the original text is kept, though duration stays set and still
// permits signs and decimals.
void readTimeFormat(TimeFormat &time, const char *text, size_t length, const char *format) {
    time.duration = std::strlen(format) == 1;
    if (time.duration && normaliseDuration(time.work, text, length, format[0]) == 0) {
        text = time.work.text.data();
        length = time.work.text.size();
        format = time.work.format;
        time.rewritten = true;
    }
    time.format = format;
    time.text = text;
    time.length = length;
    // Only the first three letters can name fields; the rest of the format may carry the clock.
    const size_t letters = std::strlen(format) < 3 ? std::strlen(format) : 3;
    auto named = [&](char c) { return std::memchr(format, c, letters) != nullptr; };
    time.hourLetter = named('h');
    time.minuteLetter = named('m');
    time.secondLetter = named('s');
    // The whole format is searched, so "hms12" sets a 12-hour clock and "hms24" a 24-hour one.
    // Without either, clock keeps the value it had.
    for (const char *p = format; *p; p++) {
        if (p[0] == '1' && p[1] == '2')
            time.clock = 12;
        else if (p[0] == '2' && p[1] == '4')
            time.clock = 24;
    }
}

// Cuts one to three fields at single separator bytes, then assigns roles. A trailing separator
// fails, as it promises a field that is not there. In a duration a field may start with a minus
// and the last may have a decimal part; signAlone also admits a field with no digits after its
// sign.
bool splitTimeFields(const TimeFormat &time, bool signAlone, Field &hour, Field &minute,
                     Field &second) {
    const char *t = time.text;
    const size_t n = time.length;
    const size_t letters = std::strlen(time.format);
    Field fields[3];
    int count = 0;
    for (size_t at = 0;;) {
        if (count == 3)
            return false;
        const size_t from = at;
        if (time.duration && at < n && t[at] == '-')
            at++;
        const size_t digits = at;
        while (at < n && isDigit(t[at]))
            at++;
        if (!signAlone && at == digits)
            return false;
        // Only durations read a point or comma as a decimal mark, and only at the very end: "1.5"
        // is one field there, while in a clock time the point separates 1 from 5.
        if (time.duration && at > from && at < n && (t[at] == '.' || t[at] == ',')) {
            at++;
            while (at < n && isDigit(t[at]))
                at++;
            if (at != n)
                return false;
        }
        if (at == from)
            return false;
        fields[count++] = Field{t + from, at - from};
        at = skipBlanks(t, at, n);
        if (at >= n)
            break;
        at++;
    }
    // Fields without a role letter wait until the named ones are placed, so that they fill only
    // what is left: with the format "m", a second field goes to the hour.
    Field extra[3];
    int extras = 0;
    for (int f = 0; f < count; f++) {
        const char letter = static_cast<size_t>(f) < letters ? time.format[f] : 0;
        (letter == 'h'   ? hour
         : letter == 'm' ? minute
         : letter == 's' ? second
                         : extra[extras++]) = fields[f];
    }
    for (int i = 0; i < extras; i++)
        (!hour.text ? hour : !minute.text ? minute : second) = extra[i];
    return true;
}

bool readTimeFields(TimeFormat &time, const char *text, size_t length, const char *format,
                    bool signAlone, Field &hour, Field &minute, Field &second) {
    readTimeFormat(time, text, length, format);
    return splitTimeFields(time, signAlone, hour, minute, second);
}

// Falls back to defaultFormat for a null or empty format, and then, unlike splitTimeFields, keeps
// the first field when a letter is repeated and always requires digits.
bool readTimeFields(TimeFields &time, const char *text, size_t length, const char *format,
                    const char *defaultFormat) {
    // Text, length and format are read back from time because a duration may have been rewritten.
    readTimeFormat(time, text, length, format && *format ? format : defaultFormat);
    format = time.format;
    text = time.text;
    length = time.length;
    const size_t letters = std::strlen(format) < 3 ? std::strlen(format) : 3;

    Field extras[3];
    size_t extraCount = 0;
    size_t i = 0;
    bool ended = false;
    for (size_t field = 0; field < 3 && !ended; field++) {
        size_t n = 0;
        if (time.duration && i < length && text[i] == '-')
            n = 1;
        const size_t digits = digitsAt(text + i + n, length - i - n);
        n += digits;
        bool decimal = false;
        if (time.duration && i + n < length && (text[i + n] == ',' || text[i + n] == '.')) {
            decimal = true;
            n += 1 + digitsAt(text + i + n + 1, length - i - n - 1);
        }
        // A decimal part must close the text, so "1,5:30" fails as a duration.
        if (digits == 0 || (decimal && i + n != length))
            return false;
        const char letter = field < letters ? format[field] : '\0';
        const Field read{text + i, n};
        Field *slot = letter == 'h'   ? &time.hour
                      : letter == 'm' ? &time.minute
                      : letter == 's' ? &time.second
                                      : nullptr;
        if (slot && !slot->text)
            *slot = read;
        else
            extras[extraCount++] = read;
        i += n;
        while (i < length && isBlank(text[i]))
            i++;
        if (i == length)
            ended = true;
        else
            i++; // the separator, whatever it is
    }
    // The text has to end right after a field and its blanks. "1:2:3:" leaves the loop with a
    // separator consumed but ended still false, and is refused.
    if (!ended)
        return false;
    // The first empty role in the order hour, minute, second takes each extra: "10:20:30" with
    // "hhm" gives hour 10, minute 30 and second 20.
    for (size_t k = 0; k < extraCount; k++) {
        Field *slot = !time.hour.text     ? &time.hour
                      : !time.minute.text ? &time.minute
                      : !time.second.text ? &time.second
                                          : nullptr;
        if (slot)
            *slot = extras[k];
    }
    return true;
}

} // namespace tessivane::numread
