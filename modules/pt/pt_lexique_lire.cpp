/*
 * Turns number-like tokens in Windows-1252 text into Portuguese words, Brazilian or European,
 * appended to a ReadingList with the input characters each word stands for. ptReadNumbers is the
 * dispatcher: it looks at the token kinds and the say-as value, tries the readers that fit, and
 * takes a result of 0 as leave to try the next. The readers for dates, times, sequences, decimals
 * and telephone numbers check and split the text, then hand their runs of digits to ptReadCardinal
 * or ptReadDigitGroups, which call each other. Each reader returns how many words it added;
 * brackets and pauses are left out of that number.
 */
#include "modules/pt/pt_lexique_lire.h"

#include <cstring>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/roman.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

// Compared with SayAsItem::interpretAs, like DATE, TIME, CARDINAL and ORDINAL further down; it
// sits here because the digit readers need it first.
constexpr int TELEPHONE = 3;
// The raised a of 1ª in Windows-1252. The comparison casts the character to unsigned char, since a
// plain char may be signed and would then never equal 0xAA.
constexpr unsigned char FEMININE_INDICATOR = 0xAA;

// Cardinal words below twenty; 1 and 2 stay digits, their gender being the disambiguation's.
const char *const UNITS[20] = {"zero",   "1",         "2",         "tr\352s", "quatro",
                               "cinco",  "seis",      "sete",      "oito",    "nove",
                               "dez",    "onze",      "doze",      "treze",   "catorze",
                               "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
// European spellings where they differ: 16, 17 and 19. A null entry means that the word in UNITS
// serves both variants.
const char *const UNITS_PT[20] = {nullptr, nullptr,     nullptr,     nullptr, nullptr,
                                  nullptr, nullptr,     nullptr,     nullptr, nullptr,
                                  nullptr, nullptr,     nullptr,     nullptr, nullptr,
                                  nullptr, "dezasseis", "dezassete", nullptr, "dezanove"};
// Stems without their gender ending, which ordinalWord adds. Entry 10 also opens 11 to 19: 15 is
// "décimo" and then "quinto".
const char *const UNIT_STEMS[11] = {nullptr, "primeir",  "segund", "terceir", "quart",   "quint",
                                    "sext",  "s\351tim", "oitav",  "non",     "d\351cim"};
// Entries 0 and 1 are never read, because values below twenty take their word from UNITS.
const char *const TENS[10] = {nullptr,     nullptr,    "vinte",   "trinta",  "quarenta",
                              "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
// Entries 0 and 1 stay null: the ordinals from 10 to 19 are built on UNIT_STEMS[10].
const char *const TEN_STEMS[10] = {
    nullptr,           nullptr,        "vig\351sim",     "trig\351sim",  "quadrag\351sim",
    "quinquag\351sim", "sexag\351sim", "septuag\351sim", "octog\351sim", "nonag\351sim"};
// Entry 1 is the form used before further digits (105 is "cento e cinco"); a bare 100 is "cem",
// chosen in ptReadCardinal.
const char *const HUNDREDS[10] = {nullptr,        "cento",      "duzentos",   "trezentos",
                                  "quatrocentos", "quinhentos", "seiscentos", "setecentos",
                                  "oitocentos",   "novecentos"};
const char *const HUNDRED_STEMS[10] = {
    nullptr,           "cent\351sim",    "ducent\351sim",    "trecent\351sim",  "quadrigent\351sim",
    "quingent\351sim", "sexcent\351sim", "septicent\351sim", "octigent\351sim", "nongent\351sim"};

// A scale above the thousands: the digits below it and its words.
struct Scale {
    // A number uses this scale only when it has more digits than this; the digits in front of them
    // are the multiplier.
    size_t below;
    int variants; // 1: Brazilian forms only, 2: European only, 3: both
    const char *singular;
    const char *plural;
    const char *masculine;
    const char *feminine;
};
// Ordered from the largest scale down, because ptReadCardinal walks the table once while taking
// digits off the left. The European variant has no entry at nine digits, so 2000000000 leaves the
// multiplier 2000 before "milhões" and is read as two thousand million.
const Scale SCALES[] = {
    {12, 2, "bili\343o", "bili\365es", "bilion\351simo", "bilion\351sima"},
    {12, 1, "trilh\343o", "trilh\365es", "trilion\351simo", "trilion\351sima"},
    {9, 1, "bilh\343o", "bilh\365es", "bilion\351simo", "bilion\351sima"},
    {6, 3, "milh\343o", "milh\365es", "milion\351simo", "milion\351sima"},
};

using numread::allDigits;
using numread::isBlank;
using numread::isDigit;
using numread::isFraction;

// Adds to the piece being built and does not close it: several calls make one word until
// newReadingPiece ends it. A null word adds input only, for characters that are covered but not
// spoken.
void append(ReadingList &list, const char *word, const char *input, size_t length) {
    appendReading(list, word, word ? std::strlen(word) : 0, input, length);
}

// A word of its own standing for no input.
void structural(ReadingList &list, const char *word) {
    // Used for brackets, pauses and the joining words "e" and "de". It counts nothing, so callers
    // add 1 themselves for "e" and "de" and leave brackets and pauses uncounted.
    append(list, word, nullptr, 0);
    newReadingPiece(list);
}

// The zeros at p, at most limit of them.
size_t zerosAt(const char *p, size_t limit) {
    size_t r = 0;
    while (r < limit && p[r] == '0')
        r++;
    return r;
}

// An ordinal stem with its ending, standing for length digits at input.
void ordinalWord(ReadingList &list, const char *stem, bool feminine, const char *input,
                 size_t length) {
    // Only the stem carries the input, so the ending does not claim the same digits twice. The
    // piece stays open for the caller to close.
    append(list, stem, input, length);
    append(list, feminine ? "a" : "o", nullptr, 0);
}

// Whether the n digits after a scale word hold one group of three that is not zero, and that
// group is below a hundred or a round hundred: "e" then joins it to the scale word, as it joins
// the hundreds to "mil" (um milhão e cinco, dois milhões e quinhentos mil; but dois milhões
// trezentos e cinquenta mil; Cunha and Cintra, Nova Gramática do Português Contemporâneo).
bool roundRest(const char *p, size_t n) {
    // Groups are cut from the right, so the leftmost may be shorter than three digits. 500000
    // gives the groups 000 and 500, one non-zero group with value 500, hence true; 350000 gives
    // 350, which is neither below a hundred nor round, hence false.
    int groups = 0, value = 0;
    for (size_t end = n; end > 0;) {
        const size_t start = end > 3 ? end - 3 : 0;
        int v = 0;
        for (size_t i = start; i < end; i++)
            v = v * 10 + (p[i] - '0');
        if (v != 0) {
            groups++;
            value = v;
        }
        end = start;
    }
    return groups == 1 && (value < 100 || value % 100 == 0);
}

} // namespace

// Reads n characters that the caller has already checked to be digits, and returns the number of
// words. Throughout, p is the next unread digit and g the number of digits left from p. Zeros
// inside the number are given to the word before them, so whenever g is not 0 after such a step, p
// stands on a non-zero digit.
int ptReadCardinal(ReadingList &list, const char *d, size_t n, int flags, int variant) {
    if (n == 0)
        return 0;
    const bool ordinal = flags & PT_ORDINAL;
    const bool feminine = flags & PT_FEMININE;
    // The limit n - 1 keeps the last digit out of the leading zeros, so that 0 and 000 still have
    // a digit to be read as "zero".
    const size_t z = zerosAt(d, n - 1);
    // Zero has no ordinal: nothing is read, so that the cardinal can be.
    if (ordinal && z == n - 1 && d[z] == '0')
        return 0;
    if (z > 0) {
        // The piece is left open, so the leading zeros become part of the input of whatever piece
        // comes next: in 007 the word "sete" stands for all three digits.
        append(list, nullptr, d, z);
        d += z;
        n -= z;
    }
    // Fifteen digits are the highest scale plus a multiplier of three. Longer numbers are read
    // digit by digit, as cardinals even when an ordinal was asked for, since the flags are not
    // passed on.
    if (n > 15)
        return ptReadDigitGroups(list, d, n, 1, variant);

    const bool european = variant == PT_EUROPEAN;
    // Numbers above three digits are split into bracketed parts; shorter ones, which include most
    // multipliers read by recursion, get no brackets of their own.
    const bool wide = n > 3;
    const char *p = d;
    size_t g = n;
    int count = 0;
    bool fromScale = false;
    for (const Scale &s : SCALES) {
        // The variants field is a bit mask, 1 for Brazilian and 2 for European, so a value of 3
        // passes for both.
        if (!(s.variants & (european ? 2 : 1)) || g <= s.below)
            continue;
        structural(list, "(");
        const size_t m = g - s.below;
        const bool one = m == 1 && p[0] == '1';
        if (one && !ordinal) {
            // Written out rather than left as the digit 1 of UNITS: the scale nouns are masculine,
            // so the gender is already settled here.
            append(list, "um", p, 1);
            count++;
            newReadingPiece(list);
        } else if (one) {
            append(list, nullptr, p, 1); // the scale word joins the digit
        } else {
            // The multiplier is a cardinal even inside an ordinal, hence the flags 0. In the
            // European variant it may have up to six digits and so contain its own "mil".
            count += ptReadCardinal(list, p, m, 0, variant);
            newReadingPiece(list);
        }
        p += m;
        // The scale word takes the zeros after it. For 5000000 it covers all six, g becomes 0 and
        // the reading ends; for 1000005 it covers five and leaves the 5.
        const size_t r = zerosAt(p, s.below);
        const char *word =
            ordinal ? (feminine ? s.feminine : s.masculine) : (one ? s.singular : s.plural);
        append(list, word, r ? p : nullptr, r);
        count++;
        newReadingPiece(list);
        structural(list, ")");
        p += r;
        g = s.below - r;
        if (g == 0)
            return count;
        fromScale = true;
        if (!ordinal && roundRest(p, g)) {
            structural(list, "e");
            count++;
        }
    }
    // Thousands. 1234 becomes ( mil ) ( duzentos e trinta e quatro ), while 1500 becomes ( mil e
    // quinhentos ) with a single pair of brackets.
    if (g > 3) {
        structural(list, "(");
        const size_t m = g - 3;
        if (m == 1 && p[0] == '1') {
            append(list, nullptr, p, 1); // one thousand is "mil" alone
        } else {
            count += ptReadCardinal(list, p, m, 0, variant);
            newReadingPiece(list);
        }
        p += m;
        const size_t r = zerosAt(p, 3);
        append(list, ordinal ? (feminine ? "mil\351sima" : "mil\351simo") : "mil", r ? p : nullptr,
               r);
        count++;
        newReadingPiece(list);
        p += r;
        g = 3 - r;
        if (g == 0) {
            structural(list, ")");
            return count;
        }
        // "e" follows "mil" when the rest is below a hundred, seen from g < 3 after the zeros were
        // taken, or a round hundred. The bracket then stays open and close() shuts it after the
        // rest; otherwise it is shut here and a new one opened.
        if (!ordinal && (g < 3 || (p[1] == '0' && p[2] == '0'))) {
            structural(list, "e");
            count++;
        } else {
            structural(list, ")");
            structural(list, "(");
        }
    } else if (fromScale && wide) {
        // With a scale word but no thousands, as in 1000005, no bracket is open at this point.
        // This opens the one that close() will shut.
        structural(list, "(");
    }
    // Every return from here on must go through this, or a number of more than three digits would
    // keep an open bracket.
    auto close = [&]() {
        if (wide)
            structural(list, ")");
        return count;
    };
    if (g == 3) {
        const int h = p[0] - '0';
        // The hundreds word takes the zeros after it: in 105 "cento" covers 10 and leaves 5, and
        // in 100 it covers all three digits, which is the case for "cem".
        const size_t r = zerosAt(p + 1, 2);
        if (ordinal)
            ordinalWord(list, HUNDRED_STEMS[h], feminine, p, 1 + r);
        else
            append(list, h == 1 && r == 2 ? "cem" : HUNDREDS[h], p, 1 + r);
        count++;
        newReadingPiece(list);
        p += 1 + r;
        g = 2 - r;
        if (g == 0)
            return close();
        if (!ordinal) {
            structural(list, "e");
            count++;
        }
    }
    // The value is 0 only for the number zero itself, since in all other cases p stands on a
    // non-zero digit. With two digits left it is therefore at least 10.
    int v = g == 2 ? (p[0] - '0') * 10 + (p[1] - '0') : p[0] - '0';
    if (v >= 20) {
        const int t = v / 10, u = v % 10;
        // The tens word covers one digit when a unit follows and both when it does not: 35 gives 3
        // to "trinta" and 5 to "cinco", 30 gives both digits to "trinta".
        if (ordinal)
            ordinalWord(list, TEN_STEMS[t], feminine, p, u ? 1 : 2);
        else
            append(list, TENS[t], p, u ? 1 : 2);
        count++;
        newReadingPiece(list);
        if (u == 0)
            return close();
        if (!ordinal) {
            structural(list, "e");
            count++;
        }
        v = u;
        p++;
        g = 1;
    }
    if (ordinal) {
        // 11 to 19 are two words in the ordinal: for 15, "décimo" covers the 1, v drops to 5 and
        // "quinto" covers the 5. Exactly 10 skips this and takes both digits below.
        if (v > 10) {
            ordinalWord(list, UNIT_STEMS[10], feminine, p, 1);
            count++;
            newReadingPiece(list);
            v -= 10;
            p++;
        }
        ordinalWord(list, UNIT_STEMS[v], feminine, p, v == 10 ? 2 : 1);
    } else {
        const char *word = european && UNITS_PT[v] ? UNITS_PT[v] : UNITS[v];
        append(list, word, p, v < 10 ? 1 : 2);
    }
    count++;
    newReadingPiece(list);
    return close();
}

// Cuts the digits from the left into groups of the given size, the last one possibly shorter, with
// a pause between them. In each group the leading zeros are spoken one by one and the rest is read
// as a cardinal: 0045 in one group is "zero zero quarenta e cinco".
int ptReadDigitGroups(ReadingList &list, const char *d, size_t n, size_t size, int variant) {
    // A size of 0 would never advance the loop.
    if (size == 0)
        return 0;
    int count = 0;
    for (size_t i = 0; i < n; i += size) {
        if (i > 0)
            structural(list, ",");
        const char *q = d + i;
        const size_t length = n - i < size ? n - i : size;
        size_t j = 0;
        for (; j < length && q[j] == '0'; j++) {
            append(list, "zero", q + j, 1);
            newReadingPiece(list);
            count++;
        }
        size_t k = j;
        while (k < length && isDigit(q[k]))
            k++;
        // A group of zeros alone leaves k equal to j, and ptReadCardinal then adds nothing for its
        // empty run.
        count += ptReadCardinal(list, q + j, k - j, 0, variant);
    }
    return count;
}

// Reads an optional minus sign and digits. The whole text is checked before the first word is
// added, so a result of 0 leaves the list as it was and the caller can go on to another reading.
int ptReadInteger(ReadingList &list, const char *text, size_t length, int variant,
                  const SayAsItem *sayAs) {
    const bool telephone = sayAs && sayAs->interpretAs == TELEPHONE;
    const size_t sign = length > 0 && text[0] == '-' ? 1 : 0;
    if (length <= sign)
        return 0;
    for (size_t i = sign; i < length; i++)
        if (!isDigit(text[i]))
            return 0;
    int count = 0;
    if (sign) {
        // In a telephone number the hyphen is a mark between parts, not a negative sign.
        append(list, telephone ? "-" : "menos", text, 1);
        newReadingPiece(list);
        count++;
    }
    const char *d = text + sign;
    const size_t n = length - sign;
    if (d[0] != '0' && !telephone)
        return count + ptReadCardinal(list, d, n, 0, variant);
    // Reached for a leading zero or a telephone number, where the digits matter more than the
    // value. An even count goes in pairs and an odd one in threes, so that no single digit is left
    // over from pairs; four digits led by zero stay together.
    const size_t size = n == 4 && d[0] == '0' ? 4 : n % 2 ? 3 : 2;
    return count + ptReadDigitGroups(list, d, n, size, variant);
}

// Reads the leading digits as an ordinal, feminine when the last character of the text is the
// feminine indicator and masculine otherwise, also when no indicator is there. Returns 0 without
// digits and for zero, which has no ordinal.
int ptReadOrdinal(ReadingList &list, const char *text, size_t length, int variant) {
    size_t k = 0;
    while (k < length && isDigit(text[k]))
        k++;
    if (k == 0)
        return 0;
    const bool feminine =
        k < length && static_cast<unsigned char>(text[length - 1]) == FEMININE_INDICATOR;
    int count = ptReadCardinal(list, text, k, PT_ORDINAL | (feminine ? PT_FEMININE : 0), variant);
    if (count == 0)
        return 0;
    if (k < length) {
        // The indicator is not spoken, its gender being already in the endings, but a piece
        // without text keeps its characters covered.
        append(list, nullptr, text + k, length - k);
        newReadingPiece(list);
    }
    return count;
}

// Reads a mix of digits and other characters as alternating runs, with a pause between them. Digit
// runs become numbers and the other runs are passed on as their own text, so no character is
// refused here; that makes it the last resort of ptReadNumbers.
int ptReadDigits(ReadingList &list, const char *text, size_t length, int variant,
                 const SayAsItem *sayAs) {
    const bool telephone = sayAs && sayAs->interpretAs == TELEPHONE;
    // A first pass counts the runs, because the choice of brackets must be known before the first
    // run is written. A12B has three runs and gets them, A12 has two and does not.
    size_t runs = 0;
    for (size_t i = 0; i < length; runs++) {
        const bool digit = isDigit(text[i]);
        while (i < length && isDigit(text[i]) == digit)
            i++;
    }
    const bool enclose = runs >= 3;
    int count = 0;
    for (size_t i = 0; i < length;) {
        const bool digit = isDigit(text[i]);
        size_t k = i;
        while (k < length && isDigit(text[k]) == digit)
            k++;
        if (i > 0)
            structural(list, ",");
        if (enclose)
            structural(list, "(");
        const size_t n = k - i;
        if (digit) {
            // Four digits are read as one number, except in a telephone number that does not start
            // with zero, where they go in pairs: 1234 is then "doze" and "trinta e quatro".
            const size_t size = n == 4 && !(telephone && text[i] != '0') ? 4 : n % 2 ? 3 : 2;
            count += ptReadDigitGroups(list, text + i, n, size, variant);
        } else {
            appendReading(list, text + i, n, text + i, n);
            newReadingPiece(list);
            count++;
        }
        if (enclose)
            structural(list, ")");
        i = k;
    }
    return count;
}

} // namespace tessivane

