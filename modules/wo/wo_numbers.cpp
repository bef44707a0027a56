/*
 * Turns a number token into spoken Wolof pieces, with spans that tie them to the bytes they read.
 * wo_readNumbers picks a reader from the token's kind flags and the say-as item; the readers split
 * the token and hand its digit runs to wo_readCardinal or wo_readDigitGroups. Output goes to the
 * caller's ReadingList, where newReadingPiece decides whether the next text opens a piece or
 * extends the last. A reader returns the count of words it put, and on 0 wo_readNumbers may clear
 * the list and try another. Readers that work on a rewritten copy must bring the spans back to the
 * token before the copy goes.
 */
#include "modules/wo/wo_numbers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/reading_pieces.h"
#include "modules/polyglot/roman.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/wo/wo_number_words.h"

namespace tessivane {

namespace {

// The bits that name a scale word; WO_SCALE_ORDINAL stays apart, since it changes the ending and
// adds no word.
constexpr int SCALES = WO_SCALE_THOUSAND | WO_SCALE_MILLION | WO_SCALE_MILLIARD;

using numread::isDigit;

// text (null for none) with the input span [span, span + length) (none for a null span): a new
// piece when one is due, else the end of the last.
void put(ReadingList &list, const char *text, const char *span = nullptr, size_t length = 0) {
    // A null text still passes its span on, so silent digits stay covered: the 1 of 1000 is put
    // this way and joins the piece of the thousand word.
    appendReading(list, text, text ? std::strlen(text) : 0, span, length);
}

// Asks for a piece boundary first, so the text stands apart from the word before it, where glue
// would join the two.
void start(ReadingList &list, const char *text, const char *span = nullptr, size_t length = 0) {
    newReadingPiece(list);
    put(list, text, span, length);
}

// A suffix joined to the word just put.
void glue(ReadingList &list, const char *suffix) {
    put(list, suffix);
}

// most bounds the scan to the digits that exist. Cardinal passes n - 1, so the last digit survives
// and "000" still reads as zero.
size_t zerosAt(const char *p, size_t most) {
    size_t z = 0;
    while (z < most && p[z] == '0')
        z++;
    return z;
}

// A multiplier of one significant figure: 5, 50 or 500.
bool plain(const char *m, size_t n) {
    // After such a multiplier the counted noun can wait until the scale word is said. 25 is not
    // plain and takes the noun inside, after its tens.
    return n == 1 || (n == 2 && m[1] == '0') || (n == 3 && m[1] == '0' && m[2] == '0');
}

// Expects one scale bit: a value that is neither thousand nor million gives the milliard, so the
// caller tests for 0 first.
const char *scaleWord(int scale) {
    return scale == WO_SCALE_THOUSAND  ? woThousand
           : scale == WO_SCALE_MILLION ? woMillion
                                       : woMilliard;
}

// One cardinal reading; words counts what it puts with a text.
struct Cardinal {
    const Reporter *module;
    ReadingList &list;
    int variant;
    int words = 0;

    void word(const char *text, const char *span = nullptr, size_t length = 0) {
        put(list, text, span, length);
        words++;
    }
    void startWord(const char *text) {
        start(list, text);
        words++;
    }
    // Reads a multiplier or the hundreds digit as a number of its own, with a fresh Cardinal on
    // the same list, and adds its words to this count.
    void nested(const char *digits, size_t n, int scale, const char *unit) {
        words += wo_readCardinal(module, list, digits, n, scale, variant, unit);
    }
    // The counted noun after the number's first component, with its link.
    void placeUnit(const char *&pending, const char *link) {
        // pending is the reader's own pointer, cleared once the noun is said, so later components
        // cannot repeat it: 25 with "fan" gives twenty + "i", "fan", "ak", five.
        if (!pending)
            return;
        glue(list, link);
        startWord(pending);
        pending = nullptr;
    }

