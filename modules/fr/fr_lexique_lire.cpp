/*
 * Turns written numbers into French words: the readers append pieces to a ReadingList, tying a
 * piece to the input bytes it speaks for. fr_readNumbers picks the readers from the token kind and
 * the say-as item, clears the list before trying another, and changes the kind when another sort
 * of reading wins. The compound readers (dates, times, measures, sequences) split the text and
 * pass the digits down to fr_readCardinal or fr_readDigitGroups, which meet in spell. Results
 * count the pieces written without brackets, 0 meaning the text is not of that sort.
 */
#include "modules/fr/fr_lexique_lire.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/fr/fr_units.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/roman.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

// Values 0 to 19 index this table directly. Entry 1 gives way to "une" in spellTens when
// FR_FEMININE is set, and entry 0 also reads each leading zero in fr_readDigitGroups. Texts are
// cp1252, 0xE9 being é.
const char *const CARDINAL_UNITS[20] = {"z\xE9ro", "1_",    "deux",     "trois",    "quatre",
                                        "cinq",    "six",   "sept",     "huit",     "neuf",
                                        "dix",     "onze",  "douze",    "treize",   "quatorze",
                                        "quinze",  "seize", "dix-sept", "dix-huit", "dix-neuf"};
// The ordinal of zero has no French word of its own; it is read as the ordinal "zéroième".
const char *const ORDINAL_UNITS[20] = {
    "z\xE9roi\xE8me", "uni\xE8me",   "deuxi\xE8me",     "troisi\xE8me",    "quatri\xE8me",
    "cinqui\xE8me",   "sixi\xE8me",  "septi\xE8me",     "huiti\xE8me",     "neuvi\xE8me",
    "dixi\xE8me",     "onzi\xE8me",  "douzi\xE8me",     "treizi\xE8me",    "quatorzi\xE8me",
    "quinzi\xE8me",   "seizi\xE8me", "dix-septi\xE8me", "dix-huiti\xE8me", "dix-neuvi\xE8me"};
// Indexed by dx in spellTens, not by the tens digit: 20 to 60 take 0 to 4, then 70, 80 and 90 of
// the regional counting take 5 to 7, and the ordinal of quatre-vingt comes last at 8.
const char *const ORDINAL_TENS[9] = {"vingti\xE8me",    "trenti\xE8me",   "quaranti\xE8me",
                                     "cinquanti\xE8me", "soixanti\xE8me", "septanti\xE8me",
                                     "huitanti\xE8me",  "nonanti\xE8me",  "quatre-vingti\xE8me"};
// Entry 0 is null so that the month number indexes the table; fr_readMonth refuses 0 first.
// December is cut into two literals because a hex escape takes in the hex digits that follow it,
// and the c and e of "cembre" would join the 0xE9.
const char *const MONTHS[13] = {nullptr,
                                "janvier",
                                "f\xE9vrier",
                                "mars",
                                "avril",
                                "mai",
                                "juin",
                                "juillet",
                                "ao\xFBt",
                                "septembre",
                                "octobre",
                                "novembre",
                                "d\xE9"
                                "cembre"};

// Compared with the result of codeOf, which is 0 when there is no say-as item, so none of these
// may be 0.
constexpr int SAY_AS_DATE = 1;
constexpr int SAY_AS_TIME = 2;
constexpr int SAY_AS_TELEPHONE = 3;
constexpr int SAY_AS_CARDINAL = 5;
constexpr int SAY_AS_ORDINAL = 6;

constexpr uint8_t QUARTER = 0xBC, HALF = 0xBD, THREE_QUARTERS = 0xBE;

using numread::allDigits;
using numread::isBlank;
using numread::isDigit;
using numread::isFraction;

int codeOf(const SayAsItem *s) {
    return s ? s->interpretAs : 0;
}
bool textIs(const OwnedString &s, const char *value) {
    return s.get() && std::strcmp(s.get(), value) == 0;
}

// Appends text (or only an input span when text is null) to the current piece.
void add(ReadingList &list, const char *text, const char *input = nullptr, size_t length = 0) {
    // Null text is allowed and gives a span without sound: spell uses it to tie leading zeros to
    // the piece. Without input the length is dropped.
    appendReading(list, text, text ? std::strlen(text) : 0, input, input ? length : 0);
}
// A word of its own.
void word(ReadingList &list, const char *text, const char *input = nullptr, size_t length = 0) {
    newReadingPiece(list);
    add(list, text, input, length);
}
// The words written since a count of pieces, brackets left out.
int wordsSince(const ReadingList &list, size_t before) {
    int n = 0;
    for (size_t i = before; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        // Only the two brackets are left out: a piece with "," or ";" counts, and so does one
        // without output.
        if (!p->output || (std::strcmp(p->output, "(") != 0 && std::strcmp(p->output, ")") != 0))
            n++;
    }
    return n;
}
size_t zerosAt(const char *d, size_t n) {
    size_t z = 0;
    while (z < n && d[z] == '0')
        z++;
    return z;
}
void warnIncompatible(const Reporter *r, const char *text, size_t n, const char *kind,
                      const SayAsItem *s) {
    if (r)
        r->reportWarning("text \"%.*s\" (%s) is incompatible with \"%s\" value of the <say-as> "
                         "'interpret-as' attribute",
                         static_cast<int>(n), text, kind,
                         s && s->sayAs.get() ? s->sayAs.get() : "");
}

// The last one or two digits of a cardinal.
void spellTens(ReadingList &list, const char *d, size_t n, int variant, int flags) {
    // Takes one or two digits. Up to 19 the word comes straight from a table; above that a tens
    // word is joined to a unit word inside one piece: 21 gives "vingt", "-", "et-" and the unit.
    // FR_ORDINAL changes only the last part, so the ordinal of 21 is vingt-et-unième, and it
    // outranks FR_FEMININE.
    const bool ordinal = flags & FR_ORDINAL;
    int v = n == 1 ? d[0] - '0' : (d[0] - '0') * 10 + (d[1] - '0');
    // A final one agreeing with a feminine noun.
    const char *one = flags & FR_FEMININE ? "une" : CARDINAL_UNITS[1];
    if (v <= 19) {
        add(list, ordinal ? ORDINAL_UNITS[v] : v == 1 ? one : CARDINAL_UNITS[v], d, n);
        return;
    }
    const bool belgian = variant == FR_VARIANT_BELGIUM || variant == FR_VARIANT_SWITZERLAND;
    const char *tens = nullptr;
    int r = v % 10, t = v / 10, dx = t - 2;
    switch (t) {
    case 2:
        tens = "vingt";
        break;
    case 3:
        tens = "trente";
        break;
    case 4:
        tens = "quarante";
        break;
    case 5:
        tens = "cinquante";
        break;
    case 6:
        tens = "soixante";
        break;
    case 7:
        if (belgian) {
            tens = "septante";
        } else {
            // Seventy is counted on from sixty, leaving r from 10 to 19: 75 is soixante and
            // quinze. 71 takes its "et" here, as r is then 11 and the test for 1 below does not
            // see it.
            tens = v == 71 ? "soixante-et" : "soixante";
            r = v - 60;
        }
        dx = 5;
        break;
    case 8:
        if (variant == FR_VARIANT_SWITZERLAND) {
            tens = "octante";
            dx = 6;
        } else {
            // The plural s stands only on a bare 80. FR_NO_VINGTS removes it where "mille" or
            // "cent" follows: 80000 is quatre-vingt mille, but 80000000 keeps quatre-vingts before
            // millions.
            tens = v == 80 && !(flags & FR_NO_VINGTS) ? "quatre-vingts" : "quatre-vingt";
            dx = 8;
        }
        break;
    default:
        if (belgian) {
            tens = "nonante";
        } else {
            tens = "quatre-vingt";
            r = v - 80;
        }
        dx = 7;
        break;
    }
    if (r == 0) {
        add(list, ordinal ? ORDINAL_TENS[dx] : tens, d, 2);
        return;
    }
    add(list, tens, d, 1);
    add(list, "-");
    // "et" joins a unit of 1 except after quatre-vingt, whose dx is 8: 31 has it, 81 does not. The
    // Swiss 81, with dx 6, does.
    if (r == 1 && dx != 8)
        add(list, "et-");
    add(list, ordinal ? ORDINAL_UNITS[r] : r == 1 ? one : CARDINAL_UNITS[r], d + 1, 1);
}

