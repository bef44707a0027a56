/*
 * Turns Spanish numbers, dates, times, ordinals and digit sequences into a list of word pieces,
 * each able to carry the span of input bytes it stands for. es_readNumbers chooses a reader from
 * the token kind bits and the say-as request, tries another when one returns 0, and updates the
 * kind when a different reading won. The es_read functions wrap the list in a fresh Reader and
 * pass it to an internal routine; the number routines build on cardinal and digitGroups, which
 * call each other. The ReadingList is the shared state: pieces are appended in speaking order, and
 * what a failed reading wrote must be cleared before the next one starts.
 */
#include "modules/es/es_lexique_lire.h"

#include <cstring>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/es/es_number_words.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/roman.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

// Values of SayAsItem::interpretAs that change a reading here. Other values get the default
// reading of the token kind, except that a time token treats any say-as other than SAY_TIME as a
// request for something else.
constexpr int SAY_DATE = 1;
constexpr int SAY_TIME = 2;
constexpr int SAY_TELEPHONE = 3;
constexpr int SAY_CARDINAL = 5;
constexpr int SAY_ORDINAL = 6;

constexpr const char *SOURCE = "es_lexique_lire";
constexpr int UNKNOWN_FRACTION_LINE = 416;

// cp1252 bytes above 0x7F. Plain char may be signed, so text has to be cast to uint8_t before it
// is compared with them.
constexpr uint8_t QUARTER = 0xBC, HALF = 0xBD, THREE_QUARTERS = 0xBE;
constexpr uint8_t FEMININE_INDICATOR = 0xAA;

using numread::allDigits;
using numread::isBlank;
using numread::isDigit;
using numread::isFraction;

// Length of the run of digits at p, 0 when there is none; it never looks past n, so the text needs
// no terminator.
size_t digitsAt(const char *p, size_t n) {
    size_t i = 0;
    while (i < n && isDigit(p[i]))
        i++;
    return i;
}
size_t zerosAt(const char *p, size_t n) {
    size_t i = 0;
    while (i < n && p[i] == '0')
        i++;
    return i;
}
// A missing say-as gives 0, which equals none of the SAY_ constants, so callers can compare the
// code without a null check.
int codeOf(const SayAsItem *s) {
    return s ? s->interpretAs : 0;
}
// The value of one to three digits, 0 for more.
int smallValue(const char *p, size_t n) {
    // The 0 for overlong input cannot be told from a real zero, so callers that care must check
    // the length themselves, as month does.
    if (n == 0 || n > 3)
        return 0;
    int v = 0;
    for (size_t i = 0; i < n; i++)
        v = v * 10 + (p[i] - '0');
    return v;
}

// Writes the pieces of one reading. Input that belongs to no word yet (a leading zero read
// silently) is held and joins the span of the next word, so that every input byte has a word.
class Reader {
public:
    Reader(const Reporter *reporter, ReadingList &list)
        : reporter(reporter), list(list), before(getReadingCount(list)) {}

    // A word of its own for [input, input + length). The text must outlive the list unless it
    // is a part of a longer string (which the list copies).
    void piece(const char *text, const char *input = nullptr, size_t length = 0) {
        piece(text, std::strlen(text), input, length);
    }
    void piece(const char *text, size_t textLength, const char *input, size_t length) {
        // A held start is used up only by a piece that has input at or after it. With "05" the
        // zero is held, and the word for "5" then starts one byte earlier and covers both. Commas
        // and brackets carry no input, so they leave the held start for the next real word.
        if (pending_ && input && pending_ <= input) {
            length += static_cast<size_t>(input - pending_);
            input = pending_;
            pending_ = nullptr;
        }
        newReadingPiece(list);
        appendReading(list, text, textLength, input, input ? length : 0);
    }
    // Text added to the last word.
    void extend(const char *text) { appendReading(list, text, std::strlen(text), nullptr, 0); }
    // Input with no word of its own: the last word's when it ends right there, else the next's.
    void attach(const char *input, size_t length) {
        if (length == 0)
            return;
        size_t count = getReadingCount(list);
        // Only a piece written by this reader may grow, hence the comparison with before. In
        // "3.er" the word for "3" ends exactly where ".er" begins, so it takes the suffix into its
        // span.
        if (!pending_ && !list.newPiece && count > before) {
            const ReadingPiece *last = getReadingPiece(list, count - 1);
            if (last->input && last->input + last->inputLength == input) {
                appendReading(list, nullptr, 0, input, length);
                return;
            }
        }
        // Only the earliest held start is kept. That is enough, because piece() stretches the next
        // word from there up to its own input and so covers whatever was attached in between.
        if (!pending_)
            pending_ = input;
    }
    // The words written since the reader began, brackets left out.
    int words() const {
        int n = 0;
        for (size_t i = before; i < getReadingCount(list); i++) {
            const char *o = getReadingPiece(list, i)->output;
            if (!o || (std::strcmp(o, "(") != 0 && std::strcmp(o, ")") != 0))
                n++;
        }
        return n;
    }
    // Forgets what the reader wrote.
    int fail() {
        // The 0 lets a reader give up with "return r.fail()" at a point where pieces have already
        // been written.
        clearReadings(list);
        pending_ = nullptr;
        return 0;
    }