    void read(const char *p, size_t n, int scale, const char *unit);
};

// Walks the number from its largest component down, moving p and n past each component and the
// zeros after it. 2000015 takes the million level with m = 1 and four zeros, then goes on with n =
// 2 for the 15.
void Cardinal::read(const char *p, size_t n, int scale, const char *unit) {
    // Leading zeros are silent: their span is put without text, and the first word read extends
    // the same piece.
    const size_t z = zerosAt(p, n - 1);
    if (z > 0) {
        put(list, nullptr, p, z);
        p += z;
        n -= z;
    }
    // Kept before the components are consumed: it tells a lone 1, read with woFirst, from the 1
    // that ends 21, which takes "eel".
    const size_t significant = n;
    // Too long for the scale words, so each digit is read alone. The one-digit groups come back
    // through wo_readCardinal with a count of 1, which ends the recursion.
    if (n > WO_CARDINAL_DIGITS) {
        words += wo_readDigitGroups(module, list, p, n, 1, variant, unit);
        return;
    }
    // own is the scale this number multiplies. Its word is said here after the hundreds or tens
    // when more digits follow, and the last one is left to the caller: 25 under million says it
    // after the twenty here, and the caller says it again after the five.
    const bool ordinal = scale & WO_SCALE_ORDINAL;
    const int own = scale & SCALES;
    const char *pending = unit;

    // Milliards and millions: multiplier, scale word, the rest after "ak".
    static constexpr struct {
        size_t digits;
        int scale;
        const char *const *word;
    } large[] = {{9, WO_SCALE_MILLIARD, &woMilliard}, {6, WO_SCALE_MILLION, &woMillion}};
    // The milliards must come first, so that the million level sees at most 9 digits and its
    // multiplier has at most three.
    for (const auto &level : large) {
        if (n <= level.digits)
            continue;
        const size_t m = n - level.digits;
        // A plain multiplier leaves the noun to follow the scale word; a longer one says it
        // inside, and pending is then cleared to keep it from being said twice.
        if (plain(p, m)) {
            nested(p, m, level.scale, nullptr);
        } else {
            nested(p, m, level.scale, pending);
            pending = nullptr;
        }
        newReadingPiece(list);
        // The scale word's span takes the zeros after the multiplier. If they fill the level,
        // nothing is left to read and an ordinal gets its ending here.
        const size_t zeros = zerosAt(p + m, level.digits);
        word(*level.word, p + m, zeros);
        placeUnit(pending, "i");
        if (zeros == level.digits) {
            if (ordinal)
                glue(list, "eel");
            return;
        }
        startWord(woAnd);
        newReadingPiece(list);
        // p lands on the next nonzero digit, which keeps the null entry of woTensWords out of
        // reach.
        p += m + zeros;
        n = level.digits - zeros;
    }

    if (n > 3) {
        const size_t m = n - 3;
        // 1000 has no spoken multiplier: the 1 goes in without text and, with no new piece asked
        // for, shares the piece of the stem.
        if (m == 1 && p[0] == '1') {
            put(list, nullptr, p, 1);
        } else {
            if (plain(p, m)) {
                nested(p, m, WO_SCALE_THOUSAND, nullptr);
            } else {
                nested(p, m, WO_SCALE_THOUSAND, pending);
                pending = nullptr;
            }
            newReadingPiece(list);
        }
        const size_t zeros = zerosAt(p + m, 3);
        word(woThousandStem, p + m, zeros);
        // The stem takes an ending either way: "eel" for a round ordinal such as 3000, "i"
        // otherwise.
        glue(list, ordinal && zeros == 3 ? "eel" : "i");
        placeUnit(pending, "y");
        if (zeros == 3)
            return;
        startWord(woAnd);
        newReadingPiece(list);
        p += m + zeros;
        n = 3 - zeros;
    }

    // After the hundreds or the tens: the call's own scale word, then the counted noun.
    auto scaleAndUnit = [&] {
        // More digits follow here or a noun is waiting, so the scale word cannot be left to the
        // caller. The thousand word links to its noun with "y", the others with "i".
        if (own)
            startWord(scaleWord(own));
        placeUnit(pending, own == WO_SCALE_THOUSAND ? "y" : "i");
    };

    if (n == 3) {
        // As with 1000, the 1 of 100 is silent. Other digits are read with scale 0 and no noun, so
        // their link "i" has to be added here.
        if (p[0] == '1') {
            put(list, nullptr, p, 1);
        } else {
            nested(p, 1, 0, nullptr);
            glue(list, "i");
            newReadingPiece(list);
        }
        const size_t zeros = zerosAt(p + 1, 2);
        word(woHundred, p + 1, zeros);
        if (ordinal && zeros == 2)
            glue(list, "eel");
        if (own)
            glue(list, "i");
        // A round hundred with no noun stops before the scale word, which the caller says: 500
        // million gives five + "i" and hundred + "i" here, the million outside.
        if (zeros == 2 && !pending)
            return;
        scaleAndUnit();
        if (zeros == 2)
            return;
        startWord(woAnd);
        newReadingPiece(list);
        p += 1 + zeros;
        n = 2 - zeros;
    }

    if (n == 2) {
        const char *tens = woTensWords[p[0] - '0'];
        const bool round = p[1] == '0';
        // A round ten's span takes in its zero, since no later piece would cover it.
        word(tens, p, round ? 2 : 1);
        if (round && ordinal)
            glue(list, "eel");
        if (own)
            glue(list, "i");
        if (round && !pending)
            return;
        scaleAndUnit();
        if (round)
            return;
        startWord(woAnd);
        newReadingPiece(list);
        p += 1;
        n = 1;
    }

    // One digit is left. It is 0 only when the whole number is zero, as the steps above skip
    // zeros; an ordinal zero is read as the plain word.
    const char d = p[0];
    if (ordinal && d != '0') {
        word(d == '1' && significant == 1 ? woFirst : woUnitWords[d - '0'], p, 1);
        if (!(d == '1' && significant == 1))
            glue(list, "eel");
    } else if (own == WO_SCALE_THOUSAND && d <= '1') {
        // The 1 of a thousands multiplier is silent: 21000 gives twenty + "i", the thousand word,
        // "ak", and then the caller's stem.
        put(list, nullptr, p, 1);
    } else {
        word(woUnitWords[d - '0'], p, 1);
    }
    // Digits from 2 up link to what they count; one and zero do not.
    if (d > '1' && (pending || own))
        glue(list, "i");
    if (pending)
        startWord(pending);
}

// Groups of 3 for an odd count of digits, of 2 for an even one.
size_t pairsOrTriples(size_t n) {
    // Ten digits make five pairs, while 5 digits make groups of 3 and 2, and 7 make 3, 3 and 1.
    return n % 2 ? 3 : 2;
}

int interpretAsOf(const SayAsItem *sayAs) {
    return sayAs ? sayAs->interpretAs : 0;
}

} // namespace

// Reads up to the first byte that is not a digit and leaves the rest unread without a warning.
// With no leading digit it returns 0 and the list is untouched.
int wo_readCardinal(const Reporter *module, ReadingList &list, const char *digits, size_t count,
                    int scale, int variant, const char *unit) {
    // Only the leading digits are spelled: the word tables are indexed by digit.
    size_t digitCount = 0;
    while (digitCount < count && isDigit(digits[digitCount]))
        digitCount++;
    count = digitCount;
    // Cardinal::read takes n - 1 and p[0] for granted, so an empty run must stop here.
    if (count == 0)
        return 0;
    Cardinal c{module, list, variant};
    c.read(digits, count, scale, unit);
    return c.words;
}

// Reads groups from the left with a "," piece between them; a group's leading zeros are said one
// by one and the rest as one number. "0612" in pairs gives zero, six, then twelve; "0012" as one
// group gives zero, zero, twelve. The counted noun goes to the first group alone.
int wo_readDigitGroups(const Reporter *module, ReadingList &list, const char *digits, size_t count,
                       size_t group, int variant, const char *unit) {
    int words = 0;
    // A group of 0 would leave at unchanged and the loop would not end.
    if (group == 0)
        group = 1;
    for (size_t at = 0; at < count; at += group) {
        if (at > 0) {
            newReadingPiece(list);
            put(list, ",");
            newReadingPiece(list);
        }
        const char *g = digits + at;
        const size_t length = count - at < group ? count - at : group;
        size_t k = 0;
        for (; k < length && g[k] == '0'; k++) {
            (k == 0 ? put : start)(list, woUnitWords[0], g + k, 1);
            words++;
        }
        // A byte that is not a digit ends this group's number, but the loop still moves on by
        // whole groups.
        size_t end = k;
        while (end < length && isDigit(g[end]))
            end++;
        const char *groupUnit = at == 0 ? unit : nullptr;
        if (end > k) {
            if (k > 0)
                newReadingPiece(list);
            words += wo_readCardinal(module, list, g + k, end - k, 0, variant, groupUnit);
        } else if (groupUnit && k > 0) {
            // The first group held zeros and no further number, so no cardinal call places the
            // noun; it is linked to the last zero here.
            glue(list, "i");
            start(list, groupUnit);
            words++;
        }
    }
    return words;
}

int wo_readOrdinal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant) {
    size_t digits = 0;
    while (digits < length && isDigit(text[digits]))
        digits++;
    reserveReadings(list, digits);
    // The count stays 0 when text does not start with a digit, which callers take as not read.
    const int words =
        wo_readCardinal(module, list, text, digits, WO_SCALE_ORDINAL, variant, nullptr);
    // The written ending joins the number's last piece; a final "u" is read, except after one.
    const size_t zeros = zerosAt(text, digits);
    // The value is one, written 1 or 01 for instance; Cardinal has then said woFirst, which takes
    // no "u".
    const bool one = digits > 0 && zeros == digits - 1 && text[digits - 1] == '1';
    const bool u = length > 0 && text[length - 1] == 'u' && !one;
    put(list, u ? "u" : nullptr, text + digits, length - digits);
    return words;
}