namespace tessivane {

namespace {

constexpr int DATE = 1;
constexpr int TIME = 2;
constexpr int CARDINAL = 5;
constexpr int ORDINAL = 6;
// The line of this file that the fraction warning names.
constexpr int FRACTION_LINE = 455;

// Gives the last piece the n characters at p when its span ends there; else they become a
// piece of their own without text.
void extendLast(ReadingList &list, const char *p, size_t n) {
    if (n == 0)
        return;
    const size_t count = getReadingCount(list);
    if (count > 0) {
        // Changes a finished piece in place, so the one being built must be closed before this is
        // called. The pointer comparison keeps spans contiguous: only text directly after the last
        // span may be added to it.
        auto *last = const_cast<ReadingPiece *>(getReadingPiece(list, count - 1));
        if (last->input && last->input + last->inputLength == p) {
            last->inputLength += n;
            return;
        }
    }
    append(list, nullptr, p, n);
    newReadingPiece(list);
}

// The pause and the word of a decimal mark, then the digits after it in groups of three.
int readAfterMark(ReadingList &list, bool before, const char *mark, const char *end, int variant) {
    if (before)
        structural(list, ",");
    append(list, *mark == ',' ? "v\355rgula" : "ponto", mark, 1);
    newReadingPiece(list);
    // 3,14159 is read after the mark as 141 and 59. Zeros there are spoken, so 3,05 keeps its
    // "zero".
    return 1 + ptReadDigitGroups(list, mark + 1, static_cast<size_t>(end - mark - 1), 3, variant);
}

// Whether a sequence without a say-as is written as a date: day and month, or day, month and
// year of two or four digits, joined by "/", the day from 1 to 31 in one or two digits and the
// month from 1 to 12; a month of one digit only with a year (15/03, 30/11, 12/05/1990), so that
// 1/2 and 3/4 stay sequences.
bool slashDate(const char *text, size_t length) {
    size_t sizes[3] = {0, 0, 0};
    int values[3] = {0, 0, 0};
    int fields = 0;
    for (size_t i = 0; i < length; i++) {
        if (text[i] == '/') {
            // The third slash is refused before fields can index past the arrays of three.
            if (++fields == 3)
                return false;
        } else if (isDigit(text[i])) {
            sizes[fields]++;
            values[fields] = values[fields] * 10 + (text[i] - '0');
        } else {
            return false;
        }
    }
    fields++;
    // An empty field has size 0, so texts such as /03 or 15//90 fail here.
    if (fields < 2 || sizes[0] < 1 || sizes[0] > 2 || sizes[1] < 1 || sizes[1] > 2)
        return false;
    if (values[0] < 1 || values[0] > 31 || values[1] < 1 || values[1] > 12)
        return false;
    // Without a year, 15/03 passes and 1/2 does not, as its second field has a single digit.
    if (fields == 2)
        return sizes[1] == 2;
    return sizes[2] == 2 || sizes[2] == 4;
}

// Whether a sequence without a say-as is written as a telephone number: four or five digits, a
// hyphen and four (3456-7890, 98765-4321), unless both halves of four digits could be years of
// a range (1939-1945, 2017-2018).
bool telephoneShape(const char *text, size_t length) {
    const char *hyphen = static_cast<const char *>(std::memchr(text, '-', length));
    if (!hyphen)
        return false;
    const size_t head = static_cast<size_t>(hyphen - text), tail = length - head - 1;
    if ((head != 4 && head != 5) || tail != 4 || !allDigits(text, head) ||
        !allDigits(hyphen + 1, tail))
        return false;
    auto year = [](const char *d) { return (d[0] == '1' || (d[0] == '2' && d[1] == '0')); };
    // Five digits before the hyphen are never a year. With four, both halves must look like years
    // to be refused: 1234-5678 is still a telephone number because 5678 is not one.
    return head == 5 || !(year(text) && year(hyphen + 1));
}

// Whether a sequence without a say-as is a range of years: a year from 1000 to 2099, a hyphen and
// a later year, written whole or by its last two digits (1939-1945, 1990-95).
bool yearRange(const char *text, size_t length) {
    // The length is tested first, so that text[4] and the digits after it exist.
    if ((length != 9 && length != 7) || text[4] != '-' || !allDigits(text, 4) ||
        !allDigits(text + 5, length - 5))
        return false;
    auto year = [](const char *d) { return d[0] == '1' || (d[0] == '2' && d[1] == '0'); };
    auto value = [](const char *d, size_t n) {
        int v = 0;
        for (size_t i = 0; i < n; i++)
            v = v * 10 + (d[i] - '0');
        return v;
    };
    if (!year(text))
        return false;
    if (length == 9)
        return year(text + 5) && value(text + 5, 4) > value(text, 4);
    // The short form is compared with the last two digits of the first year: 1990-95 passes as 95
    // is above 90. An end written with a leading zero, as in 1998-02, is not taken for a range.
    return text[5] != '0' && value(text + 5, 2) > value(text + 2, 2);
}

// Whether a number written with blanks between its thousands is a European mobile telephone
// number: nine digits in groups of three led by 91, 92, 93 or 96, no group of zeros (912 345 678).
bool europeanMobile(const char *text, size_t length) {
    if (length != 11 || text[0] != '9' || !std::strchr("1236", text[1]))
        return false;
    // Positions 3 and 7 must hold a plain space and the others digits. This also refuses a null
    // character in second place, which strchr above would find in its string.
    for (size_t i = 0; i < length; i++)
        if (i % 4 == 3 ? text[i] != ' ' : !isDigit(text[i]))
            return false;
    return std::memcmp(text + 4, "000", 3) != 0 && std::memcmp(text + 8, "000", 3) != 0;
}

} // namespace

// Whether digits alone have the shape of a telephone number: eight or nine written together, or
// three groups of three divided by spaces, not starting with zero. Unlike europeanMobile, it does
// not look at the leading digits otherwise.
bool ptTelephoneDigits(const char *text, size_t length) {
    if (length == 0 || text[0] == '0')
        return false;
    if (length == 8 || length == 9)
        return allDigits(text, length);
    if (length != 11)
        return false;
    for (size_t i = 0; i < length; i++)
        if (i % 4 == 3 ? text[i] != ' ' : !isDigit(text[i]))
            return false;
    return true;
}

// Reads the numbers on both sides of the hyphen as bracketed cardinals joined by "a", which stands
// for the hyphen. A short end is read as written: 1990-95 ends in "noventa e cinco". Returns 0
// before adding anything if a side is empty.
int ptReadYearRange(ReadingList &list, const char *text, size_t length, int variant) {
    const char *hyphen = static_cast<const char *>(std::memchr(text, '-', length));
    if (!hyphen || hyphen == text || hyphen + 1 == text + length)
        return 0;
    const size_t head = static_cast<size_t>(hyphen - text), tail = length - head - 1;
    structural(list, "(");
    int count = ptReadCardinal(list, text, head, 0, variant);
    structural(list, ")");
    append(list, "a", hyphen, 1);
    newReadingPiece(list);
    structural(list, "(");
    count += 1 + ptReadCardinal(list, hyphen + 1, tail, 0, variant);
    structural(list, ")");
    return count;
}

// The cases are the Windows-1252 codes of ¼, ½ and ¾. The word counts as one although it is
// hyphenated, and module may be null, in which case no warning is given.
int ptReadFraction(const Reporter *module, ReadingList &list, const char *sign) {
    const char *word = nullptr;
    switch (static_cast<unsigned char>(*sign)) {
    case 0xBC:
        word = "um-quartos";
        break;
    case 0xBD:
        word = "um-meio";
        break;
    case 0xBE:
        word = "tr\352s-quartos";
        break;
    default:
        if (module)
            module->reportWarning("%s (%d): unknown fraction '%c'",
                                  "modules/portuguese/pt_lexique/pt_lexique_lire", FRACTION_LINE,
                                  *sign);
        return 0;
    }
    append(list, word, sign, 1);
    newReadingPiece(list);
    return 1;
}

// Reads an optional minus, digits, and then a decimal mark with digits or a fraction sign. Either
// side of the mark may be missing, so ",5" and "½" are read, the latter without "e". All checks
// come before the first append.
int ptReadDecimal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                  int variant) {
    const char *end = text + length;
    const char *p = text + (length > 0 && text[0] == '-' ? 1 : 0);
    const char *mark = p;
    while (mark < end && *mark != ',' && *mark != '.' && !isFraction(*mark))
        mark++;
    // Only digits before the mark and, after a comma or point, only digits.
    if (!allDigits(p, mark - p) ||
        (mark < end && !isFraction(*mark) && !allDigits(mark + 1, end - mark - 1)))
        return 0;
    // Refuses a text without any digit or fraction, such as a lone minus or a lone comma.
    if (mark == p && (mark == end || (!isFraction(*mark) && mark + 1 == end)))
        return 0;
    int count = 0;
    if (p > text) {
        append(list, "menos", text, 1);
        newReadingPiece(list);
        count++;
    }
    if (mark > p)
        count += ptReadCardinal(list, p, static_cast<size_t>(mark - p), 0, variant);
    if (mark == end)
        return count;
    if (!isFraction(*mark))
        return count + readAfterMark(list, mark > p, mark, end, variant);
    if (mark > p) {
        structural(list, "e");
        count++;
    }
    return count + ptReadFraction(module, list, mark);
}