void spell(const Reporter *rep, ReadingList &list, const char *d, size_t n, int variant, int flags);

// One of the large groups (size 12, 9 or 6) or the thousands; true when the number ends there.
bool spellGroup(const Reporter *rep, ReadingList &list, const char *&d, size_t &n, int variant,
                int &flags, size_t size, const char *singular, const char *plural,
                const char *ordinalWord) {
    // Needs n above size. The m digits in front are spelled as a number of their own, then the
    // group word, and d, n and flags are moved on to what is left. 2500000 with size 6 writes
    // "deux" and "millions" and leaves 500000; the next call, with size 3, writes "cinq cent" and
    // "mille" and ends the number.
    const bool ordinal = flags & FR_ORDINAL;
    const bool thousands = size == 3;
    size_t m = n - size;
    bool many = true;
    // A lone 1 gets no word before mille (1000 is "mille"), nor before a larger group in an
    // ordinal (millionième); its digit is still tied to the piece. In a cardinal million it is
    // spoken.
    if (m == 1 && d[0] == '1' && (ordinal || thousands)) {
        add(list, nullptr, d, 1);
        many = false;
    } else {
        bool one = m == 1 && d[0] == '1';
        spell(rep, list, d, m, variant, thousands ? FR_NO_VINGTS | FR_NO_CENTS : 0);
        many = !one;
        newReadingPiece(list);
    }
    size_t z = zerosAt(d + m, size);
    const bool allZero = z >= size;
    const char *group = allZero && ordinal ? ordinalWord : many && !thousands ? plural : singular;
    // Zeros after the group belong to the group word's span: in 2000005 "millions" covers the five
    // zeros and only 5 is left.
    add(list, group, d + m, z);
    // What follows a group is no year. Without this, 2001905 read with FR_YEAR would leave 1905
    // and speak it as "dix-neuf cent cinq".
    flags &= ~FR_YEAR;
    if (allZero)
        return true;
    const char *rest = d + m + z;
    size_t left = size - z;
    // An ordinal whose rest is a bare 1 ends in "et unième", as in mille et unième for 1001,
    // without the comma used for other rests.
    if (left == 1 && ordinal && rest[0] == '1') {
        word(list, "et");
        word(list, ORDINAL_UNITS[1], rest, 1);
        return true;
    }
    word(list, ",");
    newReadingPiece(list);
    d = rest;
    n = left;
    return false;
}

void spell(const Reporter *rep, ReadingList &list, const char *d, size_t n, int variant,
           int flags) {
    // Leading zeros are not spoken but keep their span, and the last digit is kept whatever it is,
    // so 000 still reads zéro.
    size_t lead = 0;
    while (lead + 1 < n && d[lead] == '0')
        lead++;
    if (lead) {
        add(list, nullptr, d, lead);
        d += lead;
        n -= lead;
    }
    // Longer numbers are read digit by digit. The call comes back to spell with one digit at a
    // time, so it does not recurse again; the flags are not passed on.
    if (n > FR_CARDINAL_DIGITS) {
        fr_readDigitGroups(rep, list, d, n, variant, 1);
        return;
    }
    // Largest first: each pass strips its group and shortens n for the next, so another order
    // would hand a smaller group too many digits.
    static const struct {
        size_t size;
        const char *singular, *plural, *ordinal;
    } groups[] = {{12, "billion", "billions", "billioni\xE8me"},
                  {9, "milliard", "milliards", "milliardi\xE8me"},
                  {6, "million", "millions", "millioni\xE8me"}};
    for (const auto &g : groups)
        if (n > g.size &&
            spellGroup(rep, list, d, n, variant, flags, g.size, g.singular, g.plural, g.ordinal))
            return;
    if (n > 3) {
        // A year from 1100 to 1999 skips "mille" and falls to the hundreds below: 1905 leaves m at
        // 2 and reads "dix-neuf", "cent", "cinq". 1066 has a 0 in second place and is read with
        // "mille", as is 2024.
        bool yearHundreds = (flags & FR_YEAR) && n == 4 && d[0] == '1' && d[1] != '0';
        if (!yearHundreds &&
            spellGroup(rep, list, d, n, variant, flags, 3, "mille", "mille", "milli\xE8me"))
            return;
    }
    if (n >= 3) {
        // Three digits, or a year's four read as hundreds ("dix-neuf cent").
        size_t m = n - 2;
        bool many = true;
        if (m == 1 && d[0] == '1') {
            add(list, nullptr, d, 1);
            many = false;
        } else {
            spell(rep, list, d, m, variant, FR_NO_VINGTS | FR_NO_CENTS);
            newReadingPiece(list);
        }
        const char *rest = d + m;
        if (rest[0] == '0' && rest[1] == '0') {
            // A round hundred takes its s only with a number before it and nothing after: 200 is
            // "cents", 100 and 205 "cent". Before "mille" FR_NO_CENTS removes it, and an ordinal
            // uses "centième" instead.
            const char *w = (flags & FR_ORDINAL)             ? "centi\xE8me"
                            : !many || (flags & FR_NO_CENTS) ? "cent"
                                                             : "cents";
            add(list, w, rest, 2);
            return;
        }
        // A zero in the tens goes to the span of "cent", so 205 leaves one digit for spellTens and
        // 250 leaves two.
        size_t z = rest[0] == '0' ? 1 : 0;
        add(list, "cent", rest, z);
        newReadingPiece(list);
        d = rest + z;
        n = 2 - z;
    }
    spellTens(list, d, n, variant, flags);
}

// One digit or more, and nothing else.
bool digitsOnly(const char *t, size_t n) {
    return n > 0 && allDigits(t, n);
}

// Sizes follow the count: 10 digits go by twos, 5 by threes and then a rest of two. A four-digit
// code opening with 0 stays whole, so 0123 reads "zéro", "cent vingt-trois".
size_t groupSizeFor(const char *d, size_t n) {
    if (n == 4 && d[0] == '0')
        return 4;
    return n % 2 ? 3 : 2;
}

// The digits, separators and fraction of a group of a number sequence or a decimal: digits
// before the first mark by the cardinal (or by groups), after it in groups of 3, after a second
// by the cardinal.
void readMarkedNumber(const Reporter *rep, ReadingList &list, const char *t, size_t n, int variant,
                      bool groupsFirst, bool pointIsMark) {
    // marks counts the commas, points and fractions passed and chooses the reader for the next
    // digits. "12,345" without groupsFirst reads 12 as a cardinal, then "virgule", then 345 as one
    // group of three; digits after a second mark go back to the cardinal.
    size_t i = 0;
    int marks = 0;
    bool digitsBefore = false;
    while (i < n) {
        size_t j = i;
        while (j < n && isDigit(t[j]))
            j++;
        if (j > i) {
            newReadingPiece(list);
            if (marks == 0 && groupsFirst)
                fr_readDigitGroups(rep, list, t + i, j - i, variant, groupSizeFor(t + i, j - i));
            else if (marks == 1)
                fr_readDigitGroups(rep, list, t + i, j - i, variant, 3);
            else
                fr_readCardinal(rep, list, t + i, j - i, variant, 0);
            digitsBefore = true;
        }
        if (j >= n)
            break;
        char c = t[j];
        if (isFraction(c)) {
            if (digitsBefore)
                word(list, "et");
            newReadingPiece(list);
            fr_readFraction(rep, list, t + j, variant);
        } else {
            if (digitsBefore)
                word(list, ",");
            word(list, c == '.' && pointIsMark ? "point" : "virgule", t + j, 1);
        }
        marks++;
        digitsBefore = true;
        i = j + 1;
    }
}

} // namespace