// Checks that the token is digits after an optional minus before putting anything, so a refusal
// leaves the list alone. Then the cases go in order: digit groups, the plain cardinal, the
// cardinal with the say-as detail as its noun, and last the currency forms.
int wo_readInteger(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const SayAsItem *sayAs) {
    const bool negative = length > 0 && text[0] == '-';
    const char *digits = text + (negative ? 1 : 0);
    const size_t n = length - (negative ? 1 : 0);
    for (size_t i = 0; i < n; i++)
        if (!isDigit(digits[i]))
            return 0;
    reserveReadings(list, length);
    const int interpretAs = interpretAsOf(sayAs);
    int words = 0;
    if (negative) {
        put(list, interpretAs == numread::SAY_AS_TELEPHONE ? "-" : woMinus, text, 1);
        newReadingPiece(list);
        words++;
    }
    // Cardinal would pass over a leading zero in silence, so such tokens go in groups: 007 gives
    // zero, zero, seven. Four digits such as 0012 stay whole; others split by their count.
    if ((n >= 2 && digits[0] == '0') || interpretAs == numread::SAY_AS_TELEPHONE) {
        const size_t group = n == 4 && digits[0] == '0' ? 4 : pairsOrTriples(n);
        return words + wo_readDigitGroups(module, list, digits, n, group, variant, nullptr);
    }
    if (!sayAs)
        return words + wo_readCardinal(module, list, digits, n, 0, variant, nullptr);
    if (!sayAs->sayAs || std::strcmp(sayAs->sayAs.get(), "currency") != 0)
        return words + wo_readCardinal(module, list, digits, n, 0, variant, sayAs->detail.get());
    const char *format = sayAs->format.get();
    // Formats other than "derem" read the plain amount, and of these just XOF and CFA add the
    // currency's word.
    if (!format || std::strcmp(format, "derem") != 0) {
        words += wo_readCardinal(module, list, digits, n, 0, variant, nullptr);
        if (format && (std::strcmp(format, "XOF") == 0 || std::strcmp(format, "CFA") == 0)) {
            start(list, woCfa);
            words++;
        }
        return words;
    }

    // Francs read in dërëm of 5 francs and the fiftin left over.
    int64_t value = 0;
    // Stopping once value reaches INT32_MAX keeps the product well inside int64_t however long the
    // token is.
    for (size_t i = 0; i < n && value < INT32_MAX; i++)
        value = value * 10 + (digits[i] - '0');
    // An amount out of range is still read after the warning, as a plain cardinal.
    if (value >= INT32_MAX || n == 0) {
        module->reportWarning("text \"%.*s\" is incompatible with \"%s\" value of the <say-as> "
                              "'format' attribute for \"%s\" 'interpret-as'",
                              static_cast<int>(length), text, format, sayAs->sayAs.get());
        return words + wo_readCardinal(module, list, digits, n, 0, variant, nullptr);
    }
    // 37 francs give q = 7 and r = 2: seven + "i", woDerem, "ak", two + "i", woFiftin. 6 francs
    // give q = 1 and r = 1, both said without a count.
    const int64_t q = value / 5;
    const int64_t r = value % 5;
    // Room for n digits is enough, since q and r have no more digits than the value they come
    // from.
    std::unique_ptr<char[]> scratch(new (std::nothrow) char[n + 1]);
    if (!scratch)
        throwError(ERR_MEMORY);
    auto readValue = [&](int64_t v) {
        const int written = std::snprintf(scratch.get(), n + 1, "%lld", static_cast<long long>(v));
        return wo_readCardinal(module, list, scratch.get(), static_cast<size_t>(written), 0,
                               variant, nullptr);
    };
    if (q > 1) {
        words += readValue(q);
        // A count that ends on the thousand stem, such as 2000, already carries its "i"; 2000000
        // ends on the million word and needs one here.
        if (!(q % 1000 == 0 && q % 1000000 != 0))
            glue(list, "i");
        newReadingPiece(list);
    }
    if (q >= 1) {
        put(list, woDerem);
        words++;
    }
    if (r > 0) {
        if (q > 0) {
            start(list, woAnd);
            words++;
            newReadingPiece(list);
        }
        if (r > 1) {
            words += readValue(r);
            glue(list, "i");
            newReadingPiece(list);
        }
        put(list, woFiftin);
        words++;
    }
    // The numbers were read from scratch, which is freed on return, so the pieces have to be tied
    // to the list's own input first.
    attachReadingInput(list);
    return words;
}