    const Reporter *reporter;
    ReadingList &list;
    // Size of the list when the reader was built. It separates this reading's pieces from earlier
    // ones in words() and attach(), which is why each es_read function makes its own Reader.
    const size_t before;

private:
    const char *pending_ = nullptr;
};

void warnIncompatible(const Reporter *r, const char *text, size_t n, const char *kind,
                      const SayAsItem *s) {
    if (r)
        r->reportWarning("text \"%.*s\" (%s) is incompatible with \"%s\" value of the <say-as> "
                         "'interpret-as' attribute",
                         static_cast<int>(n), text, kind,
                         s && s->sayAs.get() ? s->sayAs.get() : "");
}

// Declared ahead because the two recurse into each other: cardinal passes overlong numbers to
// digitGroups, which calls cardinal for each group.
void digitGroups(Reader &r, const char *p, size_t n, size_t group);

// The last one or two digits (no leading zero but for 0 itself).
void tensAndUnits(Reader &r, const char *p, size_t n, bool ordinal, bool feminine, bool apocope) {
    // Expects one or two digits. A value above 19 can only come from two, so p[1] is there
    // whenever the tens branch runs.
    int v = n == 2 ? (p[0] - '0') * 10 + (p[1] - '0') : p[0] - '0';
    // Cardinals up to 29 and ordinals up to 19 are single table words. Above that a tens word
    // comes first: 34 takes entry 34 / 10 - 2 = 1 of the tens row, then "y", then the word for 4.
    // Ordinals have no "y" between the two.
    if (v > 29 || (ordinal && v > 19)) {
        const int unit = v % 10;
        const int tens =
            ordinal ? (feminine ? ES_ORDINAL_TENS_FEMININE : ES_ORDINAL_TENS) : ES_TENS;
        // A round ten covers both digits, otherwise the tens word covers only the first and the
        // unit word the second.
        r.piece(esNumberWords[tens + v / 10 - 2], p, unit == 0 ? 2 : 1);
        if (unit == 0)
            return;
        if (!ordinal)
            r.piece("y");
        p++;
        n = 1;
        v = unit;
    }
    const int row = ordinal ? (feminine ? ES_ORDINALS_FEMININE : ES_ORDINALS) : ES_CARDINALS;
    // The short forms depend on the remaining unit, so they also apply after a tens word, as in 21
    // or 33, but not to 11 or 13, whose v is still the full value here.
    if (ordinal && apocope && (v == 1 || v == 3))
        r.piece(v == 1 ? "primer" : "tercer", p, n);
    else if (const char *w = esNumberWords[row + v])
        r.piece(w, p, n);
    else
        r.attach(p, n);
}

// Reads [p, p + n), digits only, as a cardinal (or ordinal) number.
void cardinal(Reader &r, const char *p, size_t n, int flags) {
    if (n == 0)
        return;
    const bool ordinal = flags & ES_ORDINAL, feminine = flags & ES_FEMININE;
    // Counts zeros in all but the last digit, so that "000" still leaves a "0" to be read. The two
    // skipped zeros are held and join the span of that word.
    const size_t zeros = zerosAt(p, n - 1);
    r.attach(p, zeros);
    p += zeros;
    n -= zeros;
    // Too long for the named magnitudes: read digit by digit. Groups of one digit bring cardinal
    // back with at most one digit, so the recursion ends.
    if (n > ES_CARDINAL_DIGITS) {
        digitGroups(r, p, n, 1);
        return;
    }
    // The billions, thousands of millions, millions and thousands, each a leading number of
    // one to three digits and its word, then the rest after a comma.
    while (n > 3) {
        size_t rest; // digits after the leading number
        bool singular = false;
        if (n >= 13)
            rest = 12;
        else if (n >= 10)
            rest = 9;
        else if (n >= 7)
            rest = 6;
        else
            rest = 3;
        const size_t lead = n - rest;
        // A leading 1 is spoken only before the singular forms: 1000000 gives "un" and
        // "mill\xF3n", while 1000 gives just "mil" and an ordinal just its magnitude word. The
        // silent digit is attached, so the magnitude word covers it.
        if (lead == 1 && p[0] == '1' && rest != 9) {
            singular = true;
            if (rest == 3 || ordinal)
                r.attach(p, 1);
            else
                r.piece("un", p, 1);
        } else if (rest == 9 && lead == 1 && p[0] == '1') {
            // As with plain thousands, the 1 of 1000000000 is not spoken: the reading is "mil" and
            // "millones", and "mil" covers the digit.
            r.attach(p, 1);
        } else {
            // The multiplier is a plain cardinal even inside an ordinal, so the flags are dropped:
            // the ordinal of 2000 is the cardinal 2 followed by "mil\xE9simo".
            cardinal(r, p, lead, 0);
        }
        // The magnitude word also covers the zeros that follow it. For 2005 the lead is "2", "mil"
        // covers "00", and p moves on to "5" with one digit left.
        const size_t z = zerosAt(p + lead, rest);
        const bool allZeros = z == rest;
        const char *after = p + lead;
        switch (rest) {
        case 12:
            r.piece(ordinal ? (feminine ? "billon\xE9sima" : "billon\xE9simo")
                            : (singular ? "bill\xF3n" : "billones"),
                    after, z);
            break;
        case 9:
            r.piece("mil", after, z);
            // Carries no input of its own, since "mil" just before it already covers the zeros.
            r.piece(ordinal ? (feminine ? "millon\xE9sima" : "millon\xE9simo") : "millones");
            break;
        case 6:
            r.piece(ordinal ? (feminine ? "millon\xE9sima" : "millon\xE9simo")
                            : (singular ? "mill\xF3n" : "millones"),
                    after, z);
            break;
        default:
            r.piece(ordinal ? (feminine ? "mil\xE9sima" : "mil\xE9simo") : "mil", after, z);
            break;
        }
        // "de" joins a round number of millions or more to what it counts.
        if (rest != 3 && !ordinal && allZeros)
            r.piece("_de");
        // Nothing is left to read. Going on would set n to 0 and hand tensAndUnits an empty
        // string, whose first digit it reads without a check.
        if (allZeros)
            return;
        r.piece(",");
        p = after + z;
        n = rest - z;
    }
    // A hundreds word also covers the zeros after it: in 105 it spans "10" and leaves "5", in 200
    // it spans all three digits and the reading ends.
    if (n == 3) {
        const int d = p[0] - '0';
        const size_t z = zerosAt(p + 1, 2);
        const char *input = p;
        p += 1 + z;
        n -= 1 + z;
        if (ordinal) {
            if (const char *w =
                    esNumberWords[(feminine ? ES_ORDINAL_HUNDREDS_FEMININE : ES_ORDINAL_HUNDREDS) +
                                  d])
                r.piece(w, input, 1 + z);
            else
                r.attach(input, 1 + z);
        } else if (z == 2 && d == 1) {
            r.piece("cien", input, 3);
        } else {
            static const char *const hundreds[] = {"_000", "_100", "_200", "_300", "_400",
                                                   "_500", "_600", "_700", "_800", "_900"};
            r.piece(hundreds[d], input, 1 + z);
        }
        if (n == 0)
            return;
    }
    // One or two digits remain, without a leading zero unless the whole number is 0.
    tensAndUnits(r, p, n, ordinal, feminine, (flags & ES_APOCOPE) != 0);
}