int fr_readCardinal(const Reporter *reporter, ReadingList &list, const char *digits, size_t n,
                    int variant, int flags) {
    // Refused text leaves the list as it was. The first word joins the current piece, so callers
    // open one before when the number must stand apart.
    if (!digits || n == 0 || !digitsOnly(digits, n))
        return 0;
    size_t before = getReadingCount(list);
    spell(reporter, list, digits, n, variant, flags);
    return wordsSince(list, before);
}

int fr_readOrdinal(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                   int variant) {
    // Splits the text into m leading digits and a suffix, which may be empty: fr_readNumbers
    // passes bare digits for Roman numerals. Without a digit nothing is written.
    size_t m = 0;
    while (m < n && isDigit(text[m]))
        m++;
    if (m == 0)
        return 0;
    size_t z = zerosAt(text, m);
    // "2nd", "2nde": second, seconde.
    if (m == 1 && text[0] == '2' && n - m >= 2 && text[1] == 'n' && text[2] == 'd') {
        add(list, n - m == 3 ? "seconde" : "second", text, n);
        return 1;
    }
    // A plural suffix: "1ers", "1res", "2es", "3\xE8mes".
    const bool plural = n - m >= 2 && text[n - 1] == 's';
    // end leaves out a plural s, so the gender shows in the letter before it: "1re" and "1res" end
    // in e and are feminine, "1er" and "1ers" are not. "1e" has a single suffix byte and reads
    // "premier".
    const size_t end = n - plural;
    if (z == m - 1 && text[m - 1] == '1') {
        bool feminine = end - m > 1 && text[end - 1] == 'e';
        add(list,
            feminine ? (plural ? "premi\xE8res" : "premi\xE8re")
                     : (plural ? "premiers" : "premier"),
            text, n);
        return 1;
    }
    int count = fr_readCardinal(reporter, list, text, m, variant, FR_ORDINAL);
    // The suffix has no word of its own; a plural adds its s to the last word, so "2es" becomes
    // deuxièmes.
    if (n > m)
        add(list, plural ? "s" : nullptr, text + m, n - m);
    return count;
}

int fr_readInteger(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                   int variant, const SayAsItem *sayAs) {
    bool minus = n > 0 && text[0] == '-';
    const char *d = text + (minus ? 1 : 0);
    size_t nd = n - (minus ? 1 : 0);
    if (!digitsOnly(d, nd))
        return 0;
    size_t before = getReadingCount(list);
    const int code = codeOf(sayAs);
    word(list, "(");
    if (minus)
        word(list, code == SAY_AS_TELEPHONE ? "-" : "moins", text, 1);
    newReadingPiece(list);
    // A leading zero or a telephone say-as sends the digits to groups instead of the cardinal:
    // 0612 is read as one group of four, 0612345678 in pairs. A lone 0 goes that way too and still
    // reads zéro.
    if (d[0] != '0' && code != SAY_AS_TELEPHONE) {
        const bool currency = sayAs && textIs(sayAs->sayAs, "currency");
        if (currency && textIs(sayAs->format, "dala")) {
            // An amount in dala is spoken as a fifth of its number: 25 gives "cinq", "dala". Ten
            // digits at most keep the sum far inside 64 bits, and the value must then fit in 32
            // bits, else it is read as a plain cardinal with a warning.
            uint64_t value = 0;
            bool fits = nd <= 10;
            for (size_t i = 0; fits && i < nd; i++)
                value = value * 10 + static_cast<uint64_t>(d[i] - '0');
            fits = fits && value <= UINT32_MAX;
            if (fits) {
                std::string quotient = std::to_string(value / 5);
                fr_readCardinal(reporter, list, quotient.data(), quotient.size(), variant, 0);
                word(list, "dala");
                // The spans just written point into quotient, which ends with this block, so they
                // must be replaced by the list's own input first.
                attachReadingInput(list);
            } else {
                if (reporter)
                    reporter->reportWarning(
                        "text \"%.*s\" is incompatible with \"%s\" format of the <say-as> "
                        "'format' attribute for 'interpret-as' \"%s\"",
                        static_cast<int>(n), text, sayAs->format.get(), sayAs->sayAs.get());
                fr_readCardinal(reporter, list, d, nd, variant, 0);
            }
        } else {
            fr_readCardinal(reporter, list, d, nd, variant, 0);
            if (currency && (textIs(sayAs->format, "XOF") || textIs(sayAs->format, "CFA")))
                word(list, "francs");
        }
    } else {
        fr_readDigitGroups(reporter, list, d, nd, variant, groupSizeFor(d, nd));
    }
    word(list, ")");
    return wordsSince(list, before);
}

int fr_readRealNumber(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                      int variant) {
    bool minus = n > 0 && text[0] == '-';
    size_t i = minus ? 1 : 0;
    // copy holds the digits alone, points and blanks dropped, and at[k] the place in text of digit
    // k: "1 500,5" gives "1500" with places 0, 2, 3, 4. Any other character before the comma or
    // fraction sign refuses the text.
    std::string copy;
    std::vector<size_t> at; // the place in text of each copied digit
    for (; i < n && text[i] != ',' && !isFraction(text[i]); i++) {
        if (isDigit(text[i])) {
            copy += text[i];
            at.push_back(i);
        } else if (text[i] != '.' && !isBlank(text[i])) {
            return 0;
        }
    }
    if (i < n) {
        bool fraction = isFraction(text[i]);
        // A fraction sign must be the last byte; a comma must have digits after it and nothing
        // else. The refusals all stand before the first word, so a 0 leaves the list as it was.
        if (fraction ? i + 1 != n : !digitsOnly(text + i + 1, n - i - 1))
            return 0;
    }
    if (copy.empty() && i >= n)
        return 0;
    size_t before = getReadingCount(list);
    word(list, "(");
    if (minus)
        word(list, "moins", text, 1);
    if (!copy.empty()) {
        newReadingPiece(list);
        size_t first = getReadingCount(list);
        fr_readCardinal(reporter, list, copy.data(), copy.size(), variant, 0);
        // The words' spans move from the copy back to the text, over the separators.
        for (size_t k = first; k < getReadingCount(list); k++) {
            auto *p = static_cast<ReadingPiece *>(list.pieces.items[k]);
            if (!p->input)
                continue;
            // a and e are the span's ends in copy, turned into places in text. For "1 000" the
            // single piece "mille" covers 0 to 4 of copy and comes out as 0 to 5, blank included.
            // An empty span stays empty, and a place past the last digit falls to i. copy is a
            // local, so no span may go on pointing into it after the return.
            size_t a = static_cast<size_t>(p->input - copy.data());
            size_t e = a + p->inputLength;
            size_t start = a < at.size() ? at[a] : i;
            size_t end = e == a ? start : e <= at.size() ? at[e - 1] + 1 : i;
            p->input = text + start;
            p->inputLength = end - start;
        }
    }
    if (i < n) {
        if (isFraction(text[i])) {
            if (!copy.empty())
                word(list, "et");
            newReadingPiece(list);
            fr_readFraction(reporter, list, text + i, variant);
        } else {
            if (!copy.empty())
                word(list, ",");
            word(list, "virgule", text + i, 1);
            if (i + 1 < n) {
                newReadingPiece(list);
                fr_readDigitGroups(reporter, list, text + i + 1, n - i - 1, variant, 3);
            }
        }
    }
    word(list, ")");
    return wordsSince(list, before);
}