// Reads a number whose whole part has points or spaces between its digits, as in 1.234,5.
// ptReadCardinal needs unbroken digits, so it gets a copy without separators, and the spans of its
// pieces are then moved back to the token. Here a point is only a separator; the decimal mark is
// the comma.
int ptReadReal(const Reporter *module, ReadingList &list, const char *text, size_t length,
               int variant) {
    const char *end = text + length;
    const char *p = text + (length > 0 && text[0] == '-' ? 1 : 0);
    const char *mark = p;
    while (mark < end && *mark != ',' && !isFraction(*mark))
        mark++;
    std::string digits;
    for (const char *c = p; c < mark; c++) {
        if (isDigit(*c))
            digits += *c;
        else if (*c != '.' && *c != ' ')
            return 0;
    }
    if (mark < end && *mark == ',' && !allDigits(mark + 1, end - mark - 1))
        return 0;
    if (digits.empty() && (mark == end || (*mark == ',' && mark + 1 == end)))
        return 0;
    int count = 0;
    if (p > text) {
        append(list, "menos", text, 1);
        newReadingPiece(list);
        count++;
    }
    // Marks where the pieces of the copy begin, so that a "menos" already added, which points at
    // the token, is not moved.
    const size_t first = getReadingCount(list);
    count += ptReadCardinal(list, digits.data(), digits.size(), 0, variant);
    // The words read from the copy stand for the token's characters, separators included.
    const char *position = p;
    for (size_t i = first; i < getReadingCount(list); i++) {
        auto *piece = const_cast<ReadingPiece *>(getReadingPiece(list, i));
        if (!piece->input)
            continue;
        // Each piece takes characters until it has as many digits as it had in the copy, so a
        // separator goes to the word after it: in 1.234 "mil" gets "1" and "duzentos" gets ".2".
        // This relies on ptReadCardinal covering every digit once and in order. No span may be
        // skipped, because digits is destroyed on return.
        const char *start = position;
        for (uint64_t k = piece->inputLength; k > 0 && position < mark; position++)
            if (isDigit(*position))
                k--;
        piece->input = start;
        piece->inputLength = static_cast<uint64_t>(position - start);
    }
    if (mark == end)
        return count;
    if (*mark == ',')
        return count + readAfterMark(list, !digits.empty(), mark, end, variant);
    structural(list, "e");
    return count + 1 + ptReadFraction(module, list, mark);
}