// Reads the digits in groups of the given size, split by commas, the last group being shorter when
// they do not divide evenly. Leading zeros of a group are spoken one by one: "05007" in threes
// gives "cero", 50, a comma, "cero", 7. The group size must not be 0, or the loop would not
// advance.
void digitGroups(Reader &r, const char *p, size_t n, size_t group) {
    for (size_t at = 0; at < n; at += group) {
        if (at > 0)
            r.piece(",");
        const size_t g = n - at < group ? n - at : group;
        size_t i = 0;
        for (; i < g && p[at + i] == '0'; i++)
            r.piece("cero", p + at + i, 1);
        // A group of zeros only leaves length 0 here, for which cardinal writes nothing.
        cardinal(r, p + at + i, g - i, 0);
    }
}

// Digits read as groups: four starting with 0 as one, else threes (odd count) or twos (even).
void digitString(Reader &r, const char *p, size_t n) {
    if (n == 4 && p[0] == '0')
        digitGroups(r, p, n, 4);
    else
        digitGroups(r, p, n, n % 2 ? 3 : 2);
}

// Looks at one byte only. An unknown byte writes nothing and returns 0, so the caller decides
// whether to drop what it wrote before.
int fraction(Reader &r, const char *c) {
    switch (static_cast<uint8_t>(*c)) {
    case QUARTER:
        r.piece("cuarto", c, 1);
        return 1;
    case HALF:
        r.piece("medio", c, 1);
        return 1;
    case THREE_QUARTERS:
        r.piece("tres-cuartos", c, 1);
        return 1;
    default:
        if (r.reporter)
            r.reporter->reportWarning("%s (%d): unknown fraction '%c'", SOURCE,
                                      UNKNOWN_FRACTION_LINE, *c);
        return 0;
    }
}

// Checks the whole text before writing, so a plain 0 is enough on failure. A leading zero or a
// telephone say-as turns the number into digit groups: "007" is "cero", "cero", 7, and a lone "0"
// is spoken as "cero" in the same way.
int integer(Reader &r, const char *t, size_t n, const SayAsItem *s) {
    const bool minus = n > 0 && t[0] == '-';
    const char *d = t + (minus ? 1 : 0);
    const size_t nd = n - (minus ? 1 : 0);
    if (nd == 0 || !allDigits(d, nd))
        return 0;
    const int code = codeOf(s);
    if (minus)
        r.piece(code == SAY_TELEPHONE ? "-" : "menos", t, 1);
    if (d[0] != '0' && code != SAY_TELEPHONE)
        cardinal(r, d, nd, 0);
    else
        digitString(r, d, nd);
    return r.words();
}