// Splits the token wherever digits meet other bytes and reads the parts in turn, digits in groups
// and other bytes as they stand. With more than two parts each is set in brackets: A320B gives ( A
// ) , ( 320 ) , ( B ), while A4 gives A , 4.
int wo_readAlphanumeric(const Reporter *module, ReadingList &list, const char *text, size_t length,
                        int variant, const SayAsItem *sayAs) {
    // Counted before anything is put, because the first part already needs to know whether
    // brackets are used.
    size_t runs = 0;
    for (size_t i = 0; i < length; i++)
        if (i == 0 || isDigit(text[i]) != isDigit(text[i - 1]))
            runs++;
    reserveReadings(list, runs);
    const bool telephone = interpretAsOf(sayAs) == numread::SAY_AS_TELEPHONE;
    int words = 0;
    for (size_t at = 0; at < length;) {
        size_t end = at + 1;
        while (end < length && isDigit(text[end]) == isDigit(text[at]))
            end++;
        const size_t n = end - at;
        if (runs > 2) {
            put(list, "(");
            newReadingPiece(list);
        }
        if (!isDigit(text[at])) {
            appendReading(list, text + at, n, text + at, n);
            words++;
        } else {
            // Four digits stay one group, save in a telephone number, where they split into pairs
            // unless they start with 0.
            const bool four = n == 4 && !(telephone && text[at] != '0');
            words += wo_readDigitGroups(module, list, text + at, n, four ? 4 : pairsOrTriples(n),
                                        variant, nullptr);
        }
        if (runs > 2) {
            newReadingPiece(list);
            put(list, ")");
        }
        if (end < length) {
            newReadingPiece(list);
            put(list, ",");
            newReadingPiece(list);
        }
        at = end;
    }
    return words;
}

namespace {

// The bytes that end a decimal's integer part, and those that split a sequence's group: the
// comma (and period) and the bytes of the fraction characters.
bool isFractionByte(char c) {
    // 0xC2 is the UTF-8 lead byte of the three fraction characters and 0xBC to 0xBE are their
    // second bytes, so a scan stops before the whole character and a bytewise check passes both.
    // 0xC2 also leads the no-break space, which blankAt tells apart.
    const auto b = static_cast<uint8_t>(c);
    return b == 0xC2 || (b >= 0xBC && b <= 0xBE);
}

// The blank at text[i] and its bytes (0 for none): space, tab, the byte A0, and the no-break
// space written in UTF-8.
size_t blankAt(const char *text, size_t i, size_t length) {
    // The cast matters where char is signed, as bytes above 0x7F would be negative there. The
    // two-byte blank gives 2, so callers step over it whole.
    const auto b = static_cast<uint8_t>(text[i]);
    if (b == 0xC2 && i + 1 < length && static_cast<uint8_t>(text[i + 1]) == 0xA0)
        return 2;
    return b == ' ' || b == '\t' || b == 0xA0 ? 1 : 0;
}

struct FractionWords {
    uint32_t character;
    const char *words[3];
    int count;
};
// Literals are split after a hex escape when the next letter is itself a hex digit, such as e:
// joined, the escape would take the letter in.
constexpr FractionWords FRACTIONS[] = {
    {0xBC, {"genn", "w\xC3\xA0llaat"}, 2},
    {0xBD, {"genn", "w\xC3\xA0ll"}, 2},
    {0xBE,
     {"\xC3\xB1"
      "etti",
      "genn", "w\xC3\xA0llaat"},
     3},
};

struct SequenceKind {
    char test; // the byte whose presence chooses the kind; ' ' for any blank, 0 for none
    char separator;
    const char *name;
};
// The first kind whose test byte occurs in the token wins, so the order matters: with both a dash
// and a comma, the dash separates and the comma is a decimal mark. The entry with test 0 ends the
// search and must stay last.
constexpr SequenceKind SEQUENCE_KINDS[] = {
    {'-', '-',
     "as-r\xC3\xAB"
     "dd"},
    {'.', '.', "tomb"},
    {':', ':',
     "tomb-\xC3\xB1"
     "aar"},
    {'/', '/',
     "r\xC3\xAB"
     "dd-daar-ndeyjoor"},
    {',', ',', "kos"},
    {' ', 0, nullptr},
    {0, 0, nullptr},
};

} // namespace

// Reads the one character at the start of text and leaves what follows it. Its words all get the
// same span, because one character stands for all of them. An unknown character gives a warning
// and 0.
int wo_readFraction(const Reporter *module, ReadingList &list, const char *text, size_t length) {
    uint32_t c = 0;
    const int n = utf8Decode(text, length, &c);
    if (n > 0) {
        for (const FractionWords &f : FRACTIONS) {
            if (f.character != c)
                continue;
            for (int i = 0; i < f.count; i++)
                (i == 0 ? put : start)(list, f.words[i], text, static_cast<size_t>(n));
            return f.count;
        }
    }
    module->reportWarning("%s (%d): unknown fraction '%.*s'", "modules/wo/wo_numbers.cpp", __LINE__,
                          n, text);
    return 0;
}

// A period is a decimal mark here, where wo_readRealNumber drops it as a group separator. The noun
// goes to the integer part: 2,5 with a unit gives two + "i", the unit, ",", "kos", five.
int wo_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const char *unit) {
    reserveReadings(list, length);
    const char *p = text;
    const char *end = text + length;
    int words = 0;
    if (p < end && *p == '-') {
        put(list, woMinus, p, 1);
        newReadingPiece(list);
        words++;
        p++;
    }
    const char *stop = p;
    while (stop < end && *stop != ',' && *stop != '.' && !isFractionByte(*stop))
        stop++;
    // With no integer part, as in ",5" or a bare fraction character, neither the "," nor "ak" is
    // put before what follows.
    const bool spoken = stop > p;
    if (spoken)
        words += wo_readCardinal(module, list, p, static_cast<size_t>(stop - p), 0, variant, unit);
    if (stop == end)
        return words;
    if (*stop == ',' || *stop == '.') {
        if (spoken)
            start(list, ",");
        start(list, *stop == ',' ? "kos" : "tomb", stop, 1);
        newReadingPiece(list);
        words++;
        // Decimals go in threes, with a group's leading zeros spoken: 3,1415 gives 141 then 5, and
        // 3,05 gives zero, five.
        return words + wo_readDigitGroups(module, list, stop + 1,
                                          static_cast<size_t>(end - stop - 1), 3, variant, nullptr);
    }
    if (spoken) {
        start(list, woAnd);
        newReadingPiece(list);
        words++;
    }
    return words + wo_readFraction(module, list, stop, static_cast<size_t>(end - stop));
}