// Reads groups of digits divided by one class of separator, such as 10-20-30, each group in
// brackets. A comma within a group is its decimal mark, and fraction signs are allowed. Any other
// character gives 0 before anything is added.
int ptReadSequence(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const SayAsItem *sayAs) {
    struct Class {
        const char *separators;
        bool commaAllowed;
        const char *spoken; // with a comma in the token
        const char *plain;
    };
    // The order is a priority: the first class with a separator anywhere in the text wins,
    // wherever it stands. The comma therefore separates groups only in a text without hyphen,
    // point, colon or slash.
    static const Class CLASSES[] = {
        {"-", true, "h\355fen", "-"},
        {".", true, "ponto", "-"},
        {":", true, "dois-puntos", "-"},
        {"/", true, "barra", "-"},
        {",", false, "v\355rgula", "v\355rgula"},
        {" \t\240", false, ",", ","},
    };
    const char *end = text + length;
    if (length == 0)
        return 0;
    const Class *cls = nullptr;
    for (const Class &c : CLASSES) {
        for (const char *q = text; q < end && !cls; q++)
            if (std::strchr(c.separators, *q) && *q)
                cls = &c;
        if (cls)
            break;
    }
    auto isSeparator = [cls](char c) { return cls && c && std::strchr(cls->separators, c); };
    bool comma = false;
    for (const char *q = text; q < end; q++) {
        comma = comma || *q == ',';
        if (!isDigit(*q) && !isFraction(*q) && !isSeparator(*q) &&
            !(*q == ',' && cls && cls->commaAllowed))
            return 0;
    }
    // Tied to the position of the blanks in CLASSES; a class added before them must change this
    // index too.
    const bool blankClass = cls == &CLASSES[5];
    // With a comma in the token the separator is named by its word, else it is only a mark: 1-2
    // gives "-", but 1,5-2 gives "hífen".
    const char *word = cls ? (comma ? cls->spoken : cls->plain) : nullptr;
    const bool telephone = sayAs && sayAs->interpretAs == TELEPHONE;
    int count = 0;
    const char *p = text;
    while (p < end) {
        // Separators before a group are passed over without a word, so the second hyphen of 1--2
        // is silent.
        while (p < end && isSeparator(*p))
            p++;
        if (p == end)
            break;
        const char *group = p;
        while (p < end && !isSeparator(*p))
            p++;
        structural(list, "(");
        const char *s = group;
        int segment = 0;
        // Splits the group at its commas and fraction signs. s is the start of the digits not yet
        // read and segment the number of marks passed, which decides below how the remaining
        // digits are said.
        for (const char *c = group; c < p; c++) {
            if (*c != ',' && !isFraction(*c))
                continue;
            if (c > s)
                count += ptReadCardinal(list, s, static_cast<size_t>(c - s), 0, variant);
            if (*c == ',') {
                if (c > s)
                    structural(list, ",");
                append(list, "v\355rgula", c, 1);
                newReadingPiece(list);
                count++;
            } else {
                if (c > s) {
                    structural(list, "e");
                    count++;
                }
                count += ptReadFraction(module, list, c);
            }
            s = c + 1;
            segment++;
        }
        const size_t n = static_cast<size_t>(p - s);
        // Before any mark, a leading zero or a telephone number is said in digit groups; after one
        // mark the digits are decimals, in groups of three; everything else is a plain cardinal.
        // An empty rest falls through to ptReadCardinal, which adds nothing.
        if (n > 0 && segment == 0 && (*s == '0' || telephone))
            count += ptReadDigitGroups(list, s, n,
                                       n == 4 && *s == '0' ? 4
                                       : n % 2             ? 3
                                                           : 2,
                                       variant);
        else if (n > 0 && segment == 1)
            count += ptReadDigitGroups(list, s, n, 3, variant);
        else
            count += ptReadCardinal(list, s, n, 0, variant);
        structural(list, ")");
        if (p == end)
            break;
        // word cannot be null here: without a class there is no separator, so the group runs to
        // the end and the loop has been left. A named separator gets a pause before it, a mark of
        // one character is a pause itself.
        if (std::strlen(word) > 1)
            structural(list, ",");
        // A blank gives a pause that stands for no input; the other separators are covered by
        // their word.
        append(list, word, blankClass ? nullptr : p, blankClass ? 0 : 1);
        newReadingPiece(list);
        count++;
        p++;
    }
    return count;
}