int alphanumeric(Reader &r, const char *t, size_t n, const SayAsItem *s) {
    if (n == 0)
        return 0;
    // Counts the alternating runs of digits and other characters first, because brackets are
    // written only for three or more: "A320" has two runs and stays plain, "A3B" has three and
    // gets each run bracketed.
    size_t runs = 0;
    for (size_t i = 0; i < n; runs++) {
        const bool digits = isDigit(t[i]);
        while (i < n && isDigit(t[i]) == digits)
            i++;
    }
    for (size_t i = 0; i < n;) {
        const bool digits = isDigit(t[i]);
        size_t j = i;
        while (j < n && isDigit(t[j]) == digits)
            j++;
        if (i > 0)
            r.piece(",");
        if (runs > 2)
            r.piece("(");
        if (!digits) {
            // The run is its own output text, a part of the input rather than a terminated string,
            // so the length must be passed.
            r.piece(t + i, j - i, t + i, j - i);
        } else if (j - i == 4 && !(codeOf(s) == SAY_TELEPHONE && t[i] != '0')) {
            digitGroups(r, t + i, 4, 4);
        } else {
            digitGroups(r, t + i, j - i, (j - i) % 2 ? 3 : 2);
        }
        if (runs > 2)
            r.piece(")");
        i = j;
    }
    return r.words();
}

// Reads an optional minus, an integer part that may be missing, and then either one fraction
// character or a separator with decimals. "-3,05" becomes "menos", 3, a comma, "coma", "cero", 5.
// From the first piece on, failures go through r.fail() because "menos" or the integer may already
// be in the list.
int decimal(Reader &r, const char *t, size_t n) {
    size_t i = 0;
    if (n > 0 && t[0] == '-') {
        r.piece("menos", t, 1);
        i = 1;
    }
    const size_t m = digitsAt(t + i, n - i);
    cardinal(r, t + i, m, 0);
    i += m;
    if (i == n)
        return m > 0 ? r.words() : r.fail();
    // The fraction character must be the last byte. "y" joins it to an integer part and is left
    // out when there is none.
    if (isFraction(t[i])) {
        if (i + 1 != n)
            return r.fail();
        if (m > 0)
            r.piece("y");
        return fraction(r, t + i) ? r.words() : r.fail();
    }
    if (t[i] != ',' && t[i] != '.')
        return r.fail();
    const char *sep = t + i++;
    if (!allDigits(t + i, n - i))
        return r.fail();
    if (m > 0)
        r.piece(",");
    r.piece(*sep == ',' ? "coma" : "punto", sep, 1);
    // Decimals go in threes from the separator on, so their zeros are spoken and not dropped as
    // leading zeros.
    digitGroups(r, t + i, n - i, 3);
    return r.words();
}

// Like decimal, but '.' and blanks inside the integer part are group separators and only ','
// starts the decimals.
int realNumber(Reader &r, const char *t, size_t n) {
    size_t i = 0;
    if (n > 0 && t[0] == '-') {
        r.piece("menos", t, 1);
        i = 1;
    }
    size_t end = i;
    while (end < n && t[end] != ',' && !isFraction(t[end]))
        end++;
    // The integer part without its group separators, and where each digit stands.
    std::string digits;
    std::vector<size_t> at;
    for (size_t k = i; k < end; k++) {
        if (isDigit(t[k])) {
            digits += t[k];
            at.push_back(k);
        } else if (t[k] != '.' && !isBlank(t[k])) {
            return r.fail();
        }
    }
    // Taken after "menos" was written: that piece already points into the real input and must stay
    // out of the remapping below.
    const size_t first = getReadingCount(r.list);
    // The pieces written here point into the local string digits, which is gone after the return,
    // so the loop below has to move them onto t.
    cardinal(r, digits.data(), digits.size(), 0);
    // Back onto the input: each word covers its digits and the separators before them.
    size_t covered = i;
    for (size_t k = first; k < getReadingCount(r.list); k++) {
        auto *p = static_cast<ReadingPiece *>(r.list.pieces.items[k]);
        if (!p->input)
            continue;
        const size_t from = static_cast<size_t>(p->input - digits.data());
        const size_t to = from + p->inputLength;
        // For "1.234" the digits stand at 0, 2, 3 and 4. "mil" covers digit 0 and maps to "1"; the
        // hundreds word covers digit 1 and runs from covered, 1, to just past position 2, which
        // gives ".2". A piece with an empty span keeps length 0 at the current position.
        const size_t start = from < at.size() ? (from == 0 ? at[0] : covered) : covered;
        const size_t stop = to == 0 ? start : (to <= at.size() ? at[to - 1] + 1 : covered);
        p->input = t + start;
        p->inputLength = stop > start ? stop - start : 0;
        covered = stop > start ? stop : start;
    }
    if (end == n)
        return r.words();
    if (t[end] == ',') {
        if (!allDigits(t + end + 1, n - end - 1))
            return r.fail();
        r.piece(",");
        r.piece("coma", t + end, 1);
        digitGroups(r, t + end + 1, n - end - 1, 3);
        return r.words();
    }
    if (end + 1 != n)
        return r.fail();
    r.piece("y");
    return fraction(r, t + end) ? r.words() : r.fail();
}

int ordinalNumber(Reader &r, const char *t, size_t n) {
    // Only the leading digits choose the word. The suffix is judged by its last byte alone, and
    // the short form also needs at least two bytes after the digits.
    const size_t m = digitsAt(t, n);
    if (m == 0)
        return 0;
    const bool feminine = n > m && static_cast<uint8_t>(t[n - 1]) == FEMININE_INDICATOR;
    // "1.er", "3.er": primer, tercer.
    const bool apocope = n >= m + 2 && (t[n - 1] == 'r' || t[n - 1] == 'R');
    cardinal(r, t, m, ES_ORDINAL | (feminine ? ES_FEMININE : 0) | (apocope ? ES_APOCOPE : 0));
    // The ordinal of zero has no word.
    if (r.words() == 0)
        return r.fail();
    // The suffix has no word. The number word ends right where it starts, so attach extends that
    // word over it.
    r.attach(t + m, n - m);
    return r.words();
}