int fr_readDecimal(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                   int variant) {
    bool minus = n > 0 && text[0] == '-';
    size_t i = minus ? 1 : 0;
    // No thousands' separators here, and a point may be the decimal mark: "3.14" reads "trois",
    // "point", "quatorze". Decimals go in groups of three from the left, with each zero at a
    // group's head spoken, so "3,05" ends in "zéro", "cinq".
    size_t j = i;
    while (j < n && isDigit(text[j]))
        j++;
    if (j < n) {
        char c = text[j];
        if (isFraction(c) ? j + 1 != n
                          : (c != ',' && c != '.') || !digitsOnly(text + j + 1, n - j - 1))
            return 0;
    } else if (j == i) {
        return 0;
    }
    size_t before = getReadingCount(list);
    word(list, "(");
    if (minus)
        word(list, "moins", text, 1);
    if (j > i) {
        newReadingPiece(list);
        fr_readCardinal(reporter, list, text + i, j - i, variant, 0);
    }
    if (j < n) {
        if (isFraction(text[j])) {
            if (j > i)
                word(list, "et");
            newReadingPiece(list);
            fr_readFraction(reporter, list, text + j, variant);
        } else {
            if (j > i)
                word(list, ",");
            word(list, text[j] == ',' ? "virgule" : "point", text + j, 1);
            newReadingPiece(list);
            fr_readDigitGroups(reporter, list, text + j + 1, n - j - 1, variant, 3);
        }
    }
    word(list, ")");
    return wordsSince(list, before);
}

int fr_readFraction(const Reporter *reporter, ReadingList &list, const char *byte, int) {
    const char *w = nullptr;
    // The word joins the current piece. The cast matters where char is signed, since these bytes
    // would be negative and match no case.
    switch (static_cast<uint8_t>(*byte)) {
    case QUARTER:
        w = "quart";
        break;
    case HALF:
        w = "demi";
        break;
    case THREE_QUARTERS:
        w = "trois-quarts";
        break;
    default:
        if (reporter)
            reporter->reportWarning("%s (%d): unknown fraction '%c'", "fr_lexique_lire", __LINE__,
                                    *byte);
        return 0;
    }
    add(list, w, byte, 1);
    return 1;
}

int fr_readDigitGroups(const Reporter *reporter, ReadingList &list, const char *digits, size_t n,
                       int variant, size_t group) {
    // A group of 0 would never advance the loop below.
    if (!digitsOnly(digits, n) || group == 0)
        return 0;
    size_t before = getReadingCount(list);
    // Groups are cut from the left and the last may be shorter: 12345 by threes is 123 and 45,
    // with ";" between. Zeros at the head of a group are spoken singly and spell gets the rest, so
    // 007 reads "zéro", "zéro", "sept" and 000 does not reach spell.
    for (size_t at = 0; at < n; at += group) {
        size_t g = std::min(group, n - at);
        const char *d = digits + at;
        if (at > 0) {
            word(list, ";");
            newReadingPiece(list);
        }
        size_t z = zerosAt(d, g);
        for (size_t k = 0; k < z; k++) {
            if (k > 0)
                newReadingPiece(list);
            add(list, CARDINAL_UNITS[0], d + k, 1);
        }
        if (z < g) {
            if (z > 0)
                newReadingPiece(list);
            spell(reporter, list, d + z, g - z, variant, 0);
        }
    }
    return wordsSince(list, before);
}

int fr_readDigitString(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                       int variant, const SayAsItem *sayAs) {
    struct Run {
        size_t start, length;
        bool digits;
    };
    // Runs alternate between digits and other characters: "A320" gives "A" and "320". Three runs
    // or more are each put in brackets; two are only parted by ",".
    std::vector<Run> runs;
    bool anyDigit = false;
    for (size_t i = 0; i < n;) {
        bool d = isDigit(text[i]);
        size_t j = i;
        while (j < n && isDigit(text[j]) == d)
            j++;
        runs.push_back({i, j - i, d});
        anyDigit = anyDigit || d;
        i = j;
    }
    if (!anyDigit)
        return 0;
    size_t before = getReadingCount(list);
    const bool framed = runs.size() > 2;
    for (size_t k = 0; k < runs.size(); k++) {
        const Run &r = runs[k];
        const char *t = text + r.start;
        if (k > 0)
            word(list, ",");
        if (framed)
            word(list, "(");
        newReadingPiece(list);
        if (!r.digits) {
            appendReading(list, t, r.length, t, r.length);
        } else {
            // Odd lengths go by threes and even ones by twos, but four digits make one number:
            // 1234 is read with "mille", unless it is a telephone number without a leading 0,
            // which reads 12 and 34.
            size_t g = r.length % 2 ? 3 : 2;
            if (r.length == 4 && !(codeOf(sayAs) == SAY_AS_TELEPHONE && t[0] != '0'))
                g = 4;
            fr_readDigitGroups(reporter, list, t, r.length, variant, g);
        }
        if (framed)
            word(list, ")");
    }
    return wordsSince(list, before);
}

namespace {

struct Field {
    const char *text = nullptr;
    size_t length = 0;
    const char *separator = nullptr; // the character after it, or null
};

// Up to three fields of digits (or, with decimals, an optional minus, digits and a decimal part
// that ends the text), blanks around them and one separator after each. False when the text
// does not split so.
bool splitFields(const char *t, size_t n, bool decimals, std::vector<Field> &fields) {
    // "14h30" splits into 14 with separator h and 30 without one. A blank alone may also part two
    // fields, the separator then staying null.
    size_t i = 0;
    while (i < n) {
        if (fields.size() == 3)
            return false;
        if (!fields.empty())
            while (i < n && isBlank(t[i]))
                i++;
        Field f;
        f.text = t + i;
        size_t j = i;
        if (decimals && j < n && t[j] == '-')
            j++;
        size_t digitsStart = j;
        while (j < n && isDigit(t[j]))
            j++;
        if (j == digitsStart)
            return false;
        if (decimals && j < n && (t[j] == ',' || t[j] == '.' || isFraction(t[j]))) {
            size_t k = j + 1;
            if (!isFraction(t[j]))
                while (k < n && isDigit(t[k]))
                    k++;
            // A decimal part is allowed only when it runs to the end: it joins the field's length
            // and closes the list, so "1,5" is one field.
            if (k == n) {
                f.length = n - i;
                fields.push_back(f);
                return true;
            }
            if (!isFraction(t[j]) && k > j + 1)
                return false; // a decimal field that does not end the text
        }
        f.length = j - i;
        while (j < n && isBlank(t[j]))
            j++;
        if (j < n && !isDigit(t[j])) {
            f.separator = t + j;
            j++;
        }
        fields.push_back(f);
        i = j;
    }
    return !fields.empty();
}

bool isZeroField(const Field &f) {
    for (size_t i = 0; i < f.length; i++)
        if (isDigit(f.text[i]) && f.text[i] != '0')
            return false;
    return true;
}

} // namespace

int fr_readMonth(const Reporter *, ReadingList &list, const char *digits, size_t n) {
    size_t z = zerosAt(digits, n);
    // At most three digits after the zeros keep v small; the range 1 to 12 is then checked, so 07
    // gives "juillet" and 13 gives 0.
    if (n - z == 0 || n - z > 3 || !digitsOnly(digits, n))
        return 0;
    int v = 0;
    for (size_t i = z; i < n; i++)
        v = v * 10 + (digits[i] - '0');
    if (v < 1 || v > 12)
        return 0;
    add(list, MONTHS[v], digits, n);
    return 1;
}