int ptReadTelephone(ReadingList &list, const char *text, size_t length, int variant) {
    // Digits written together are said in the groups of the country's numbers: four and four,
    // nine digits five and four in Brazil (mobile numbers), three, three and three in Portugal.
    size_t groups[2] = {0, 0};
    // The entries are positions where a stronger break goes before the digit, 0 meaning none.
    // 34567890 breaks before index 4; 912345678 breaks before 3 and 6 in the European variant and
    // before 5 in the Brazilian one.
    if (allDigits(text, length) && length == 8)
        groups[0] = 4;
    else if (allDigits(text, length) && length == 9)
        groups[0] = variant == PT_EUROPEAN ? 3 : 5, groups[1] = variant == PT_EUROPEAN ? 6 : 0;
    int count = 0;
    for (size_t i = 0; i < length; i++) {
        if (text[i] == '-' || text[i] == ' ') {
            append(list, "-", text + i, 1);
            newReadingPiece(list);
            count++;
            continue;
        }
        if (!isDigit(text[i]))
            return count;
        if (i > 0 && (i == groups[0] || i == groups[1]))
            structural(list, "-");
        else if (i > 0 && text[i - 1] != '-' && text[i - 1] != ' ')
            structural(list, ",");
        // Brazilian usage says "meia", for half a dozen, when a 6 is spelled out in a telephone
        // number, so that it is not confused with "três".
        if (text[i] == '6' && variant != PT_EUROPEAN) {
            append(list, "meia", text + i, 1);
            newReadingPiece(list);
            count++;
        } else {
            count += ptReadCardinal(list, text + i, 1, 0, variant);
        }
    }
    return count;
}