int month(Reader &r, const char *p, size_t n) {
    const size_t z = zerosAt(p, n);
    // Leading zeros are ignored for the value but stay in the span, so "08" is entry 8 of the
    // months row and covers both bytes. "00" leaves no digits, gives 0 and is refused.
    const int v = n - z <= 3 ? smallValue(p + z, n - z) : 0;
    if (v < 1 || v > 12)
        return 0;
    r.piece(esNumberWords[ES_MONTHS + v], p, n);
    return 1;
}

// Splits the text into up to three digit fields, then speaks them as day, month, year whatever
// their order in the text. The format gives the role of each field by position, "dmy" when there
// is none.
int date(Reader &r, const char *t, size_t n, const SayAsItem *s) {
    const char *format = s && s->format.get() ? s->format.get() : "dmy";
    struct Field {
        const char *p = nullptr;
        size_t n = 0;
    } fields[3];
    size_t count = 0, i = 0;
    while (count < 3) {
        if (count > 0) {
            // Blanks around a separator are allowed, and so is a trailing separator after the
            // first or second field. Two separators in a row fail, since the next field then has
            // no digits.
            while (i < n && isBlank(t[i]))
                i++;
            if (i == n)
                break;
        }
        const size_t m = digitsAt(t + i, n - i);
        if (m == 0)
            return 0;
        fields[count++] = {t + i, m};
        i += m;
        while (i < n && isBlank(t[i]))
            i++;
        if (i < n && !isDigit(t[i]))
            i++;
    }
    // More text than three fields and a closing separator. Nothing has been written yet, so no
    // cleanup is needed.
    if (i < n)
        return 0;
    const char roles[] = {'d', 'm', 'y'};
    bool used[3] = {};
    bool written = false;
    bool inOrder = true; // the fields are written in the order they stand
    size_t last = 0;
    // For "2024-03-15" with format "ymd" the day is field 2, the month field 1 and the year field
    // 0. Each role takes the first unused field with its letter; fields that remain, from a short
    // format or a repeated letter, are read as plain numbers afterwards.
    for (char role : roles) {
        for (size_t f = 0; f < count && f < std::strlen(format); f++) {
            if (format[f] != role || used[f])
                continue;
            used[f] = true;
            inOrder = inOrder && (!written || f > last);
            last = f;
            if (role == 'd') {
                cardinal(r, fields[f].p, fields[f].n, 0);
            } else {
                // "de" links a month or year to what was said before, so the first part spoken
                // goes without it.
                if (written) {
                    r.piece("(");
                    r.piece("de");
                }
                // The day may already be in the list when the month turns out to be out of range,
                // hence r.fail().
                if (role == 'm' && !month(r, fields[f].p, fields[f].n))
                    return r.fail();
                if (role == 'y')
                    cardinal(r, fields[f].p, fields[f].n, 0);
                if (written)
                    r.piece(")");
            }
            written = true;
            break;
        }
    }
    for (size_t f = 0; f < count; f++) {
        if (used[f])
            continue;
        inOrder = inOrder && (!written || f > last);
        last = f;
        written = true;
        cardinal(r, fields[f].p, fields[f].n, 0);
    }
    // Words read in another order than their digits stand for the whole date together.
    if (!inOrder)
        attachReadingInput(r.list);
    return r.words();
}