// Picks the separator, refuses the token if some byte does not fit that kind, then reads each
// group in brackets with the separator between them: 12-34 gives ( 12 ) - ( 34 ). A refusal comes
// before anything is put and returns 0.
int wo_readNumberSequence(const Reporter *module, ReadingList &list, const char *text,
                          size_t length, int variant, const SayAsItem *sayAs) {
    reserveReadings(list, length);
    const std::string_view all(text, length);
    bool hasBlank = false;
    for (size_t i = 0; i < length; i++)
        hasBlank = hasBlank || blankAt(text, i, length) > 0;
    const SequenceKind *kind = SEQUENCE_KINDS;
    while (kind->test && !(kind->test == ' ' ? hasBlank : all.find(kind->test) != all.npos))
        kind++;
    const bool blanks = kind->test == ' ';
    for (size_t i = 0; i < length; i++) {
        const char c = text[i];
        const bool allowed = isDigit(c) || isFractionByte(c) ||
                             (blanks ? blankAt(text, i, length) > 0
                                     : kind->separator && (c == kind->separator || c == ','));
        if (!allowed)
            return 0;
    }
    // The separator's name is said only if the token holds a comma; otherwise a bare "-" goes in,
    // so 10.20 and 10/20 both get a dash.
    const char *word = blanks       ? ","
                       : kind->name ? (all.find(',') != all.npos ? kind->name : "-")
                                    : nullptr;
    // Gives the separator's length in bytes at i, 0 for none.
    auto separatorAt = [&](size_t i) -> size_t {
        if (blanks)
            return blankAt(text, i, length);
        return kind->separator && text[i] == kind->separator ? 1 : 0;
    };
    const bool telephone = interpretAsOf(sayAs) == numread::SAY_AS_TELEPHONE;
    int words = 0;
    size_t i = 0;
    for (;;) {
        // Repeated separators collapse into one, and those at the start are passed over.
        while (i < length && separatorAt(i))
            i += separatorAt(i);
        if (i >= length)
            break;
        const size_t groupStart = i;
        while (i < length && !separatorAt(i))
            i++;
        const size_t groupEnd = i;
        put(list, "(");
        newReadingPiece(list);
        size_t part = groupStart;
        // index counts the commas and fraction characters passed in this group, and part marks
        // where the digits not yet read begin.
        int index = 0;
        for (size_t j = groupStart; j < groupEnd;) {
            if (text[j] == ',') {
                if (j > part) {
                    words +=
                        wo_readCardinal(module, list, text + part, j - part, 0, variant, nullptr);
                    start(list, ",");
                }
                start(list, "kos", text + j, 1);
                newReadingPiece(list);
                words++;
                part = ++j;
                index++;
            } else if (isFractionByte(text[j])) {
                if (j > part) {
                    words +=
                        wo_readCardinal(module, list, text + part, j - part, 0, variant, nullptr);
                    start(list, woAnd);
                    newReadingPiece(list);
                    words++;
                }
                words += wo_readFraction(module, list, text + j, groupEnd - j);
                // Steps over the whole character even if wo_readFraction did not know it, and by
                // at least one byte, so the loop moves on.
                uint32_t c;
                const int n = utf8Decode(text + j, groupEnd - j, &c);
                j += n > 0 ? static_cast<size_t>(n) : 1;
                part = j;
                index++;
            } else {
                j++;
            }
        }
        if (part < groupEnd) {
            const char *p = text + part;
            const size_t n = groupEnd - part;
            // Digits before any mark are one number, or digit groups for a leading zero or a
            // telephone number; digits after the first mark go in threes, as decimals do.
            if (index == 0 && p[0] != '0' && !telephone)
                words += wo_readCardinal(module, list, p, n, 0, variant, nullptr);
            else if (index == 0)
                words += wo_readDigitGroups(module, list, p, n,
                                            n == 4 && p[0] == '0' ? 4 : pairsOrTriples(n), variant,
                                            nullptr);
            else if (index == 1)
                words += wo_readDigitGroups(module, list, p, n, 3, variant, nullptr);
            else
                words += wo_readCardinal(module, list, p, n, 0, variant, nullptr);
        }
        start(list, ")");
        if (i < length && word) {
            newReadingPiece(list);
            // A spoken name is set off by a "," piece, which a one-byte mark does not need.
            if (std::strlen(word) > 1) {
                put(list, ",");
                newReadingPiece(list);
                words++;
            }
            if (blanks)
                put(list, word);
            else
                put(list, word, text + i, 1);
            newReadingPiece(list);
            words++;
        }
        if (i < length)
            i += separatorAt(i);
    }
    return words;
}

namespace {

// A run of bytes inside the token, not owned. The pointer tells whether it is set, so a default
// Field means the part was not written.
struct Field {
    const char *text = nullptr;
    size_t length = 0;
    explicit operator bool() const { return text != nullptr; }
};

// The blanks at text[i] skipped between the fields of a date or a time.
size_t skipBlanks(const char *text, size_t i, size_t length) {
    while (i < length) {
        const size_t n = blankAt(text, i, length);
        if (n == 0)
            break;
        i += n;
    }
    return i;
}

// An unset field counts as zero, so a time without minutes is handled like one with 00.
bool nonZeroDigit(const Field &f) {
    for (size_t i = 0; f && i < f.length; i++)
        if (f.text[i] >= '1' && f.text[i] <= '9')
            return true;
    return false;
}

} // namespace

// Takes 1 to 12 with leading zeros allowed, so "007" is July; the limit of three further digits
// keeps the sum small. A refusal puts nothing in the list.
int wo_readMonth(const Reporter *, ReadingList &list, const char *text, size_t length) {
    const size_t zeros = zerosAt(text, length);
    const size_t rest = length - zeros;
    if (rest == 0 || rest > 3)
        return 0;
    int month = 0;
    for (size_t i = zeros; i < length; i++) {
        if (!isDigit(text[i]))
            return 0;
        month = month * 10 + (text[i] - '0');
    }
    if (month < 1 || month > 12)
        return 0;
    put(list, woMonthNames[month - 1], text, length);
    return 1;
}