namespace {

int readDateIn(const Reporter *reporter, ReadingList &list, const char *text, size_t n, int variant,
               const char *format);

// A written date without markup: day, month and year of the French order (14/07/2024,
// 14.07.2024, 14-07-2024) or of the international one (2024-07-14), the day from 1 to 31, the
// month from 1 to 12, the year of two or four digits (four after points and in the
// international order). 0 when the text is no such date.
int readWrittenDate(const Reporter *reporter, ReadingList &list, const char *t, size_t n,
                    int variant) {
    size_t at[3] = {}, length[3] = {};
    size_t k = 0, i = 0;
    char separator = 0;
    while (k < 3) {
        size_t j = i;
        while (j < n && isDigit(t[j]))
            j++;
        if (j == i)
            return 0;
        at[k] = i;
        length[k++] = j - i;
        if (j == n)
            break;
        if (separator ? t[j] != separator : !std::strchr("/.-", t[j]))
            return 0;
        separator = t[j];
        i = j + 1;
    }
    if (k != 3 || at[2] + length[2] != n)
        return 0;
    auto value = [&](int f) {
        int v = 0;
        for (size_t d = 0; d < length[f]; d++)
            v = v * 10 + (t[at[f] + d] - '0');
        return v;
    };
    const bool international = separator == '-' && length[0] == 4;
    const int day = international ? 2 : 0, year = international ? 0 : 2;
    // The lengths are tested before the values, so value never adds up more than two digits.
    // Two-digit years pass after "/" or "-" but not after a point: 14.07.24 is left to the other
    // readers.
    if (length[day] > 2 || length[1] > 2 || value(day) < 1 || value(day) > 31 || value(1) < 1 ||
        value(1) > 12 || (length[year] != 4 && (length[year] != 2 || separator == '.')))
        return 0;
    int r = readDateIn(reporter, list, t, n, variant, international ? "ymd" : "dmy");
    // The day is said first and written last: its word stands for the whole date.
    if (r && international)
        attachReadingInput(list);
    return r;
}

// A written fraction, numerator below a denominator from 2 to 10: "1/2" un demi, "2/3" deux
// tiers, "3/4" trois quarts, "1/5" un cinqui\xE8me. 0 for other texts.
int readWrittenFraction(const Reporter *reporter, ReadingList &list, const char *t, size_t n,
                        int variant) {
    const char *slash = static_cast<const char *>(std::memchr(t, '/', n));
    if (!slash || slash == t || !digitsOnly(t, static_cast<size_t>(slash - t)))
        return 0;
    const size_t a = static_cast<size_t>(slash - t), b = n - a - 1;
    if (b == 0 || b > 2 || !digitsOnly(slash + 1, b) || a > 2 || t[0] == '0' || slash[1] == '0')
        return 0;
    const int numerator = a == 1 ? t[0] - '0' : (t[0] - '0') * 10 + (t[1] - '0');
    const int denominator = b == 1 ? slash[1] - '0' : (slash[1] - '0') * 10 + (slash[2] - '0');
    if (denominator < 2 || denominator > 10 || numerator >= denominator)
        return 0;
    const bool plural = numerator > 1;
    static const char *const names[11][2] = {{nullptr, nullptr},
                                             {nullptr, nullptr},
                                             {"demi", "demis"},
                                             {"tiers", "tiers"},
                                             {"quart", "quarts"},
                                             {"cinqui\xE8me", "cinqui\xE8mes"},
                                             {"sixi\xE8me", "sixi\xE8mes"},
                                             {"septi\xE8me", "septi\xE8mes"},
                                             {"huiti\xE8me", "huiti\xE8mes"},
                                             {"neuvi\xE8me", "neuvi\xE8mes"},
                                             {"dixi\xE8me", "dixi\xE8mes"}};
    size_t before = getReadingCount(list);
    word(list, "(");
    newReadingPiece(list);
    fr_readCardinal(reporter, list, t, a, variant, 0);
    word(list, names[denominator][plural], slash, b + 1);
    word(list, ")");
    return wordsSince(list, before);
}

// A range or a score, two numbers joined by a hyphen: "10-12" dix \xE0 douze, "3-1" trois \xE0
// un. A number with a leading zero (a code, a telephone number) is left to the sequence
// reader. 0 for other texts.
int readWrittenRange(const Reporter *reporter, ReadingList &list, const char *t, size_t n,
                     int variant) {
    const char *dash = static_cast<const char *>(std::memchr(t, '-', n));
    if (!dash)
        return 0;
    // Splits at the first hyphen, so a second one fails the digit test and 1-2-3 goes on to the
    // sequence reader; "-5", with nothing before the hyphen, is refused too. Four digits a side
    // let 2019-2020 through, and a 0 may stand alone, as in 3-0.
    const size_t a = static_cast<size_t>(dash - t), b = n - a - 1;
    if (a == 0 || b == 0 || a > 4 || b > 4 || !digitsOnly(t, a) || !digitsOnly(dash + 1, b) ||
        (t[0] == '0' && a > 1) || (dash[1] == '0' && b > 1))
        return 0;
    size_t before = getReadingCount(list);
    word(list, "(");
    newReadingPiece(list);
    fr_readCardinal(reporter, list, t, a, variant, 0);
    word(list, ")");
    word(list, "\xE0", dash, 1);
    word(list, "(");
    newReadingPiece(list);
    fr_readCardinal(reporter, list, dash + 1, b, variant, 0);
    word(list, ")");
    return wordsSince(list, before);
}

} // namespace

int fr_readDate(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                int variant, const SayAsItem *sayAs) {
    const char *format =
        sayAs && sayAs->format.get() && *sayAs->format.get() ? sayAs->format.get() : "dmy";
    return readDateIn(reporter, list, text, n, variant, format);
}

namespace {

int readDateIn(const Reporter *reporter, ReadingList &list, const char *text, size_t n, int variant,
               const char *format) {
    std::vector<Field> fields;
    if (!splitFields(text, n, false, fields))
        return 0;
    int day = -1, month = -1, year = -1;
    size_t formatLength = std::strlen(format);
    for (size_t k = 0; k < fields.size(); k++) {
        // Each letter gives its field one role, the first of its kind winning; fields past the
        // format or with another letter are read last as cardinals.
        char role = k < formatLength ? format[k] : 0;
        if (role == 'd' && day < 0)
            day = static_cast<int>(k);
        else if (role == 'm' && month < 0)
            month = static_cast<int>(k);
        else if (role == 'y' && year < 0)
            year = static_cast<int>(k);
    }
    const bool full = day >= 0 && month >= 0 && year >= 0;
    size_t before = getReadingCount(list);
    bool written = false;
    auto start = [&]() {
        newReadingPiece(list);
        written = true;
    };
    // With all three roles, day and month share one pair of brackets and the year has its own:
    // 14/07/2024 gives "( quatorze juillet )" and "( deux mille , vingt-quatre )". The order
    // spoken is day, month, year whatever the format's order.
    if (full)
        word(list, "(");
    if (day >= 0) {
        const Field &f = fields[day];
        size_t z = zerosAt(f.text, f.length);
        start();
        if (z == f.length - 1 && f.text[f.length - 1] == '1')
            fr_readOrdinal(reporter, list, f.text, f.length, variant);
        else
            fr_readCardinal(reporter, list, f.text, f.length, variant, 0);
    }
    if (month >= 0) {
        start();
        if (!fr_readMonth(reporter, list, fields[month].text, fields[month].length)) {
            // The day may be written by now, so the list is emptied before refusing. This drops
            // all of it, including anything there before the call.
            clearReadings(list);
            return 0;
        }
    }
    if (full)
        word(list, ")");
    if (year >= 0) {
        bool frame = full || written;
        if (frame)
            word(list, "(");
        start();
        fr_readCardinal(reporter, list, fields[year].text, fields[year].length, variant, FR_YEAR);
        if (frame)
            word(list, ")");
    }
    for (size_t k = 0; k < fields.size(); k++) {
        int ki = static_cast<int>(k);
        if (ki == day || ki == month || ki == year)
            continue;
        start();
        fr_readCardinal(reporter, list, fields[k].text, fields[k].length, variant, 0);
    }
    return wordsSince(list, before);
}

} // namespace