int timeOfDay(Reader &r, const char *text, size_t length, const SayAsItem *s) {
    const char *format = s && s->format.get() ? s->format.get() : "HMS";
    // A one-letter format means an amount of time and not a time of day. The flag is fixed here
    // and stays true even when the format is replaced below by the longer one of the rewritten
    // text.
    const bool duration = std::strlen(format) == 1;
    DurationText rewritten;
    const char *t = text;
    size_t n = length;
    bool attachAll = false;
    if (duration && normaliseDuration(rewritten, text, length, format[0]) == 0) {
        // From here on the pieces point into the local rewritten text, which ends with this
        // function. attachAll makes sure they are set back to the list's input before the return.
        t = rewritten.text.data();
        n = rewritten.text.size();
        format = rewritten.format;
        attachAll = true;
    }
    struct Field {
        const char *p = nullptr;
        size_t n = 0;
        int value = 0;
        const char *separator = nullptr; // the separator after it
    } fields[3];
    size_t count = 0, i = 0;
    while (count < 3 && i < n) {
        const size_t start = i;
        if (duration && t[i] == '-')
            i++;
        const size_t m = digitsAt(t + i, n - i);
        if (m == 0)
            return r.fail();
        const size_t digits = i;
        i += m;
        bool decimals = false;
        // Decimals are recognised only in durations and only when a digit follows, so that a ','
        // or '.' can otherwise serve as a field separator.
        if (duration && i < n && (t[i] == ',' || t[i] == '.') && i + 1 < n && isDigit(t[i + 1])) {
            i++;
            i += digitsAt(t + i, n - i);
            decimals = true;
        }
        // The span includes sign and decimals, but value holds only the whole part. It decides
        // between singular and plural and whether a zero field is spoken.
        fields[count] = {t + start, i - start, smallValue(t + digits, m), nullptr};
        if (decimals && i != n)
            return r.fail();
        while (i < n && isBlank(t[i]))
            i++;
        if (i < n)
            fields[count].separator = t + i++;
        count++;
    }
    // Text remains after three fields, or there was no field at all.
    if (i < n || count == 0)
        return r.fail();
    // The word for a field's unit, or null when the format has no known letter for it; the field
    // is then a bare number and its separator goes silently to a neighbouring word.
    auto unitOf = [format](size_t f) -> const char * {
        if (f >= std::strlen(format) || f >= 3)
            return nullptr;
        switch (format[f]) {
        case 'H':
            return "_hora";
        case 'M':
            return "_minuto";
        case 'S':
            return "_segundo";
        case 'h':
            return "hora";
        case 'm':
            return "minuto";
        case 's':
            return "segundo";
        default:
            return nullptr;
        }
    };
    auto number = [&](const Field &f) {
        if (duration)
            decimal(r, f.p, f.n);
        else if (f.value == 0)
            r.piece("cero", f.p, f.n);
        else
            cardinal(r, f.p, f.n, 0);
    };
    auto unit = [&](size_t f) {
        const char *u = unitOf(f);
        if (!u)
            return;
        // The unit word covers the separator after the number, so in "10:30" the hour word stands
        // for ":". The plural ending is added to the same piece and brings no input of its own.
        r.piece(u, fields[f].separator, fields[f].separator ? 1 : 0);
        if (fields[f].value != 1)
            r.extend("s");
    };
    auto separatorOnly = [&](size_t f) {
        if (fields[f].separator)
            r.attach(fields[f].separator, 1);
    };
    // A format starting with lowercase 'h' is a time of day and gets the article, "la" for one
    // o'clock and "las" otherwise, bracketed with its number.
    const bool clock = format[0] == 'h';
    if (clock) {
        r.piece("(");
        r.piece(fields[0].value == 1 ? "la" : "las");
    }
    number(fields[0]);
    if (clock)
        r.piece(")");
    if (unitOf(0))
        unit(0);
    else
        separatorOnly(0);
    // Zero minutes or seconds are spoken only in durations. In "10:00" the hour word already
    // covers ":" and takes the silent "00" as well, so those bytes still belong to a word.
    auto shown = [&](size_t f) { return f < count && (fields[f].value != 0 || duration); };
    if (shown(1)) {
        // "y" goes before the last field spoken: before the minutes in "10:30", before the seconds
        // in "10:30:15". It needs a unit word, without which the numbers just follow each other.
        const bool group = !shown(2) && unitOf(1);
        if (group) {
            r.piece("(");
            r.piece("y");
        }
        number(fields[1]);
        if (group)
            r.piece(")");
        if (unitOf(1))
            unit(1);
        else
            separatorOnly(1);
    } else if (count > 1) {
        r.attach(fields[1].p, fields[1].n);
        separatorOnly(1);
    }
    if (shown(2)) {
        if (unitOf(2)) {
            r.piece("(");
            r.piece("y");
        }
        number(fields[2]);
        if (unitOf(2))
            r.piece(")");
        if (unitOf(2))
            unit(2);
    } else if (count > 2) {
        r.attach(fields[2].p, fields[2].n);
    }
    if (attachAll)
        attachReadingInput(r.list);
    return r.words();
}