// Reads a month number as its name, which covers the whole field with its leading zeros. Returns 0
// and adds nothing when the value is not from 1 to 12.
int ptReadMonth(ReadingList &list, const char *digits, size_t count) {
    static const char *const MONTHS[12] = {"janeiro",  "fevereiro", "mar\347o", "abril",
                                           "maio",     "junho",     "julho",    "agosto",
                                           "setembro", "outubro",   "novembro", "dezembro"};
    size_t z = 0;
    while (z < count && digits[z] == '0')
        z++;
    // At most three digits after the zeros go on to the conversion, which keeps the value small;
    // the range check below then refuses 13 to 999.
    if (z == count || count - z > 3 || !allDigits(digits + z, count - z))
        return 0;
    int month = 0;
    for (size_t i = z; i < count; i++)
        month = month * 10 + (digits[i] - '0');
    if (month < 1 || month > 12)
        return 0;
    append(list, MONTHS[month - 1], digits, count);
    newReadingPiece(list);
    return 1;
}

// Splits the text into one to three digit fields, gives them roles from the say-as format ("dmy"
// without one), and speaks day, month and year in that order however they were written. With the
// format "mdy", 03/15/1990 is still read as 15 de março de 1990.
int ptReadDate(const Reporter *, ReadingList &list, const char *text, size_t length, int variant,
               const SayAsItem *sayAs) {
    const char *format = sayAs && sayAs->format ? sayAs->format.get() : "dmy";
    const char *end = text + length;
    struct Field {
        const char *start;
        size_t length;
    } fields[3];
    int n = 0;
    const char *p = text;
    for (int i = 0; i < 3; i++) {
        if (i > 0) {
            while (p < end && isBlank(*p))
                p++;
            if (p == end)
                break;
        }
        const char *start = p;
        while (p < end && isDigit(*p))
            p++;
        if (p == start)
            return 0;
        fields[n++] = {start, static_cast<size_t>(p - start)};
        while (p < end && isBlank(*p))
            p++;
        if (p == end)
            break;
        if (i == 2)
            return 0;
        // One separator character is skipped, of any sort. Blanks alone also divide fields, and
        // then p already stands on the next digit.
        if (!isDigit(*p))
            p++;
    }
    if (p != end)
        return 0;
    // The role of each field from the format; a role named twice counts once.
    int day = -1, month = -1, year = -1;
    bool extra[3] = {false, false, false};
    const size_t formatLength = std::strlen(format);
    for (int i = 0; i < n; i++) {
        // A field beyond the end of the format gets a role that matches nothing. Such fields, and
        // those whose role was already taken, are kept as extra and read as plain numbers at the
        // end.
        const char role = static_cast<size_t>(i) < formatLength ? format[i] : 'x';
        int *slot = role == 'd' ? &day : role == 'm' ? &month : role == 'y' ? &year : nullptr;
        if (slot && *slot < 0)
            *slot = i;
        else
            extra[i] = true;
    }
    int count = 0;
    bool first = true;
    auto cardinal = [&](int i) {
        count += ptReadCardinal(list, fields[i].start, fields[i].length, 0, variant);
    };
    if (day >= 0) {
        cardinal(day);
        first = false;
    }
    for (int i : {month, year}) {
        if (i < 0)
            continue;
        // Month and year are put in brackets with "de" only when something was said before them,
        // so 05/1990 with the format "my" begins directly with "maio".
        const bool bracket = !first;
        if (bracket) {
            structural(list, "(");
            structural(list, "de");
            count++;
        }
        if (i == month) {
            if (!ptReadMonth(list, fields[i].start, fields[i].length)) {
                // The day may already be in the list. It is emptied, so that a caller that goes on
                // to another reading does not keep half a date.
                clearReadings(list);
                return 0;
            }
            count++;
        } else {
            cardinal(i);
        }
        if (bracket)
            structural(list, ")");
        first = false;
    }
    for (int i = 0; i < n; i++)
        if (extra[i])
            cardinal(i);
    return count;
}