int fr_readTime(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                int variant, const SayAsItem *sayAs) {
    const char *format =
        sayAs && sayAs->format.get() && *sayAs->format.get() ? sayAs->format.get() : nullptr;
    bool decimals = false;
    DurationText duration;
    const char *t = text;
    size_t tn = n;
    bool rewritten = false;
    if (!format) {
        format = "h";
    } else if (std::strlen(format) == 1) {
        // A one-letter format means a duration: decimals are allowed, and when normaliseDuration
        // gives 0 its text and format replace the input's for the rest of the call.
        decimals = true;
        if (normaliseDuration(duration, text, n, format[0]) == 0) {
            t = duration.text.data();
            tn = duration.text.size();
            format = duration.format;
            rewritten = true;
        }
    }
    std::vector<Field> fields;
    if (!splitFields(t, tn, decimals, fields))
        return 0;
    const size_t formatLength = std::strlen(format);
    auto unitOf = [&](size_t k) -> const char * {
        char c = k < formatLength ? format[k] : 0;
        return c == 'h' ? "heure" : c == 'm' ? "minute" : c == 's' ? "seconde" : nullptr;
    };
    const size_t count = fields.size();
    // u1 to u3 tell whether a field has a unit word. A field followed by one with its own unit
    // gets its own brackets; with the default format "h", 14h30 has a unit only first and reads
    // "quatorze heure trente" without brackets.
    const bool u1 = unitOf(0), u2 = count > 1 && unitOf(1), u3 = count > 2 && unitOf(2);
    size_t before = getReadingCount(list);
    enum { NONE, OPEN, CLOSED } frame = NONE;
    auto open = [&]() {
        word(list, "(");
        frame = OPEN;
    };
    auto close = [&]() {
        if (frame == OPEN) {
            word(list, ")");
            frame = CLOSED;
        }
    };
    auto writeField = [&](size_t k) {
        const Field &f = fields[k];
        newReadingPiece(list);
        // Hours, minutes and seconds are feminine: "une heure vingt et une".
        if (decimals)
            fr_readDecimal(reporter, list, f.text, f.length, variant);
        else
            fr_readCardinal(reporter, list, f.text, f.length, variant, FR_FEMININE);
        if (const char *unit = unitOf(k))
            word(list, unit, f.separator, f.separator ? 1 : 0);
    };
    if (count > 1 && (count > 2 || !u1 || u2))
        open();
    writeField(0);
    if (!u1 || u2 || count < 2)
        close();
    if (count > 1 && (!isZeroField(fields[1]) || decimals)) {
        if (frame == CLOSED)
            open();
        writeField(1);
        if (!u2 || u3 || count < 3)
            close();
    }
    if (count > 2 && (!isZeroField(fields[2]) || decimals)) {
        if (frame == CLOSED)
            open();
        writeField(2);
        close();
    }
    // Closes a frame whose later fields were skipped: 1:00:00 with format "h" opens for three
    // fields and then says only the first.
    if (frame == OPEN)
        word(list, ")");
    // The spans point into duration.text, a local, and must be replaced before returning.
    if (rewritten)
        attachReadingInput(list);
    return wordsSince(list, before);
}

int fr_readNumberSequence(const Reporter *reporter, ReadingList &list, const char *text, size_t n,
                          int variant, const SayAsItem *sayAs) {
    static const struct {
        char separator;
        const char *spoken;
    } rows[] = {{'-', "tiret"},
                {'.', "point"},
                {':', "deux-points"},
                {'/', "baroblique"},
                {',', "virgule"}};
    auto contains = [&](char c) { return std::memchr(text, c, n) != nullptr; };
    char separator = 0;
    const char *spoken = nullptr;
    bool blanks = false;
    // The first row found in the text is the separator, so a hyphen outranks a point. Its name is
    // spoken only when the text holds a comma: "1,5-2,5" says "tiret", "12-34" just "-". Blanks
    // part the groups only if none of the five signs occurs.
    for (const auto &row : rows)
        if (contains(row.separator)) {
            separator = row.separator;
            spoken = contains(',') ? row.spoken : "-";
            break;
        }
    if (!separator) {
        for (size_t i = 0; i < n && !blanks; i++)
            blanks = isBlank(text[i]);
        if (blanks)
            spoken = ",";
    }
    auto isSeparator = [&](char c) { return blanks ? isBlank(c) : separator && c == separator; };
    for (size_t i = 0; i < n; i++) {
        char c = text[i];
        // Besides digits, fraction signs and the chosen separator only a comma passes, as a
        // group's decimal mark; 01-02.03 is refused.
        if (!isDigit(c) && !isFraction(c) && !isSeparator(c) && !(c == ',' && !blanks))
            return 0;
    }
    if (n == 0 || isSeparator(text[0]) || isSeparator(text[n - 1]))
        return 0;
    const bool telephone = codeOf(sayAs) == SAY_AS_TELEPHONE;
    size_t before = getReadingCount(list);
    for (size_t i = 0; i < n;) {
        size_t j = i;
        while (j < n && !isSeparator(text[j]))
            j++;
        const char *g = text + i;
        size_t gn = j - i;
        word(list, "(");
        readMarkedNumber(reporter, list, g, gn, variant, (gn > 0 && g[0] == '0') || telephone,
                         false);
        word(list, ")");
        if (j >= n)
            break;
        size_t k = j;
        while (k < n && isSeparator(text[k]))
            k++;
        // spoken is null when the text has no separator, but then the first group reaches the end
        // and the loop has been left above. A spoken name gets a "," before it; a bare "-" or ","
        // does not.
        if (std::strlen(spoken) > 1)
            word(list, ",");
        if (blanks)
            word(list, spoken);
        else
            word(list, spoken, text + j, k - j);
        i = k;
    }
    return wordsSince(list, before);
}