int numberSequence(Reader &r, const char *t, size_t n, const SayAsItem *s) {
    static const char separators[] = "-.:/,";
    static const char *const sepWords[] = {"gui\xF3n", "punto", "dos-puntos", "barra-oblicua",
                                           "coma"};
    // The first entry of the separators list found anywhere in the text wins, not the first one in
    // the text; blanks count only when there is none of them. "1,5-2,5" therefore splits at '-',
    // and the commas stay inside the groups as decimal commas.
    int kind = -1; // index in separators, 5 for blanks
    for (int k = 0; k < 5 && kind < 0; k++)
        if (std::memchr(t, separators[k], n))
            kind = k;
    if (kind < 0)
        for (size_t i = 0; i < n && kind < 0; i++)
            if (isBlank(t[i]))
                kind = 5;
    auto isSeparator = [kind](char c) {
        return kind == 5 ? isBlank(c) : kind >= 0 && c == separators[kind];
    };
    const bool hasComma = std::memchr(t, ',', n) != nullptr;
    // Refuses foreign characters before anything is written. A comma is let through even when it
    // is not the separator, because a group may hold decimals.
    for (size_t i = 0; i < n; i++)
        if (!isDigit(t[i]) && !isFraction(t[i]) && !isSeparator(t[i]) &&
            !(t[i] == ',' && kind >= 0))
            return 0;
    const char *sepWord = kind < 0 ? nullptr : kind == 5 ? "," : sepWords[kind];
    // Without a comma in the text the separator is just "-", a single character. With one it is
    // spoken by name, and the length test further down puts a comma before such names.
    if (kind >= 0 && kind < 4 && !hasComma)
        sepWord = "-";
    const int code = codeOf(s);
    // Runs up to and including n, so a trailing or doubled separator gives an empty group, which
    // writes only its brackets. Without a separator there is one group and the loop ends before
    // sepWord, then null, is used.
    for (size_t i = 0; i <= n;) {
        size_t j = i;
        while (j < n && !isSeparator(t[j]))
            j++;
        r.piece("(");
        const char *g = t + i;
        const size_t gn = j - i;
        const char *comma = static_cast<const char *>(std::memchr(g, ',', gn));
        size_t fr = 0;
        while (fr < gn && !isFraction(g[fr]))
            fr++;
        if (comma) {
            const size_t m = static_cast<size_t>(comma - g);
            // Both sides of the comma must be digits only. Brackets and earlier groups are already
            // in the list, so failures from here on use r.fail().
            if (!allDigits(g, m) || !allDigits(comma + 1, gn - m - 1))
                return r.fail();
            cardinal(r, g, m, 0);
            r.piece(",");
            r.piece("coma", comma, 1);
            digitGroups(r, comma + 1, gn - m - 1, 3);
        } else if (fr < gn) {
            if (!allDigits(g, fr) || fr + 1 != gn)
                return r.fail();
            cardinal(r, g, fr, 0);
            if (fr > 0)
                r.piece("y");
            if (!fraction(r, g + fr))
                return r.fail();
        } else if (gn > 0 && g[0] != '0' && code != SAY_TELEPHONE) {
            cardinal(r, g, gn, 0);
        } else {
            digitString(r, g, gn);
        }
        r.piece(")");
        if (j >= n)
            break;
        if (std::strlen(sepWord) > 1)
            r.piece(",");
        if (kind == 5)
            r.piece(sepWord);
        else
            r.piece(sepWord, t + j, 1);
        i = j + 1;
    }
    return r.words();
}

} // namespace

int es_readCardinal(const Reporter *reporter, ReadingList &list, const char *digits, size_t n,
                    int flags) {
    // Checks what cardinal relies on, since that routine computes with the bytes as digits without
    // testing them.
    if (!digits || n == 0 || !allDigits(digits, n))
        return 0;
    Reader r(reporter, list);
    cardinal(r, digits, n, flags);
    return r.words();
}

int es_readDigitGroups(const Reporter *reporter, ReadingList &list, const char *digits, size_t n,
                       size_t group) {
    // A group size of 0 is refused because digitGroups would never advance.
    if (!digits || n == 0 || group == 0 || !allDigits(digits, n))
        return 0;
    Reader r(reporter, list);
    digitGroups(r, digits, n, group);
    return r.words();
}

int es_readInteger(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                   const SayAsItem *sayAs) {
    Reader r(reporter, list);
    return integer(r, text, n, sayAs);
}

int es_readAlphanumeric(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                        const SayAsItem *sayAs) {
    Reader r(reporter, list);
    return alphanumeric(r, text, n, sayAs);
}

int es_readDecimal(const Reporter *reporter, ReadingList &list, const char *text, size_t n) {
    Reader r(reporter, list);
    return decimal(r, text, n);
}

int es_readFraction(const Reporter *reporter, ReadingList &list, const char *byte) {
    Reader r(reporter, list);
    return fraction(r, byte);
}

int es_readRealNumber(const Reporter *reporter, ReadingList &list, const char *text, size_t n) {
    Reader r(reporter, list);
    return realNumber(r, text, n);
}

int es_readOrdinal(const Reporter *reporter, ReadingList &list, const char *text, size_t n) {
    Reader r(reporter, list);
    return ordinalNumber(r, text, n);
}

int es_readTime(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                const SayAsItem *sayAs) {
    Reader r(reporter, list);
    return timeOfDay(r, text, n, sayAs);
}

int es_readDate(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                const SayAsItem *sayAs) {
    Reader r(reporter, list);
    return date(r, text, n, sayAs);
}

int es_readMonth(const Reporter *reporter, ReadingList &list, const char *digits, size_t n) {
    Reader r(reporter, list);
    return month(r, digits, n);
}

int es_readNumberSequence(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                          const SayAsItem *sayAs) {
    Reader r(reporter, list);
    return numberSequence(r, text, n, sayAs);
}