// Cuts the token into up to three digit runs, assigns each by the letter at its place in format,
// then speaks day, month and year in that order however they were written. A run whose letter is
// missing or unknown goes to extra and is read last as a plain number.
int wo_readDate(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs) {
    const char *format = sayAs && sayAs->format ? sayAs->format.get() : "dmy";
    Field day, month, year, extra[3];
    int extras = 0;
    size_t at = 0;
    bool ended = false;
    for (int g = 0; g < 3 && !ended; g++) {
        if (g > 0) {
            at = skipBlanks(text, at, length);
            if (at >= length)
                break;
        }
        const size_t from = at;
        while (at < length && isDigit(text[at]))
            at++;
        if (at == from)
            return 0;
        const Field f{text + from, at - from};
        const char letter = g < static_cast<int>(std::strlen(format)) ? format[g] : 0;
        (letter == 'd' ? day : letter == 'm' ? month : letter == 'y' ? year : extra[extras++]) = f;
        at = skipBlanks(text, at, length);
        if (at >= length)
            ended = true;
        else if (!isDigit(text[at]))
            at++;
    }
    // Text left after the third run and its one separator byte refuses the token.
    if (!ended && at < length)
        return 0;

    reserveReadings(list, 6);
    int words = 0;
    bool first = true;
    auto next = [&] {
        if (!first)
            newReadingPiece(list);
        first = false;
    };
    if (day) {
        next();
        const std::string_view d(day.text, day.length);
        // The first of the month has a phrase of its own, without the number.
        if (d == "1" || d == "01") {
            put(list, "b\xC3\xA9s", day.text, day.length);
            start(list, "bi");
            start(list, "j\xC3\xABkk");
            words += 3;
        } else if (month) {
            // The noun follows the first component: day 15 gives ten + "i", "fan", "ak", five, and
            // then "ci" before the month.
            words += wo_readCardinal(module, list, day.text, day.length, 0, variant, "fan");
            start(list, "ci");
            words++;
        } else {
            words += wo_readCardinal(module, list, day.text, day.length, 0, variant, nullptr);
        }
    }
    if (month) {
        next();
        if (!wo_readMonth(module, list, month.text, month.length)) {
            // The day may already be in the list, so it has to be taken out before 0 is returned.
            clearReadings(list);
            return 0;
        }
        words++;
    }
    if (year) {
        next();
        // A year on its own is just the number; "atum" comes only after a day or a month.
        if (words > 0) {
            put(list, "atum");
            newReadingPiece(list);
            words++;
        }
        words += wo_readCardinal(module, list, year.text, year.length, 0, variant, nullptr);
    }
    for (int i = 0; i < extras; i++) {
        next();
        words += wo_readCardinal(module, list, extra[i].text, extra[i].length, 0, variant, nullptr);
    }
    return words;
}

// Works in three steps: split time.text into hours, minutes and seconds by the format's letters,
// choose how the hour is spoken, then put the parts with their brackets and unit words.
int wo_readTime(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs) {
    numread::TimeFormat time;
    numread::readTimeFormat(time, text, length,
                            sayAs && sayAs->format ? sayAs->format.get() : "hm-12");
    const size_t letters = std::strlen(time.format);
    const char *hourWord = time.hourLetter ? "waxtu" : nullptr;
    const char *minuteWord = time.minuteLetter ? "simili" : nullptr;
    const char *secondWord = time.secondLetter ? "saa" : nullptr;
    const bool clock24 = time.clock == 24;

    Field hours, minutes, seconds, extra[3];
    int extras = 0;
    size_t at = 0;
    bool ended = false;
    for (size_t f = 0; f < 3 && !ended; f++) {
        const size_t from = at;
        // A minus or a decimal part is taken in a duration only, and the decimal part must end the
        // token.
        if (time.duration && at < time.length && time.text[at] == '-')
            at++;
        while (at < time.length && isDigit(time.text[at]))
            at++;
        if (time.duration && at < time.length && (time.text[at] == ',' || time.text[at] == '.')) {
            at++;
            while (at < time.length && isDigit(time.text[at]))
                at++;
            if (at != time.length)
                return 0;
        }
        // A field that takes no byte refuses the token. Unlike in wo_readDate, blanks after a
        // separator are not skipped, so they lead here.
        if (at == from)
            return 0;
        const Field field{time.text + from, at - from};
        const char letter = f < letters ? time.format[f] : 0;
        (letter == 'h'   ? hours
         : letter == 'm' ? minutes
         : letter == 's' ? seconds
                         : extra[extras++]) = field;
        // Blanks end the field; a byte other than a digit after them is its separator.
        const size_t past = skipBlanks(time.text, at, time.length);
        if (past >= time.length)
            ended = true;
        else
            at = past > at && isDigit(time.text[past]) ? past : past + 1;
    }
    if (!ended && at < time.length)
        return 0;
    // Fields without a letter fill the first free one of hours, minutes and seconds, until all
    // three are taken.
    for (int i = 0, used = 0; i < extras; i++) {
        Field *slot = !hours ? &hours : !minutes ? &minutes : &seconds;
        if (*slot)
            break;
        *slot = extra[used++];
    }

    int hour = 0;
    if (hours && hours.length <= 3)
        for (size_t i = 0; i < hours.length; i++)
            hour = isDigit(hours.text[i]) ? hour * 10 + (hours.text[i] - '0') : hour;
    const char *special = nullptr;
    const char *phrase[2] = {nullptr, nullptr};
    int spoken = hour;
    // The part of the day is added when the hour starts with 0, is 12 or more, or the clock is a
    // 24-hour one: 08 is eight "ci suba", 15 is three "ci ngoon", 21 is nine "ci guddi". 0 and 12
    // have words of their own, and a bare 8 on another clock stays plain.
    if (!time.duration && hours && (hours.text[0] == '0' || hour >= 12 || clock24)) {
        if (hour == 0) {
            special = "minwi";
        } else if (hour == 12) {
            special = "midi";
        } else {
            spoken = hour > 12 ? hour - 12 : hour;
            const bool night = hour <= 5 || hour >= 19;
            phrase[0] = "ci";
            phrase[1] = night ? "guddi" : hour <= 11 ? "suba" : "ngoon";
        }
    }
    // Full hours drop their zeros, so 8:00 reads the hour alone; 8:00:05 keeps the minutes because
    // the seconds are not zero.
    const bool dropZeros = hours && !nonZeroDigit(minutes) && !nonZeroDigit(seconds);
    const bool sayMinutes = minutes && !dropZeros;
    const bool saySeconds = seconds && !dropZeros;

    reserveReadings(list, 14);
    // Later parts open a bracket only after CLOSED, so a time that starts at NONE gets no brackets
    // at all.
    enum { NONE, OPEN, CLOSED } bracket = NONE;
    int words = 0;
    auto word = [&](const char *w, const char *span = nullptr, size_t spanLength = 0) {
        start(list, w, span, spanLength);
        words++;
    };
    auto close = [&] {
        start(list, ")");
        bracket = CLOSED;
    };
    // When minutes are said, brackets are left out only if the hour has its word, the minutes have
    // none and no seconds follow. With no unit words, 08:30 gives ( eight ) "ci" "suba" ( thirty
    // ).
    if (sayMinutes && (saySeconds || !hourWord || minuteWord)) {
        start(list, "(");
        bracket = OPEN;
    }
    if (hours) {
        if (time.duration) {
            newReadingPiece(list);
            words += wo_readDecimal(module, list, hours.text, hours.length, variant, hourWord);
        } else if (special) {
            word(special, hours.text, hours.length);
        } else if (spoken <= 9) {
            word(woUnitWords[spoken], hours.text, hours.length);
            if (hourWord) {
                if (spoken > 1)
                    glue(list, "i");
                word(hourWord);
            }
        } else if (spoken <= 12) {
            // The words are shared out over the written digits: 23 is spoken as 11, ten on the 2
            // and one on the 3, while 22 is spoken as 10 and ten takes both digits.
            const int units = spoken - 10;
            word(woTensWords[1], hours.text, units == 0 ? std::min<size_t>(2, hours.length) : 1);
            if (hourWord) {
                glue(list, "i");
                word(hourWord);
            }
            if (units) {
                word(woAnd);
                word(woUnitWords[units], hours.text + 1, hours.length - 1);
            }
        } else {
            newReadingPiece(list);
            words +=
                wo_readDigitGroups(module, list, hours.text, hours.length, 3, variant, hourWord);
        }
        // An hour with its word and minutes without one share a bracket, which the minutes then
        // close.
        if (bracket == OPEN && !(hourWord && !minuteWord && sayMinutes))
            close();
        for (const char *w : phrase)
            if (w)
                word(w);
    }
    if (sayMinutes) {
        if (bracket == CLOSED) {
            start(list, "(");
            bracket = OPEN;
        }
        if (!time.duration && minuteWord) {
            word("teg");
            word("na");
        }
        newReadingPiece(list);
        // The digits pass through wo_readCardinal, where a leading zero is silent, so 05 reads as
        // five.
        words += wo_readDecimal(module, list, minutes.text, minutes.length, variant, minuteWord);
        if (bracket == OPEN && !(minuteWord && !secondWord && saySeconds))
            close();
    }
    if (saySeconds) {
        if (bracket == CLOSED) {
            start(list, "(");
            bracket = OPEN;
        }
        newReadingPiece(list);
        words += wo_readDecimal(module, list, seconds.text, seconds.length, variant, secondWord);
        if (bracket == OPEN)
            close();
    }
    // The fields' spans lie in time.text, so a rewritten text must not stay behind them once time
    // goes out of scope.
    if (time.rewritten)
        attachReadingInput(list);
    return words;
}