// Reads a clock time, or a duration when the say-as format is a single letter. The text is first
// split into at most three fields, and every refusal of its form comes before the first word, so
// the caller can try another reading. The format letters give the unit words by position: 10:30 is
// "dez" with the hour word, then "e trinta" with the minute word.
int ptReadTime(const Reporter *module, ReadingList &list, const char *text, size_t length,
               int variant, const SayAsItem *sayAs) {
    const char *format = sayAs && sayAs->format && *sayAs->format ? sayAs->format.get() : "HMS";
    const bool duration = std::strlen(format) == 1;
    // Declared outside the condition below because text, length and format may point into it for
    // the rest of the function.
    DurationText rewritten;
    bool attach = false;
    if (duration && normaliseDuration(rewritten, text, length, format[0]) == 0) {
        text = rewritten.text.c_str();
        length = rewritten.text.size();
        format = rewritten.format;
        attach = true;
    }
    const char *end = text + length;
    struct Field {
        const char *start;
        size_t length;
        const char *separator; // null when the field ends the text
        int value;
        const char *unit;
    } fields[3];
    int n = 0;
    const char *p = text;
    const size_t formatLength = std::strlen(format);
    for (int i = 0; i < 3 && p < end; i++) {
        const char *start = p;
        if (duration && *p == '-')
            p++;
        const char *digits = p;
        while (p < end && isDigit(*p))
            p++;
        if (p == digits)
            return 0;
        // Decimals are only allowed in the last field of a duration, hence the check that they
        // reach the end of the text.
        if (duration && p < end && (*p == ',' || *p == '.')) {
            p++;
            while (p < end && isDigit(*p))
                p++;
            if (p != end)
                return 0;
        }
        Field &f = fields[n++];
        // The limit counts all characters of the field, sign and decimal mark included: 1,5 fits,
        // 1000 does not.
        f = {start, static_cast<size_t>(p - start), nullptr, 0, nullptr};
        // A longer field has no value the reading could use.
        if (f.length > 3)
            return 0;
        // Only a field of plain digits gets a value; one with a sign or decimals keeps 0.
        if (allDigits(start, p - start))
            for (const char *c = start; c < p; c++)
                f.value = f.value * 10 + (*c - '0');
        const char letter = static_cast<size_t>(i) < formatLength ? format[i] : 0;
        f.unit = letter == 'H'   ? "_h\363ra"
                 : letter == 'M' ? "_minuto"
                 : letter == 'S' ? "_segundo"
                 : letter == 'h' ? "h\363ra"
                 : letter == 'm' ? "minuto"
                 : letter == 's' ? "segundo"
                                 : nullptr;
        while (p < end && isBlank(*p))
            p++;
        if (p == end)
            break;
        f.separator = p++;
    }
    // After three fields and a separator, anything still left makes the text something other than
    // a time.
    if (n == 0 || p != end)
        return 0;

    int count = 0;
    // A duration field may have a sign or decimals, which ptReadDecimal accepts and ptReadCardinal
    // does not check for.
    auto readField = [&](const Field &f) {
        if (duration)
            count += ptReadDecimal(module, list, f.start, f.length, variant);
        else
            count += ptReadCardinal(list, f.start, f.length, 0, variant);
    };
    // The unit word stands for the separator after its field, as "h" in 10h30, and takes a plural
    // "s" unless the value is 1. Without a unit the separator is added silently to the piece
    // before it.
    auto unitWord = [&](const Field &f) {
        if (!f.unit) {
            if (f.separator)
                extendLast(list, f.separator, 1);
            return;
        }
        append(list, f.unit, f.separator, f.separator ? 1 : 0);
        if (f.value != 1)
            append(list, "s", nullptr, 0);
        newReadingPiece(list);
        count++;
    };
    const bool article = format[0] == 'h';
    if (article) {
        structural(list, "(");
        append(list, "la", nullptr, 0);
        if (fields[0].value != 1)
            append(list, "s", nullptr, 0);
        newReadingPiece(list);
        count++;
    }
    if (!duration && fields[0].value == 0) {
        append(list, "zero", fields[0].start, fields[0].length);
        newReadingPiece(list);
        count++;
    } else {
        readField(fields[0]);
    }
    if (article)
        structural(list, ")");
    unitWord(fields[0]);
    for (int i = 1; i < n; i++) {
        const Field &f = fields[i];
        // Zero minutes or seconds of a clock time are not spoken. In 10:00 the hour word covers
        // the colon, and extendLast adds "00" to it, so the whole token stays covered.
        if (f.value == 0 && !duration) {
            extendLast(list, f.start, f.length + (f.separator ? 1 : 0));
            continue;
        }
        // Puts "e" before the last spoken field only. 10:30:15 has it before the seconds and not
        // before the minutes; in 10:30:00 the seconds are silent, so the minutes get it.
        const bool bracket = f.unit && (i == 2 || n < 3 || fields[2].value == 0);
        if (bracket) {
            structural(list, "(");
            structural(list, "e");
            count++;
        }
        readField(f);
        if (bracket)
            structural(list, ")");
        unitWord(f);
    }
    // The pieces were read from the rewritten text, which ends with this function, and not from
    // the token; this must come before the return.
    if (attach)
        attachReadingInput(list);
    return count;
}