// Takes the whole token from the list and tests the kind bits in a fixed order, so the first
// matching branch decides when several are set. Returns the number of words, or 0 with no reading.
// kinds is input and output: it is rewritten when the reading that succeeded belongs to another
// kind, and in the roman branch also on failure.
int es_readNumbers(const Reporter *reporter, ReadingList &list, uint32_t &kinds,
                   const SayAsItem *sayAs) {
    const char *t = list.inputCopy;
    const size_t n = static_cast<size_t>(list.inputLength);
    const int code = codeOf(sayAs);
    if (kinds == 0 || !t)
        return 0;
    // Tries one reader; what a failed reader wrote is dropped.
    auto attempt = [&](int read) {
        if (read == 0)
            clearReadings(list);
        return read;
    };
    int r = 0;
    if (kinds & TOKEN_TIME) {
        // Any say-as that does not ask for a time is tried as a sequence and then as alphanumeric
        // text. Only if both fail is the mismatch reported and the token read as a time after all.
        if (sayAs && code != SAY_TIME) {
            if ((r = attempt(es_readNumberSequence(reporter, list, t, n, sayAs)))) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return r;
            }
            if ((r = attempt(es_readAlphanumeric(reporter, list, t, n, sayAs)))) {
                kinds = TOKEN_ALPHANUM;
                return r;
            }
            warnIncompatible(reporter, t, n, "TIME", sayAs);
        }
        return attempt(es_readTime(reporter, list, t, n, sayAs));
    }
    if (kinds & TOKEN_REAL_NUMBER) {
        // A telephone number keeps its digits in groups, so the sequence reader goes first; the
        // real number reader would join them into one value.
        if (code == SAY_TELEPHONE) {
            if ((r = attempt(es_readNumberSequence(reporter, list, t, n, sayAs)))) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return r;
            }
            warnIncompatible(reporter, t, n, "REAL_NUMBER", sayAs);
        }
        return attempt(es_readRealNumber(reporter, list, t, n));
    }
    if (kinds & TOKEN_NUMBER_SEQUENCE) {
        // A date or time request is tried first, and a failure only warns: the token still gets
        // its ordinary reading below.
        if (code == SAY_DATE) {
            if ((r = attempt(es_readDate(reporter, list, t, n, sayAs))))
                return r;
            warnIncompatible(reporter, t, n, "NUMBER_SEQUENCE", sayAs);
        } else if (code == SAY_TIME) {
            if ((r = attempt(es_readTime(reporter, list, t, n, sayAs)))) {
                kinds = TOKEN_TIME;
                return r;
            }
            warnIncompatible(reporter, t, n, "NUMBER_SEQUENCE", sayAs);
        }
        if ((r = attempt(es_readNumberSequence(reporter, list, t, n, sayAs))))
            return r;
        if ((r = attempt(es_readAlphanumeric(reporter, list, t, n, sayAs))))
            kinds = TOKEN_ALPHANUM;
        return r;
    }
    if (kinds & TOKEN_ORDINAL)
        return attempt(es_readOrdinal(reporter, list, t, n));
    if (kinds & TOKEN_ROMAN_ORDINAL) {
        // readRoman is told neither n nor the size of the buffer, so the buffer itself must have
        // room for all it writes.
        std::string out(n * 4 + 8, '\0');
        const size_t length = readRoman(t, out.data());
        if (length == 0)
            return 0;
        r = attempt(es_readOrdinal(reporter, list, out.data(), length));
        // The pieces point into out, which is destroyed on return, so they must be tied to the
        // list's own input first.
        if (r)
            attachReadingInput(list);
        return r;
    }
    if (kinds & TOKEN_ALPHANUM)
        return attempt(es_readAlphanumeric(reporter, list, t, n, sayAs));
    if (kinds & TOKEN_NUMBER) {
        if (code == SAY_DATE) {
            if ((r = attempt(es_readDate(reporter, list, t, n, sayAs))))
                return r;
            warnIncompatible(reporter, t, n, "NUMBER", sayAs);
        } else if (code == SAY_TIME) {
            if ((r = attempt(es_readTime(reporter, list, t, n, sayAs)))) {
                kinds = TOKEN_TIME;
                return r;
            }
            // An ordinal request that fails, as it does for 0, gives no warning and falls through
            // to the plain integer.
            warnIncompatible(reporter, t, n, "NUMBER", sayAs);
        } else if (code == SAY_ORDINAL) {
            if ((r = attempt(es_readOrdinal(reporter, list, t, n))))
                return r;
        }
        // Integer comes before alphanumeric because the latter accepts almost any text and would
        // hide a proper number reading.
        if ((r = attempt(es_readInteger(reporter, list, t, n, sayAs))))
            return r;
        if ((r = attempt(es_readAlphanumeric(reporter, list, t, n, sayAs))))
            kinds = TOKEN_ALPHANUM;
        return r;
    }
    if (kinds & TOKEN_DECIMAL) {
        if (code == SAY_TIME) {
            if ((r = attempt(es_readTime(reporter, list, t, n, sayAs)))) {
                kinds = TOKEN_TIME;
                return r;
            }
            warnIncompatible(reporter, t, n, "DECIMAL", sayAs);
        }
        return attempt(es_readDecimal(reporter, list, t, n));
    }
    if (kinds & TOKEN_ROMAN) {
        std::string out(n * 4 + 8, '\0');
        const size_t length = readRoman(t, out.data());
        const size_t digits = length ? digitsAt(out.data(), length) : 0;
        // Roman numerals are read as numbers only on request. The cardinal gets just the digits,
        // the ordinal the full length, so that it sees a suffix.
        if (digits > 0 && (code == SAY_CARDINAL || code == SAY_ORDINAL)) {
            r = code == SAY_CARDINAL
                    ? attempt(es_readInteger(reporter, list, out.data(), digits, sayAs))
                    : attempt(es_readOrdinal(reporter, list, out.data(), length));
            if (r) {
                attachReadingInput(list);
                return r;
            }
        }
        // Otherwise the token counts as letters: the case of its first character picks the kind,
        // and the 0 tells the caller that there is no number reading.
        kinds =
            uisupper(charToUnicode(&charsetTable[TESSIVANE_CP1252 - 1], static_cast<uint8_t>(t[0])))
                ? TOKEN_UC
                : TOKEN_LC;
        return 0;
    }
    return 0;
}

} // namespace tessivane