// Spells a copy of the integer part without periods and spaces, then maps the spans back to the
// token. A comma or a fraction character ends that part, as in 12.500,75.
int wo_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t length,
                      int variant) {
    reserveReadings(list, length);
    const char *p = text;
    const char *end = text + length;
    int words = 0;
    if (p < end && *p == '-') {
        put(list, woMinus, p, 1);
        newReadingPiece(list);
        words++;
        p++;
    }
    // The digits without their group separators, up to a comma or a fraction character.
    std::unique_ptr<char[]> scratch(new (std::nothrow) char[static_cast<size_t>(end - p) + 1]);
    if (!scratch)
        throwError(ERR_MEMORY);
    size_t kept = 0;
    const char *stop = p;
    for (; stop < end && *stop != ',' && !isFractionByte(*stop); stop++)
        if (*stop != '.' && *stop != ' ')
            scratch[kept++] = *stop;
    scratch[kept] = 0;
    // Pieces before this index, such as the minus, already point into the token and are left
    // alone.
    const size_t first = getReadingCount(list);
    words += wo_readCardinal(module, list, scratch.get(), kept, 0, variant, nullptr);

    // The pieces' spans move from the copy back into the token, the separators joining the
    // piece of the digits after them.
    const char *walk = p;
    // Relies on the pieces standing in reading order, as walk only moves forward. For 12.500 the
    // copy is 12500, and the piece of the 5 gets the span ".5".
    for (size_t i = first; i < getReadingCount(list); i++) {
        auto *piece = static_cast<ReadingPiece *>(list.pieces.items[i]);
        // Pieces without a span in the copy, such as "ak", keep what they have.
        if (!piece->input || piece->input < scratch.get() || piece->input > scratch.get() + kept)
            continue;
        const char *from = walk;
        for (uint64_t digits = 0; digits < piece->inputLength && walk < stop; walk++)
            if (*walk != '.' && *walk != ' ')
                digits++;
        piece->input = from;
        piece->inputLength = static_cast<uint64_t>(walk - from);
    }
    scratch.reset();

    if (stop == end)
        return words;
    if (*stop == ',') {
        if (stop != p)
            start(list, ",");
        start(list, "kos", stop, 1);
        newReadingPiece(list);
        words++;
        return words + wo_readDigitGroups(module, list, stop + 1,
                                          static_cast<size_t>(end - stop - 1), 3, variant, nullptr);
    }
    start(list, woAnd);
    newReadingPiece(list);
    words++;
    return words + wo_readFraction(module, list, stop, static_cast<size_t>(end - stop));
}

namespace {

// The Roman rewrite's room: its digits, the rest of the token and the terminator.
constexpr size_t ROMAN_BUFFER = 16;

} // namespace