namespace {

// A blank inside a symbol ("l/100 km") matches a space or a no-break space.
bool sameSymbol(const char *table, const char *symbol, size_t n) {
    if (std::strlen(table) != n)
        return false;
    for (size_t k = 0; k < n; k++)
        if (table[k] != symbol[k] && !(table[k] == ' ' && isBlank(symbol[k])))
            return false;
    return true;
}

// A linear search where the first row wins. The pointer leads into the table, so names taken from
// it stay valid for the list's pieces.
const FrMeasureUnit *findUnit(const char *symbol, size_t n) {
    for (size_t i = 0; i < frMeasureUnitCount; i++) {
        const FrMeasureUnit &u = frMeasureUnits[i];
        if (sameSymbol(u.symbol, symbol, n))
            return &u;
    }
    return nullptr;
}

// The currency signs written before an amount: "$5", "\x80 15".
bool isCurrencySign(char c) {
    auto b = static_cast<uint8_t>(c);
    return b == 0x80 || c == '$' || b == 0xA3 || b == 0xA5;
}

// The words of a unit's name, each a piece of its own without input.
void unitWords(ReadingList &list, const char *name) {
    while (*name) {
        const char *end = std::strchr(name, ' ');
        size_t length = end ? static_cast<size_t>(end - name) : std::strlen(name);
        newReadingPiece(list);
        appendReading(list, name, length, nullptr, 0);
        name += length;
        while (*name == ' ')
            name++;
    }
}

// An integer with a minus and thousands' separators, in brackets.
void readAmount(const Reporter *rep, ReadingList &list, const char *t, size_t n, int variant,
                int flags) {
    // Any byte but digits and a leading minus means thousands' separators, and the real-number
    // reader then handles the brackets and the minus itself. A plain number is bracketed here and
    // can take flags such as FR_FEMININE. n must be 1 or more.
    bool grouped = false;
    for (size_t i = 0; i < n; i++)
        grouped = grouped || !(isDigit(t[i]) || (i == 0 && t[i] == '-'));
    if (grouped) {
        newReadingPiece(list);
        fr_readRealNumber(rep, list, t, n, variant);
        return;
    }
    word(list, "(");
    bool minus = t[0] == '-';
    if (minus)
        word(list, "moins", t, 1);
    newReadingPiece(list);
    fr_readCardinal(rep, list, t + minus, n - minus, variant, flags);
    word(list, ")");
}

} // namespace

bool fr_isMeasureUnit(const char *symbol, size_t n) {
    return findUnit(symbol, n) != nullptr;
}

const char *fr_measureUnitSymbol(size_t i) {
    // Null past the last row lets a caller walk the table from 0 without knowing its size.
    return i < frMeasureUnitCount ? frMeasureUnits[i].symbol : nullptr;
}

int fr_readMeasure(const Reporter *reporter, ReadingList &list, const char *t, size_t n,
                   int variant) {
    // A currency sign before the amount ("$5", "\x80 15"), or a unit after it.
    size_t start = 0;
    const FrMeasureUnit *unit = nullptr;
    if (n > 1 && isCurrencySign(t[0])) {
        unit = findUnit(t, 1);
        start = 1 + (isBlank(t[1]) ? 1 : 0);
    }
    size_t i = start;
    if (i < n && t[i] == '-')
        i++;
    const size_t digitsFrom = i;
    while (i < n && isDigit(t[i]))
        i++;
    if (i == digitsFrom)
        return 0;
    // Groups of three digits after a blank or a point.
    while (i + 4 <= n && (isBlank(t[i]) || t[i] == '.') && allDigits(t + i + 1, 3) &&
           (i + 4 == n || !isDigit(t[i + 4])))
        i += 4;
    // This is 5 for "1 500 km". A group needs exactly three digits, so in "1 5000" it stays at 1,
    // a fourth digit following.
    const size_t integerEnd = i;
    size_t decimalsFrom = i, decimalsEnd = i;
    if (i + 1 < n && t[i] == ',' && isDigit(t[i + 1])) {
        decimalsFrom = ++i;
        while (i < n && isDigit(t[i]))
            i++;
        decimalsEnd = i;
    }
    const size_t numberEnd = i;
    // A unit per another that the table does not hold as one ("g/cm3", "\x80/kWh"): the first
    // read as a unit alone, then "par" and the second in the singular.
    const FrMeasureUnit *per = nullptr;
    if (start == 0) {
        if (i < n && isBlank(t[i]))
            i++;
        // The unit must fill the rest of the text exactly, so a number with nothing after it finds
        // none and gives 0, and fr_readNumbers goes on to its plain readers.
        unit = findUnit(t + i, n - i);
        const char *slash =
            unit ? nullptr : static_cast<const char *>(std::memchr(t + i, '/', n - i));
        if (slash) {
            const size_t first = static_cast<size_t>(slash - t) - i;
            per = findUnit(slash + 1, n - i - first - 1);
            unit = per ? findUnit(t + i, first) : nullptr;
        }
    } else if (numberEnd != n) {
        return 0;
    }
    if (!unit)
        return 0;
    // Plural from two on, the integer part deciding (Grevisse, Le Bon Usage: "1,5 kilogramme",
    // "2 kilogrammes", "zéro degré").
    int significant = 0, last = 0;
    // significant counts the digits from the first one that is not 0. 10 gives 2, and 2 gives a
    // last of 2, both plural; 1 and 0 stay singular, and so does "1,5", whose decimals are not
    // looked at.
    for (size_t k = digitsFrom; k < integerEnd; k++)
        if (isDigit(t[k]) && (significant > 0 || t[k] != '0')) {
            significant++;
            last = t[k] - '0';
        }
    const char *name = significant > 1 || last >= 2 ? unit->plural : unit->singular;
    const size_t decimals = decimalsEnd - decimalsFrom;
    // A whole number of millions or billions takes "de" before the unit ("un million d'euros",
    // "deux milliards de dollars"); a unit of a thousand after one is said alone ("1 k\x80":
    // mille euros).
    size_t trailingZeros = 0;
    for (size_t k = digitsFrom; k < integerEnd; k++)
        if (isDigit(t[k]))
            trailingZeros = t[k] == '0' ? trailingZeros + 1 : 0;
    const char *of = nullptr; // the reading pieces keep the texts they are given
    // 2 000 000 ends in six zeros and takes "de", or "d'" before a vowel; 1 500 000 ends in five
    // and takes neither.
    if (decimals == 0 && significant > 0 && trailingZeros >= 6)
        of = std::strchr("aeiouy\xE9", name[0]) ? "d'" : "de";
    const bool thousandAlone =
        decimals == 0 && significant == 1 && last == 1 && std::strncmp(name, "mille ", 6) == 0;
    const bool zeroInteger = significant == 0;
    // Decimals spoken after the unit's name: one or two for a currency, exactly two for a metre
    // when the integer is not 0. "12,50" with a currency gives "douze", the name, "cinquante".
    const bool cents =
        decimals > 0 && ((unit->style == FR_UNIT_CURRENCY && decimals <= 2) ||
                         (unit->style == FR_UNIT_METRE && decimals == 2 && !zeroInteger));
    const bool euro = std::strcmp(unit->singular, "euro") == 0;
    const int feminine = unit->feminine ? FR_FEMININE : 0;
    const size_t before = getReadingCount(list);
    // The sign before the amount is the input of a bracket around it.
    if (start > 0)
        word(list, "(", t, start);
    if (cents) {
        const char *d = t + decimalsFrom;
        const bool anyCents = d[0] != '0' || (decimals == 2 && d[1] != '0');
        // "0,50 \x80": cinquante centimes.
        const bool centimes = zeroInteger && euro && anyCents;
        if (!centimes)
            readAmount(reporter, list, t + start, integerEnd - start, variant, feminine);
        if (start > 0)
            word(list, ")");
        if (!centimes)
            unitWords(list, name);
        if (anyCents) {
            newReadingPiece(list);
            if (decimals == 2) {
                fr_readCardinal(reporter, list, d, 2, variant, 0);
            } else {
                // A single decimal counts tens of cents, so "12,5" ends in "cinquante". The empty
                // entry is not reached, as anyCents needs a digit other than 0 here.
                static const char *const tens[10] = {
                    "",          "dix",      "vingt",        "trente",        "quarante",
                    "cinquante", "soixante", "soixante-dix", "quatre-vingts", "quatre-vingt-dix"};
                add(list, tens[d[0] - '0'], d, 1);
            }
            if (centimes)
                unitWords(list,
                          decimals == 2 && d[0] == '0' && d[1] == '1' ? "centime" : "centimes");
        }
    } else {
        if (decimals > 0) {
            newReadingPiece(list);
            fr_readRealNumber(reporter, list, t + start, numberEnd - start, variant);
        } else if (!thousandAlone) {
            readAmount(reporter, list, t + start, integerEnd - start, variant, feminine);
        }
        if (start > 0)
            word(list, ")");
        if (of)
            unitWords(list, of);
        unitWords(list, name);
    }
    if (per) {
        unitWords(list, "par");
        unitWords(list, per->singular);
    }
    return wordsSince(list, before);
}