// Chooses the reading of the token held in list. The kinds are tested in a fixed order and the
// first one set decides alone, since each branch returns. kinds is also a result: it is replaced
// when the text was read as something else, or when a Roman numeral turns out to be plain letters.
// 0 means that nothing was read.
int ptReadNumbers(const Reporter *module, ReadingList &list, int32_t &kinds, const SayAsItem *sayAs,
                  int variant) {
    const char *text = list.inputCopy;
    const size_t length = static_cast<size_t>(list.inputLength);
    if (kinds == 0 || !text)
        return 0;
    const int say = sayAs ? sayAs->interpretAs : 0;
    auto warn = [&](const char *kind) {
        if (module)
            module->reportWarning("text \"%.*s\" (%s) is incompatible with \"%s\" value of the "
                                  "<say-as> 'interpret-as' attribute",
                                  static_cast<int>(length), text, kind,
                                  sayAs && sayAs->sayAs ? sayAs->sayAs.get() : "");
    };
    // A reading that replaces the kinds on success.
    auto as = [&kinds](int count, int32_t kind) {
        if (count)
            kinds = kind;
        return count;
    };
    // Converts the token to digits in a buffer and runs the reader on that. The pieces then refer
    // to the buffer, which is gone when the lambda returns, so attachReadingInput has to be called
    // inside it.
    auto roman = [&](auto reader) {
        std::vector<char> buffer(length + 32);
        if (readRoman(text, buffer.data()) == 0)
            return 0;
        int count = reader(buffer.data(), std::strlen(buffer.data()));
        if (count)
            attachReadingInput(list);
        return count;
    };
    int c = 0;
    if (kinds & TOKEN_TIME) {
        // A time token under another say-as is first tried as a sequence, then as loose runs. Only
        // if both fail is there a warning and the normal time reading.
        if (say != 0 && say != TIME) {
            if ((c = as(ptReadSequence(module, list, text, length, variant, sayAs),
                        TOKEN_NUMBER_SEQUENCE)) ||
                (c = as(ptReadDigits(list, text, length, variant, sayAs), TOKEN_ALPHANUM)))
                return c;
            warn("TIME");
        }
        return ptReadTime(module, list, text, length, variant, sayAs);
    }
    if (kinds & TOKEN_REAL_NUMBER) {
        if (say == TELEPHONE) {
            if ((c = as(ptReadSequence(module, list, text, length, variant, sayAs),
                        TOKEN_NUMBER_SEQUENCE)))
                return c;
            warn("REAL_NUMBER");
        }
        // Tried before ptReadReal, which accepts spaces between digits and would say 912 345 678
        // as a number of hundreds of millions.
        if (say == 0 && variant == PT_EUROPEAN && europeanMobile(text, length) &&
            (c = as(ptReadTelephone(list, text, length, variant), TOKEN_NUMBER_SEQUENCE)))
            return c;
        return ptReadReal(module, list, text, length, variant);
    }
    if (kinds & TOKEN_NUMBER_SEQUENCE) {
        if (say == DATE) {
            if ((c = ptReadDate(module, list, text, length, variant, sayAs)))
                return c;
            warn("NUMBER_SEQUENCE");
        } else if (say == TIME) {
            if ((c = as(ptReadTime(module, list, text, length, variant, sayAs), TOKEN_TIME)))
                return c;
            warn("NUMBER_SEQUENCE");
        }
        // Without a say-as the narrow shapes go first, because ptReadSequence accepts them all.
        // 15/03 is a date, 1939-1945 a range and 3456-7890 a telephone number; 1945-1939 fits none
        // of them, as the second year is not later and both halves look like years, and is read as
        // a sequence.
        if (say == 0 && slashDate(text, length) &&
            (c = ptReadDate(module, list, text, length, variant, nullptr)))
            return c;
        if (say == 0 && yearRange(text, length) &&
            (c = ptReadYearRange(list, text, length, variant)))
            return c;
        if (say == 0 && (telephoneShape(text, length) || ptTelephoneDigits(text, length)) &&
            (c = ptReadTelephone(list, text, length, variant)))
            return c;
        if ((c = ptReadSequence(module, list, text, length, variant, sayAs)))
            return c;
        return as(ptReadDigits(list, text, length, variant, sayAs), TOKEN_ALPHANUM);
    }
    if (kinds & TOKEN_ORDINAL)
        return ptReadOrdinal(list, text, length, variant);
    if (kinds & TOKEN_ROMAN_ORDINAL)
        return roman([&](const char *t, size_t n) { return ptReadOrdinal(list, t, n, variant); });
    if (kinds & TOKEN_ALPHANUM)
        return ptReadDigits(list, text, length, variant, sayAs);
    if (kinds & TOKEN_NUMBER) {
        if (say == DATE) {
            if ((c = ptReadDate(module, list, text, length, variant, sayAs)))
                return c;
            warn("NUMBER");
        } else if (say == TIME) {
            if ((c = as(ptReadTime(module, list, text, length, variant, sayAs), TOKEN_TIME)))
                return c;
            warn("NUMBER");
        } else if (say == ORDINAL) {
            if ((c = ptReadOrdinal(list, text, length, variant)))
                return c;
        }
        if ((c = ptReadInteger(list, text, length, variant, sayAs)))
            return c;
        // Reached when ptReadInteger refuses the text, as it does for anything but digits after an
        // optional sign.
        return as(ptReadDigits(list, text, length, variant, sayAs), TOKEN_ALPHANUM);
    }
    if (kinds & TOKEN_DECIMAL) {
        if (say == TIME) {
            if ((c = as(ptReadTime(module, list, text, length, variant, sayAs), TOKEN_TIME)))
                return c;
            warn("DECIMAL");
        }
        return ptReadDecimal(module, list, text, length, variant);
    }
    if (kinds & TOKEN_ROMAN) {
        // A Roman numeral is read as a number only when the say-as asks for a cardinal or an
        // ordinal, because the same letters may be an ordinary word or an abbreviation.
        if (say == CARDINAL)
            c = roman(
                [&](const char *t, size_t n) { return ptReadInteger(list, t, n, variant, sayAs); });
        else if (say == ORDINAL)
            c = roman([&](const char *t, size_t n) { return ptReadOrdinal(list, t, n, variant); });
        if (c)
            return c;
        // Otherwise the token is handed back as letters, upper or lower case by its first
        // character, with 0 to show that no words were added. The character goes through the
        // Windows-1252 table because uisupper is given a Unicode value.
        const uint32_t first =
            charToUnicode(&charsetTable[TESSIVANE_CP1252 - 1], static_cast<unsigned char>(text[0]));
        kinds = uisupper(first) ? TOKEN_UC : TOKEN_LC;
        return 0;
    }
    return 0;
}

} // namespace tessivane