// Tests the token kinds in a fixed order, so a token with several flags goes to the first that
// matches. Where the say-as code asks for another reading, that one is tried first, mostly with a
// warning when it fails, and the kind's own reader follows. kinds starts as the token's flags and
// may be narrowed to the kind whose reading worked.
int wo_readNumbers(const Reporter *module, ReadingList &list, const LexiqueWord &word, int variant,
                   uint32_t &kinds) {
    kinds = static_cast<uint32_t>(word.tokenKinds);
    // The tests below use this copy, because kinds is overwritten along the way.
    const uint32_t flags = kinds;
    const char *text = list.inputCopy;
    const size_t n = text ? static_cast<size_t>(list.inputLength) : 0;
    if (!text || !flags)
        return 0;
    const SayAsItem *sayAs = word.sayAs;
    const int code = sayAs ? sayAs->interpretAs : 0;
    const char *sayAsText = sayAs && sayAs->sayAs ? sayAs->sayAs.get() : "";
    auto warn = [&](const char *kind) {
        module->reportWarning("text \"%.*s\" (%s) is incompatible with \"%s\" value of the "
                              "<say-as> 'interpret-as' attribute",
                              static_cast<int>(n), text, kind, sayAsText);
    };
    // A reader that did not read the token leaves no piece for the next one.
    auto tried = [&](int result) {
        if (result == 0)
            clearReadings(list);
        return result;
    };
    // The token with its leading Roman numeral in digits, in a buffer of ROMAN_BUFFER bytes; a
    // rewrite that would not fit is not read. 0 for none.
    char roman[ROMAN_BUFFER];
    auto romanDigits = [&]() -> size_t {
        // The numeral grows when written in digits, so it is made in a wider buffer and copied
        // only if it fits roman with its terminator, at most 15 bytes of text.
        std::unique_ptr<char[]> wide(new (std::nothrow) char[n + 32]);
        if (!wide)
            throwError(ERR_MEMORY);
        const size_t made = readRoman(text, wide.get());
        if (made == 0 || made >= ROMAN_BUFFER)
            return 0;
        std::memcpy(roman, wide.get(), made + 1);
        return made;
    };
    auto dateOf = [&] { return tried(wo_readDate(module, list, text, n, variant, sayAs)); };
    auto timeOf = [&] { return tried(wo_readTime(module, list, text, n, variant, sayAs)); };
    auto sequenceOf = [&] {
        return tried(wo_readNumberSequence(module, list, text, n, variant, sayAs));
    };
    auto alphanumericOf = [&] {
        return tried(wo_readAlphanumeric(module, list, text, n, variant, sayAs));
    };
    int r = 0;

    // No clearing is needed here: wo_readDate refuses before it puts anything, or clears the list
    // itself.
    if (flags & TOKEN_DATE)
        return wo_readDate(module, list, text, n, variant, sayAs);
    if (flags & TOKEN_TIME) {
        // A say-as other than time asks for a sequence, or failing that an alphanumeric reading,
        // before the token is read as a time after all.
        if (sayAs && code != numread::SAY_AS_TIME) {
            if ((r = sequenceOf())) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return r;
            }
            if ((r = alphanumericOf())) {
                kinds = TOKEN_ALPHANUM;
                return r;
            }
            warn("TIME");
        }
        return wo_readTime(module, list, text, n, variant, sayAs);
    }
    if (flags & TOKEN_REAL_NUMBER) {
        // For a telephone number the separators part groups of digits, not thousands, so the
        // sequence reader goes first.
        if (code == numread::SAY_AS_TELEPHONE) {
            if ((r = sequenceOf())) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return r;
            }
            warn("REAL_NUMBER");
        }
        return wo_readRealNumber(module, list, text, n, variant);
    }
    if (flags & TOKEN_NUMBER_SEQUENCE) {
        if (code == numread::SAY_AS_DATE) {
            if ((r = dateOf()))
                return r;
            warn("NUMBER_SEQUENCE");
        } else if (code == numread::SAY_AS_TIME) {
            if ((r = timeOf())) {
                kinds = TOKEN_TIME;
                return r;
            }
            warn("NUMBER_SEQUENCE");
        }
        if ((r = sequenceOf()))
            return r;
        // The last resort: it takes digits and other bytes alike, so no further reader follows it.
        if ((r = wo_readAlphanumeric(module, list, text, n, variant, sayAs)))
            kinds = TOKEN_ALPHANUM;
        return r;
    }
    if (flags & TOKEN_ORDINAL)
        return wo_readOrdinal(module, list, text, n, variant);
    if (flags & TOKEN_ROMAN_ORDINAL) {
        const size_t made = romanDigits();
        if (made == 0)
            return 0;
        r = wo_readOrdinal(module, list, roman, made, variant);
        // roman is a local buffer, so the spans wo_readOrdinal took from it must not leave this
        // function.
        attachReadingInput(list);
        return r;
    }
    if (flags & TOKEN_ALPHANUM)
        return wo_readAlphanumeric(module, list, text, n, variant, sayAs);
    if (flags & TOKEN_NUMBER) {
        if (code == numread::SAY_AS_DATE) {
            if ((r = dateOf()))
                return r;
            warn("NUMBER");
        } else if (code == numread::SAY_AS_TIME) {
            if ((r = timeOf())) {
                kinds = TOKEN_TIME;
                return r;
            }
            warn("NUMBER");
        } else if (code == numread::SAY_AS_ORDINAL) {
            if ((r = tried(wo_readOrdinal(module, list, text, n, variant))))
                return r;
        }
        // Reached when no say-as reading worked; the integer reader refuses a token with other
        // bytes in it, which then falls to the alphanumeric one.
        if ((r = tried(wo_readInteger(module, list, text, n, variant, sayAs))))
            return r;
        if ((r = wo_readAlphanumeric(module, list, text, n, variant, sayAs)))
            kinds = TOKEN_ALPHANUM;
        return r;
    }
    if (flags & TOKEN_DECIMAL) {
        if (code == numread::SAY_AS_TIME) {
            if ((r = timeOf())) {
                kinds = TOKEN_TIME;
                return r;
            }
            warn("DECIMAL");
        }
        return wo_readDecimal(module, list, text, n, variant,
                              sayAs ? sayAs->detail.get() : nullptr);
    }
    if (flags & TOKEN_ROMAN) {
        // A Roman numeral is read as a number only when say-as asks for a cardinal or an ordinal.
        if (code == numread::SAY_AS_CARDINAL || code == numread::SAY_AS_ORDINAL) {
            const size_t made = romanDigits();
            if (made) {
                r = tried(code == numread::SAY_AS_CARDINAL
                              ? wo_readInteger(module, list, roman, made, variant, sayAs)
                              : wo_readOrdinal(module, list, roman, made, variant));
                if (r) {
                    attachReadingInput(list);
                    return r;
                }
            }
        }
        // Without a reading the token keeps no number kind: kinds becomes the upper or lower case
        // one by its first character, and 0 is returned.
        uint32_t c = 0;
        const bool upper = utf8Decode(text, n, &c) > 0 && uisupper(c);
        kinds = upper ? TOKEN_UC : TOKEN_LC;
        return 0;
    }
    return 0;
}

} // namespace tessivane