int fr_readNumbers(const Reporter *reporter, ReadingList &list, uint32_t &kinds,
                   const SayAsItem *sayAs, int variant) {
    // kinds is read and written: it may hold several bits, the first matching test below decides,
    // and where a reader of another sort succeeds it is usually replaced, so the caller knows what
    // was read.
    const char *t = list.inputCopy;
    const size_t n = static_cast<size_t>(list.inputLength);
    const int code = codeOf(sayAs);
    if (kinds == 0 || !t)
        return 0;
    int r = 0;
    // A number the cutter joined with its unit or currency.
    if (!sayAs && (kinds & (TOKEN_NUMBER | TOKEN_DECIMAL | TOKEN_REAL_NUMBER))) {
        if ((r = fr_readMeasure(reporter, list, t, n, variant)))
            return r;
        clearReadings(list);
    }
    if (kinds & TOKEN_TIME) {
        // A time under another say-as is tried as a sequence, then as a digit string; if both fail
        // a warning is given and it is read as a time after all.
        if (sayAs && code != SAY_AS_TIME) {
            if ((r = fr_readNumberSequence(reporter, list, t, n, variant, sayAs))) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return r;
            }
            clearReadings(list);
            if ((r = fr_readDigitString(reporter, list, t, n, variant, sayAs))) {
                kinds = TOKEN_ALPHANUM;
                return r;
            }
            clearReadings(list);
            warnIncompatible(reporter, t, n, "TIME", sayAs);
        }
        return fr_readTime(reporter, list, t, n, variant, sayAs);
    }
    if (kinds & TOKEN_REAL_NUMBER) {
        // Under a telephone say-as 06.12.34 goes to the sequence reader, which speaks the leading
        // 0; the real-number reader would drop the points and leave that 0 unsaid.
        if (code == SAY_AS_TELEPHONE) {
            if ((r = fr_readNumberSequence(reporter, list, t, n, variant, sayAs))) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return r;
            }
            clearReadings(list);
            warnIncompatible(reporter, t, n, "REAL_NUMBER", sayAs);
        }
        return fr_readRealNumber(reporter, list, t, n, variant);
    }
    if (kinds & TOKEN_NUMBER_SEQUENCE) {
        if (code == SAY_AS_DATE || code == SAY_AS_TIME) {
            r = code == SAY_AS_DATE ? fr_readDate(reporter, list, t, n, variant, sayAs)
                                    : fr_readTime(reporter, list, t, n, variant, sayAs);
            if (r) {
                kinds = code == SAY_AS_DATE ? TOKEN_DATE : TOKEN_TIME;
                return r;
            }
            clearReadings(list);
            warnIncompatible(reporter, t, n, "NUMBER_SEQUENCE", sayAs);
        }
        // The three readers take different shapes (three fields, a slash, a hyphen), and what they
        // refuse goes on to the sequence. Only the date changes the kind.
        if (!sayAs) {
            if ((r = readWrittenDate(reporter, list, t, n, variant))) {
                kinds = TOKEN_DATE;
                return r;
            }
            clearReadings(list);
            if ((r = readWrittenFraction(reporter, list, t, n, variant)))
                return r;
            clearReadings(list);
            if ((r = readWrittenRange(reporter, list, t, n, variant)))
                return r;
            clearReadings(list);
        }
        if ((r = fr_readNumberSequence(reporter, list, t, n, variant, sayAs)))
            return r;
        clearReadings(list);
        if ((r = fr_readDigitString(reporter, list, t, n, variant, sayAs)))
            kinds = TOKEN_ALPHANUM;
        return r;
    }
    if (kinds & TOKEN_ORDINAL)
        return fr_readOrdinal(reporter, list, t, n, variant);
    if (kinds & TOKEN_ROMAN_ORDINAL) {
        // Sentence-initial "Le", "Ce", "De" and "Me" are the article and the pronouns, never
        // the ordinals 50e, 100e, 500e and 1000e: they are left to the lexicon.
        static const char *const words[] = {"Le", "Ce", "De", "Me"};
        for (const char *w : words)
            if (n == 2 && std::memcmp(t, w, 2) == 0)
                return 0;
        // readRoman writes digits here, and the 40 extra bytes give it room beyond the input's
        // length. out is a local, so attachReadingInput replaces the spans before it goes.
        std::string out(n + 40, '\0');
        size_t length = readRoman(t, out.data());
        if (length == 0)
            return 0;
        r = fr_readOrdinal(reporter, list, out.data(), length, variant);
        attachReadingInput(list);
        return r;
    }
    if (kinds & TOKEN_ALPHANUM)
        return fr_readDigitString(reporter, list, t, n, variant, sayAs);
    if (kinds & TOKEN_NUMBER) {
        if (code == SAY_AS_DATE || code == SAY_AS_TIME) {
            r = code == SAY_AS_DATE ? fr_readDate(reporter, list, t, n, variant, sayAs)
                                    : fr_readTime(reporter, list, t, n, variant, sayAs);
            if (r) {
                kinds = code == SAY_AS_DATE ? TOKEN_DATE : TOKEN_TIME;
                return r;
            }
            clearReadings(list);
            warnIncompatible(reporter, t, n, "NUMBER", sayAs);
        } else if (code == SAY_AS_ORDINAL) {
            if ((r = fr_readOrdinal(reporter, list, t, n, variant)))
                return r;
            clearReadings(list);
        }
        if ((r = fr_readInteger(reporter, list, t, n, variant, sayAs)))
            return r;
        clearReadings(list);
        if ((r = fr_readDigitString(reporter, list, t, n, variant, sayAs)))
            kinds = TOKEN_ALPHANUM;
        return r;
    }
    if (kinds & TOKEN_DECIMAL) {
        if (code == SAY_AS_TIME) {
            if ((r = fr_readTime(reporter, list, t, n, variant, sayAs))) {
                kinds = TOKEN_TIME;
                return r;
            }
            clearReadings(list);
            warnIncompatible(reporter, t, n, "DECIMAL", sayAs);
        }
        return fr_readDecimal(reporter, list, t, n, variant);
    }
    if (kinds & TOKEN_ROMAN) {
        std::string out(n + 40, '\0');
        size_t length = readRoman(t, out.data());
        // A Roman numeral becomes a number only under a cardinal or ordinal say-as. Otherwise 0 is
        // returned with the kind set to upper or lower case by the first letter, so it counts as a
        // word. Numerals after a numbering noun or a ruler's name do not need this, frStoreRoman
        // having stored them as TOKEN_NUMBER.
        if (length > 0 && (code == SAY_AS_CARDINAL || code == SAY_AS_ORDINAL)) {
            r = code == SAY_AS_CARDINAL
                    ? fr_readInteger(reporter, list, out.data(), length, variant, sayAs)
                    : fr_readOrdinal(reporter, list, out.data(), length, variant);
            if (r) {
                attachReadingInput(list);
                return r;
            }
            clearReadings(list);
        }
        kinds = n > 0 && uisupper(charToUnicode(&charsetTable[TESSIVANE_CP1252 - 1],
                                                static_cast<uint8_t>(t[0])))
                    ? TOKEN_UC
                    : TOKEN_LC;
        return 0;
    }
    return 0;
}

} // namespace tessivane
