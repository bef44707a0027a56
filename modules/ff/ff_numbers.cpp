/*
 * Turns number tokens into spoken Fula: readers append words to a ReadingList, with spans tying
 * them to the input bytes they stand for, and return a word count, 0 meaning not read. Control
 * enters at ff_readNumbers, which lets readByKind choose a reader from the token kind and the
 * say-as, and clears the list when nothing was read. The readers split the text into fields or
 * parts and pass the digits to ff_readCardinal, for a whole number, or to ff_readDigitGroups, for
 * digits read in short groups. The cardinal is built by Speller, which recurses from the highest
 * multiplier down and puts multiplier words before their counts.
 */
#include "modules/ff/ff_numbers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/ff/ff_number_words.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/reading_pieces.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

// The hundred's index in the multiplier tables. The FfMultiplier levels index the same tables, so
// their values must keep the tables' order.
constexpr int HUNDRED = 0;

// The words of the readers besides the number tables (ɓ C9 93, ɗ C9 97, ñ C3 B1).
constexpr const char *AND = "e";
constexpr const char *MINUS = "usti";
constexpr const char *COMMA = ",";
constexpr const char *ONE = "gooto";
constexpr const char *FIVE_FRANCS_ONE = "mbuu\xC9\x97u";
constexpr const char *FIVE_FRANCS = "buu\xC9\x97i";
constexpr const char *FRANC = "fiftin";
constexpr const char *PLURAL_AAJI = "aaji";
constexpr const char *PLURAL_UUJI = "uuji";
constexpr const char *PLURAL_UJI = "uji";
constexpr const char *CFA = "cfa";
constexpr const char *DECIMAL_COMMA = "piccal";
// The literal is split because a hex escape takes in every hex digit that follows it: with "ere"
// directly after \x93, the first e would become part of the escape.
constexpr const char *DECIMAL_POINT = "to\xC9\x93\xC9\x93"
                                      "ere";
constexpr const char *QUARTER = "nay\xC9\x93"
                                "al";
constexpr const char *HALF = "feccere";
constexpr const char *QUARTERS = "nay\xC9\x93"
                                 "e";
constexpr const char *DASH_WORD = "diidel";
constexpr const char *COLON_WORD = "to\xC9\x93\xC9\x93"
                                   "e-\xC9\x97i\xC9\x97i";
constexpr const char *SLASH_WORD = "palingol-\xC3\xB1"
                                   "aamo";
constexpr const char *HOUR = "waktu";
constexpr const char *MINUTE = "minit";
constexpr const char *SECOND = "segnood";
constexpr const char *NOON = "medi";
constexpr const char *MIDNIGHT = "minwi";
constexpr const char *NIGHT = "jemma";

using numread::allZeros;
using numread::digitsAt;
using numread::emitWord;
using numread::isBlank;
using numread::isDigit;
using numread::zerosAt;

bool telephone(const SayAsItem *sayAs) {
    return sayAs && sayAs->interpretAs == numread::SAY_AS_TELEPHONE;
}

// A byte of the fraction signs' UTF-8 forms (C2 BC, C2 BD, C2 BE), which stops a number's scan.
bool isFractionByte(char c) {
    // The cast matters where char is signed: 0xC2 would then be negative and equal to none of
    // these constants.
    const auto b = static_cast<uint8_t>(c);
    return b == 0xC2 || (b >= 0xBC && b <= 0xBE);
}

// The bytes of the character at text (1 for an invalid sequence, so that a scan moves on).
size_t characterLength(const char *text, size_t length) {
    uint32_t c = 0;
    const int n = utf8Decode(text, length, &c);
    return n > 0 ? static_cast<size_t>(n) : 1;
}

// Joins text to the last piece; its span [span, span + n) only when it continues that piece's.
void joinAt(ReadingList &list, const char *text, size_t textLength, const char *span, size_t n) {
    const ReadingPiece *last = getReadingPiece(list, getReadingCount(list) - 1);
    // For 5000th the last word covers "5" and the zeros start right after it, so the span grows to
    // "5000". When the bytes do not touch, the text is still joined but the span stays as it was.
    const bool continues = last && last->input && last->input + last->inputLength == span;
    list.newPiece = 0;
    appendReading(list, text, textLength, continues ? span : nullptr, continues ? n : 0);
}

// One cardinal reading: its words, whether the next word joins the leading zeros' piece, the count.
struct Speller {
    // Words made by word() are counted; plural endings and pieces emitted directly are not.
    // joinNext holds for one word, since word() clears it.
    ReadingList &list;
    bool joinNext = false;
    int count = 0;

    void word(const char *text, const char *span = nullptr, size_t n = 0) {
        if (joinNext)
            appendReading(list, text, std::strlen(text), span, n);
        else
            emitWord(list, text, span, n);
        joinNext = false;
        count++;
    }
    // A plural ending joined to the last word.
    void join(const char *text) { appendReading(list, text, std::strlen(text), nullptr, 0); }
    void read(const char *p, size_t d, bool ordinal, FfMultiplier m);
    void hundreds(const char *p, bool ordinal, FfMultiplier m);
    void tens(const char *p, bool ordinal, FfMultiplier m);
    void unit(const char *p, bool ordinal, FfMultiplier m);
};

// Splits off the digits above the highest multiplier and recurses on both sides. 1234567 gives "1"
// under FF_MILLION and "234567" below it, which in turn gives "234" under FF_THOUSAND and "567"
// for hundreds(). The multiplier m belongs to the count being read, and d must be at least 1.
void Speller::read(const char *p, size_t d, bool ordinal, FfMultiplier m) {
    // Stopping one digit short keeps a last "0" to be read, so "000" comes down to "0" and not to
    // an empty number.
    const size_t zeros = zerosAt(p, d - 1);
    p += zeros;
    d -= zeros;
    if (d >= 4) {
        const size_t group = d <= 6 ? d - 3 : d <= 9 ? d - 6 : d - 9;
        const FfMultiplier level = d <= 6 ? FF_THOUSAND : d <= 9 ? FF_MILLION : FF_MILLIARD;
        const char *lower = p + group;
        const size_t lowerLength = d - group;
        if (allZeros(lower, lowerLength)) {
            if (!ordinal) {
                // A round number is its count alone, read under the multiplier: 5000 becomes the
                // plural of thousand, then five, with no "e" after it.
                read(p, group, false, level);
                return;
            }
            // An exact ordinal: the zeros join the span of its last word.
            if (group == 1 && p[0] == '1')
                word(ffMultiplierOrdinal[level], p, 1);
            else
                read(p, group, true, level);
            joinAt(list, nullptr, 0, lower, lowerLength);
            return;
        }
        // Just the last part takes the ordinal form: in 1205th the thousand stays cardinal and 205
        // is read as an ordinal.
        read(p, group, false, level);
        // Zeros between the parts are passed over without a word: 1005 is the thousand, "e", five.
        // The lower part is not all zeros here, so a digit is left to read.
        const size_t skipped = zerosAt(lower, lowerLength);
        word(AND);
        read(lower + skipped, lowerLength - skipped, ordinal, m);
        return;
    }
    if (d == 3)
        hundreds(p, ordinal, m);
    else if (d == 2)
        tens(p, ordinal, m);
    else
        unit(p, ordinal, m);
}

// Reads three digits whose first is not 0. For 250 the words are the plural of hundred, two, "e",
// fifty; for 100 the single word for one hundred.
void Speller::hundreds(const char *p, bool ordinal, FfMultiplier m) {
    if (m != FF_NO_MULTIPLIER)
        word(ffMultiplierPlural[m]);
    // A round ordinal puts its ending on the last word, which covers the three digits: 300th is
    // the plural of hundred, then the ordinal of three.
    const bool round = p[1] == '0' && p[2] == '0';
    if (p[0] != '1')
        word(ffMultiplierPlural[HUNDRED]);
    if (round && ordinal) {
        word(p[0] == '1' ? ffMultiplierOrdinal[HUNDRED] : ffOrdinalUnits[p[0] - '0'], p, 3);
        return;
    }
    if (p[0] == '1')
        word(ffMultiplierOne[HUNDRED]);
    else
        word(ffCardinalUnits[p[0] - '0'], p, 1);
    if (round)
        return;
    // A zero in the middle is dropped from the rest: 105 leaves "5" and goes to unit(), 150 leaves
    // "50" and goes to tens().
    const size_t rest = p[1] == '0' ? 1 : 2;
    word(AND);
    // The multiplier goes down with the rest and is said again there: 253 000 names the thousand
    // before two hundred, before fifty and before three.
    read(p + 3 - rest, rest, ordinal, m);
}

void Speller::tens(const char *p, bool ordinal, FfMultiplier m) {
    if (m != FF_NO_MULTIPLIER)
        word(ffMultiplierPlural[m]);
    // The tens tables start at 10, so the first digit must not be 0. read() strips leading zeros
    // and hundreds() passes two digits just when the first is not 0, which keeps the index in
    // range.
    const int t = p[0] - '1';
    if (p[1] == '0') {
        word(ordinal ? ffOrdinalTens[t] : ffCardinalTensAlone[t], p, 2);
        return;
    }
    word(ffCardinalTens[t], p, 1);
    word(AND);
    unit(p + 1, ordinal, m);
}

// Reads the last digit of a count, after its multiplier if it has one. A count of one is the
// multiplier's singular word alone, without the word for one.
void Speller::unit(const char *p, bool ordinal, FfMultiplier m) {
    const int v = p[0] - '0';
    if (m == FF_MILLIARD || m == FF_MILLION || m == FF_THOUSAND) {
        if (v == 1) {
            // An exact ordinal ending in a count of one (21 000th) marks its multiplier, which
            // then stands for the digit, so that the zeros after it join its span.
            if (ordinal)
                word(ffMultiplierOrdinal[m], p, 1);
            else
                word(ffMultiplierOne[m]);
            return;
        }
        // Thousand has a plural word in the table for this place, while the two higher levels
        // build theirs here from the singular and a joined ending, "uuji" for the milliard and
        // "aaji" for the million.
        if (m == FF_THOUSAND) {
            word(ffMultiplierPlural[m]);
        } else {
            word(ffMultiplierOne[m]);
            join(m == FF_MILLIARD ? PLURAL_UUJI : PLURAL_AAJI);
        }
    }
    // The ordinal of zero has no word of its own: "ndiga".
    word(ordinal && v > 0 ? ffOrdinalUnits[v] : ffCardinalUnits[v], p, 1);
}

// The group size for a digit string: "0123" stays whole as a group of 4, an odd length goes by
// threes (12345 as 123, 45) and an even one by pairs (123456 as 12, 34, 56).
size_t pairsOrTriples(const char *digits, size_t n) {
    return n == 4 && digits[0] == '0' ? 4 : n % 2 ? 3 : 2;
}

} // namespace

// Reads the digits at the start of text and stops at the first other byte; without a digit it
// emits nothing and returns 0. The count leaves out the commas and the empty piece of the leading
// zeros.
int ff_readCardinal(ReadingList &list, const char *text, size_t length, bool ordinal,
                    FfMultiplier multiplier, int) {
    const size_t all = digitsAt(text, length);
    if (all == 0)
        return 0;
    Speller s{list};
    // The leading zeros open the first piece, which the first word joins; one digit remains.
    const size_t zeros = zerosAt(text, all - 1);
    // In "007" the empty piece covers "00" and the word for seven joins it with its own "7", so
    // the zeros keep their place in the input although they are not spoken.
    if (zeros) {
        emitWord(list, "", text, zeros);
        s.joinNext = true;
    }
    const char *p = text + zeros;
    const size_t d = all - zeros;
    // A number too long for the multiplier words is spelled digit by digit with commas between.
    // The ordinal flag and the multiplier have no effect here.
    if (d > FF_CARDINAL_DIGITS) {
        for (size_t i = 0; i < d; i++) {
            if (i)
                emitWord(list, COMMA);
            s.word(ffCardinalUnits[p[i] - '0'], p + i, 1);
        }
        return s.count;
    }
    s.read(p, d, ordinal, multiplier);
    return s.count;
}

// Reads the text in pieces of group bytes with a comma between them, the last one possibly
// shorter. Leading zeros in a group are said one by one and the rest is a cardinal: "0045" as a
// group of 4 gives zero, zero, forty-five.
int ff_readDigitGroups(ReadingList &list, const char *text, size_t length, size_t group,
                       int variant) {
    // A step of 0 would never advance the loop below.
    if (group == 0)
        return 0;
    int words = 0;
    for (size_t at = 0; at < length; at += group) {
        const size_t n = length - at < group ? length - at : group;
        const char *g = text + at;
        const size_t digits = digitsAt(g, n);
        const size_t zeros = zerosAt(g, digits);
        for (size_t i = 0; i < zeros; i++)
            emitWord(list, ffCardinalUnits[0], g + i, 1);
        words += static_cast<int>(zeros);
        if (digits > zeros)
            words +=
                ff_readCardinal(list, g + zeros, digits - zeros, false, FF_NO_MULTIPLIER, variant);
        if (at + group < length)
            emitWord(list, COMMA);
    }
    return words;
}

namespace {

// An amount in five-franc units ("mbuuɗu"), its rest in francs; no word of its own has a span
// into the input, so the whole input goes to the first word that has one.
int readFiveFrancs(ReadingList &list, int32_t value, int variant) {
    // For 27 this is 5 and 2, read as "buuɗi", five, "e", "fiftinaaji", two. For 6 it is 1 and 1,
    // read as "mbuuɗu gooto e fiftin gooto". A value of 0 yields no words at all, and the count
    // returned is 0.
    const int32_t fives = value / 5, rest = value % 5;
    // Room for a count below 2^31 and its NUL.
    char digits[12];
    int words = 0;
    auto count = [&](int32_t n) {
        const int k = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(n));
        words +=
            ff_readCardinal(list, digits, static_cast<size_t>(k), false, FF_NO_MULTIPLIER, variant);
    };
    auto say = [&](const char *word) {
        emitWord(list, word);
        words++;
    };
    if (fives == 1)
        say(FIVE_FRANCS_ONE);
    else if (fives > 1) {
        say(FIVE_FRANCS);
        count(fives);
    }
    if (rest == 0 && fives == 1)
        say(ONE);
    if (rest > 0) {
        if (fives == 1)
            say(ONE);
        if (fives > 0)
            say(AND);
        say(FRANC);
        if (rest > 1)
            appendReading(list, PLURAL_AAJI, std::strlen(PLURAL_AAJI), nullptr, 0);
        if (rest == 1)
            say(ONE);
        else
            count(rest);
    }
    attachReadingInput(list);
    return words;
}

int readAmount(const Reporter *module, ReadingList &list, const char *digits, size_t n, int variant,
               const SayAsItem &sayAs) {
    const char *format = sayAs.format ? sayAs.format.get() : "";
    if (std::strcmp(format, "mbuudu") == 0) {
        int64_t value = 0;
        // The loop ends as soon as the value reaches INT32_MAX, so a digit string of any length
        // cannot overflow the 64-bit sum. The largest amount read in five-franc units is
        // 2147483646.
        for (size_t i = 0; i < n && value < INT32_MAX; i++)
            value = value * 10 + (digits[i] - '0');
        if (value < INT32_MAX)
            return readFiveFrancs(list, static_cast<int32_t>(value), variant);
        if (module)
            module->reportWarning("text \"%.*s\" is incompatible with \"%s\" format of the "
                                  "<say-as> 'format' attribute for 'interpret-as' \"%s\"",
                                  static_cast<int>(n), digits, format, sayAs.sayAs.get());
    }
    // An amount too large for the five-franc form also comes here, after the warning, and is read
    // as a plain number. The formats "XOF" and "CFA" add the currency word after it.
    int words = ff_readCardinal(list, digits, n, false, FF_NO_MULTIPLIER, variant);
    if (std::strcmp(format, "XOF") == 0 || std::strcmp(format, "CFA") == 0) {
        emitWord(list, CFA);
        words++;
    }
    return words;
}

} // namespace

// Reads an optional "-" and then digits to the end of the text. Anything else returns 0 before a
// word is emitted, so that the caller can try another reading.
int ff_readInteger(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const SayAsItem *sayAs) {
    const size_t sign = length > 0 && text[0] == '-' ? 1 : 0;
    const size_t n = length - sign;
    if (n == 0 || digitsAt(text + sign, n) != n)
        return 0;
    int words = 0;
    if (sign) {
        // In a telephone number the sign is passed on as the mark itself and not as the word
        // "usti".
        emitWord(list, telephone(sayAs) ? "-" : MINUS, text, 1);
        words++;
    }
    const char *digits = text + sign;
    // A leading zero would be silent in a cardinal, so such a number is read in groups, where
    // zeros are spoken: "0612" gives zero, then six hundred twelve. A lone "0" goes on to the
    // cardinal.
    if ((digits[0] == '0' && n >= 2) || telephone(sayAs))
        return words + ff_readDigitGroups(list, digits, n, pairsOrTriples(digits, n), variant);
    if (sayAs && sayAs->sayAs && std::strcmp(sayAs->sayAs.get(), "currency") == 0) {
        const int amount = readAmount(module, list, digits, n, variant, *sayAs);
        // An amount without words, such as 0 in five-franc units, makes the whole result 0 even
        // after a sign, and the caller then clears the sign's word.
        return amount ? words + amount : 0;
    }
    return words + ff_readCardinal(list, digits, n, false, FF_NO_MULTIPLIER, variant);
}

int ff_readOrdinal(ReadingList &list, const char *text, size_t length, int variant) {
    const size_t d = digitsAt(text, length);
    if (d == 0)
        return 0;
    const int words = ff_readCardinal(list, text, d, true, FF_NO_MULTIPLIER, variant);
    // The class suffix, letter by letter onto the ordinal word; a letter outside its position's
    // set, and all after the third, only lengthen the word's span.
    size_t index = 0;
    for (size_t i = d; i < length; index++) {
        const size_t n = characterLength(text + i, length - i);
        const char c = text[i];
        // The index counts characters and not bytes, so a two-byte letter takes one place. In
        // "2an" both letters are copied; in "2ɓo" neither is, since ɓ is outside the first set and
        // o outside the second, and they just extend the span.
        const bool copied = (index == 0 && n == 1 && std::strchr("aeiou", c)) ||
                            (index == 1 && n == 1 && std::strchr("lmnry", c)) ||
                            (index == 1 && n == 2 && std::memcmp(text + i, "\xC3\xB1", 2) == 0) ||
                            (index == 2 && n == 1 && std::strchr("eiu", c));
        joinAt(list, copied ? text + i : nullptr, copied ? n : 0, text + i, n);
        i += n;
    }
    return words;
}

// Cuts the text into runs of digits and of other characters, with commas between. Other runs go
// out unchanged as their own text, digit runs through the group reader. With more than two runs,
// as in "A12B", each run is put in brackets; the brackets and commas are not counted.
int ff_readAlphanumeric(ReadingList &list, const char *text, size_t length, int variant,
                        const SayAsItem *sayAs) {
    const size_t runs = numread::countRuns(text, length);
    reserveReadings(list, runs);
    const bool brackets = runs > 2;
    int words = 0;
    for (size_t i = 0; i < length;) {
        const size_t from = i;
        const bool digits = isDigit(text[i]);
        i += numread::runAt(text + i, length - i);
        const char *p = text + from;
        const size_t k = i - from;
        if (brackets)
            emitWord(list, "(");
        if (!digits) {
            newReadingPiece(list);
            appendReading(list, p, k, p, k);
            words++;
        } else {
            // Unlike in pairsOrTriples, four digits stay one number here even without a leading
            // zero: "AB1234" ends in 1234 as a whole. In a telephone number four digits that do
            // not start with 0 are read in pairs.
            const size_t group = k == 4 && !(telephone(sayAs) && p[0] != '0') ? 4 : k % 2 ? 3 : 2;
            words += ff_readDigitGroups(list, p, k, group, variant);
        }
        if (brackets)
            emitWord(list, ")");
        if (i < length)
            emitWord(list, COMMA);
    }
    return words;
}

int ff_readFraction(const Reporter *module, ReadingList &list, const char *text, size_t length) {
    uint32_t c = 0;
    const int n = utf8Decode(text, length, &c);
    // An invalid sequence gives a length of 0, so the warning below quotes an empty text and no
    // broken bytes.
    const size_t k = n > 0 ? static_cast<size_t>(n) : 0;
    if (n > 0 && c == 0xBC) {
        emitWord(list, QUARTER, text, k);
        return 1;
    }
    if (n > 0 && c == 0xBD) {
        emitWord(list, HALF, text, k);
        return 1;
    }
    if (n > 0 && c == 0xBE) {
        // The second word has no span of its own: a span given twice would overlap the first.
        emitWord(list, QUARTERS, text, k);
        emitWord(list, ffCardinalUnits[3]);
        return 2;
    }
    if (module)
        module->reportWarning("%s (%d): unknown fraction '%.*s'", "modules/ff/ff_numbers.cpp",
                              __LINE__, static_cast<int>(k), text);
    return 0;
}

namespace {

// A leading "-" read as "usti"; the position after it.
size_t readSign(ReadingList &list, const char *text, size_t length, int &words) {
    if (length == 0 || text[0] != '-')
        return 0;
    emitWord(list, MINUS, text, 1);
    words++;
    return 1;
}

} // namespace

// Reads a sign, a whole part and then either a decimal mark with its digits or a fraction sign.
// "-12,5" becomes "usti", twelve, a pause, "piccal", five; "12½" becomes twelve, "e", "feccere".
// With no whole part the pause and the "e" are left out.
int ff_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const char *) {
    reserveReadings(list, length);
    int words = 0;
    const size_t start = readSign(list, text, length, words);
    size_t i = start;
    while (i < length && text[i] != ',' && text[i] != '.' && !isFractionByte(text[i]))
        i++;
    if (i > start)
        words += ff_readCardinal(list, text + start, i - start, false, FF_NO_MULTIPLIER, variant);
    if (i == length)
        return words;
    if (text[i] == ',' || text[i] == '.') {
        if (i > start)
            emitWord(list, COMMA);
        emitWord(list, text[i] == ',' ? DECIMAL_COMMA : DECIMAL_POINT, text + i, 1);
        words++;
        // Decimals go by threes from the left, so 3,14159 is read as 141, then 59 after the mark.
        return words + ff_readDigitGroups(list, text + i + 1, length - i - 1, 3, variant);
    }
    if (i > start) {
        emitWord(list, AND);
        words++;
    }
    return words + ff_readFraction(module, list, text + i, length - i);
}

int ff_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t length,
                      int variant) {
    reserveReadings(list, length);
    int words = 0;
    const size_t start = readSign(list, text, length, words);
    size_t i = start;
    bool (*separator)(char) = [](char c) { return c == '.' || c == ' '; };
    std::string copy;
    // Periods and blanks are taken as digit grouping and left out of the copy: "1.234.567" is read
    // as the single number 1234567. The comma alone is the decimal mark here.
    for (; i < length && text[i] != ',' && !isFractionByte(text[i]); i++)
        if (!separator(text[i]))
            copy += text[i];
    if (!copy.empty()) {
        const size_t first = getReadingCount(list);
        words += ff_readCardinal(list, copy.data(), copy.size(), false, FF_NO_MULTIPLIER, variant);
        // The new words' spans point into the local copy. They must be moved back onto the input
        // before the copy goes out of scope, and from the first new piece on, so that the sign's
        // piece is not touched.
        numread::moveSpansBack(list, first, copy, text + start, i - start, separator);
    }
    if (i == length)
        return words;
    if (text[i] == ',') {
        if (i > 0)
            emitWord(list, COMMA);
        emitWord(list, DECIMAL_COMMA, text + i, 1);
        words++;
        return words + ff_readDigitGroups(list, text + i + 1, length - i - 1, 3, variant);
    }
    emitWord(list, AND);
    words++;
    return words + ff_readFraction(module, list, text + i, length - i);
}

// Reads items between separators, each item in brackets. One kind of separator is chosen for the
// whole text, the first one found in the order of the tests below; commas and fraction signs may
// still stand inside an item.
int ff_readNumberSequence(const Reporter *module, ReadingList &list, const char *text,
                          size_t length, int variant, const SayAsItem *sayAs) {
    reserveReadings(list, length);
    const std::string t(text, length);
    auto has = [&t](char c) { return t.find(c) != std::string::npos; };
    const char *separators = "";
    const char *word = nullptr;
    if (has('-'))
        separators = "-", word = DASH_WORD;
    else if (has('.'))
        separators = ".", word = DECIMAL_POINT;
    else if (has(':'))
        separators = ":", word = COLON_WORD;
    else if (has('/'))
        separators = "/", word = SLASH_WORD;
    else if (has(','))
        separators = ",", word = DECIMAL_COMMA;
    else if (t.find_first_of(" \t\xA0") != std::string::npos)
        separators = " \t\xA0", word = COMMA;
    // This check comes before any word is emitted. "12-34.5" is refused, because the hyphen was
    // chosen and the period is then neither separator nor part of an item. NUL needs its own test,
    // since strchr finds the terminator too.
    for (char c : t)
        if (!isDigit(c) && c != ',' && !isFractionByte(c) &&
            (c == '\0' || !std::strchr(separators, c)))
            return 0;
    const bool blanks = word == COMMA;
    // Without a comma in the text the separator goes out as a plain "-", so "12-34" has no
    // "diidel". In "1,5-2" the comma keeps the word, which tells the separator apart from the
    // decimal mark.
    if (!has(',') && *separators && !blanks)
        word = "-";
    auto isSeparator = [separators](char c) { return c != '\0' && std::strchr(separators, c); };

    int words = 0;
    size_t i = 0;
    while (i < length && isSeparator(text[i]))
        i++;
    while (i < length) {
        size_t end = i;
        while (end < length && !isSeparator(text[end]))
            end++;
        emitWord(list, "(");
        // The item's parts end at each comma and fraction; the last is read by its place.
        int part = 0;
        size_t from = i;
        // For the item "1,5" the loop reads 1, a pause and "piccal", and leaves "5" for the code
        // after it. A fraction sign is stepped over by its whole character, so that its second
        // byte is not taken for another sign.
        for (size_t k = i; k < end;) {
            const char c = text[k];
            if (c != ',' && !isFractionByte(c)) {
                k++;
                continue;
            }
            const bool before = k > from;
            if (before)
                words +=
                    ff_readCardinal(list, text + from, k - from, false, FF_NO_MULTIPLIER, variant);
            size_t step = 1;
            if (c == ',') {
                if (before)
                    emitWord(list, COMMA);
                emitWord(list, DECIMAL_COMMA, text + k, 1);
                words++;
            } else {
                if (before) {
                    emitWord(list, AND);
                    words++;
                }
                words += ff_readFraction(module, list, text + k, end - k);
                step = characterLength(text + k, end - k);
            }
            part++;
            k += step;
            from = k;
        }
        if (from < end) {
            const char *p = text + from;
            const size_t n = end - from;
            // A first part with a leading zero, or in a telephone number, is read in groups so
            // that its zeros are heard. The part after one comma is read like decimals, by threes,
            // and the others as cardinals.
            if (part == 0 && (p[0] == '0' || telephone(sayAs)))
                words += ff_readDigitGroups(list, p, n, pairsOrTriples(p, n), variant);
            else if (part == 1)
                words += ff_readDigitGroups(list, p, n, 3, variant);
            else
                words += ff_readCardinal(list, p, n, false, FF_NO_MULTIPLIER, variant);
        }
        emitWord(list, ")");
        if (end < length && word) {
            // Separator words are set off by a pause; a single mark such as "-" is not. Between
            // blanks the mark is itself the comma, emitted without a span.
            if (std::strlen(word) > 1)
                emitWord(list, COMMA);
            if (blanks)
                emitWord(list, word);
            else
                emitWord(list, word, text + end, 1);
            words++;
        }
        i = end;
        // A run of separators counts as one, so no empty item is read between them.
        while (i < length && isSeparator(text[i]))
            i++;
    }
    return words;
}

int ff_readMonth(const Reporter *, ReadingList &list, const char *text, size_t length) {
    if (length == 0 || digitsAt(text, length) != length)
        return 0;
    const size_t zeros = zerosAt(text, length);
    const numread::Field rest{text + zeros, length - zeros};
    const int month = rest.value();
    if (month < 1 || month > 12)
        return 0;
    // The span takes in the leading zeros too: "07" picks entry 6 of the table and covers both
    // digits.
    emitWord(list, ffMonthNames[month - 1], text, length);
    return 1;
}

// The words come out as day, month, year and then the extra fields, whatever the order in the
// input; absent fields are passed over. An absent or empty format falls back to "dmy".
int ff_readDate(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs) {
    const char *format = sayAs && sayAs->format ? sayAs->format.get() : nullptr;
    numread::DateFields date;
    if (!numread::readDateFields(date, text, length, format && *format ? format : "dmy"))
        return 0;
    reserveReadings(list, 6);
    int words = 0;
    auto number = [&](const numread::Field &f) {
        if (f.text)
            words += ff_readCardinal(list, f.text, f.length, false, FF_NO_MULTIPLIER, variant);
    };
    number(date.day);
    if (date.month.text) {
        if (!ff_readMonth(module, list, date.month.text, date.month.length)) {
            // The day may already be in the list when the month proves unreadable, so it is taken
            // out again before giving up.
            clearReadings(list);
            return 0;
        }
        words++;
    }
    number(date.year);
    for (size_t k = 0; k < date.extraCount; k++)
        number(date.extras[k]);
    return words;
}

int ff_readTime(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs) {
    numread::TimeFields time;
    if (!numread::readTimeFields(time, text, length, sayAs ? sayAs->format.get() : nullptr,
                                 "hm-12"))
        return 0;
    using numread::Field;
    Field &hour = time.hour, &minute = time.minute, &second = time.second;
    const bool duration = time.duration, hw = time.hourLetter, mw = time.minuteLetter,
               sw = time.secondLetter;

    int h = hour.value();
    bool midnight = false;
    const char *period = nullptr;
    // The hour is taken as one of a 24-hour clock if it starts with 0, is 12 or more, or the
    // fields say so; a duration is left alone. 15 becomes 3 without a period, 20 becomes 8 with
    // "jemma", 03 stays 3 with "jemma", and 00 is "minwi".
    if (!duration && hour.text && (hour.text[0] == '0' || h >= 12 || time.clock == 24)) {
        if (h >= 13 && h <= 17) {
            h -= 12;
        } else if (h >= 18) {
            h -= 12;
            period = NIGHT;
        } else if (h == 0) {
            midnight = true;
        } else if (h <= 5) {
            period = NIGHT;
        }
    }
    // A full hour drops its zeros, so "8:00" is the hour alone, while "8:00:30" keeps both fields.
    // This must come before the flags below are taken from the fields.
    if (hour.text && minute.value() == 0 && second.value() == 0)
        minute = second = Field{};
    const bool H = hour.text, M = minute.text, S = second.text;

    reserveReadings(list, 14);
    // Brackets group the parts of the time. After CLOSED the next part opens a bracket of its own;
    // in NONE no bracket was wanted, and the later parts add none.
    enum { NONE, OPEN, CLOSED } state = NONE;
    int words = 0;
    auto say = [&](const char *word, const char *span = nullptr, size_t n = 0) {
        emitWord(list, word, span, n);
        words++;
    };
    // A unit word, its plural ending joined unless the count is one.
    auto unitWord = [&](const char *word, const char *plural, bool one) {
        say(word);
        if (!one)
            appendReading(list, plural, std::strlen(plural), nullptr, 0);
    };
    auto open = [&] {
        if (state != OPEN) {
            emitWord(list, "(");
            state = OPEN;
        }
    };
    auto close = [&] {
        if (state == OPEN) {
            emitWord(list, ")");
            state = CLOSED;
        }
    };
    // A minute or second count: "gooto" for one, else its field as a decimal number.
    auto count = [&](const Field &f) {
        // The word for one carries no span. Other counts go through the decimal reader, so a field
        // with a decimal part can be read as well.
        if (f.value() == 1 && f.length > 0 && isDigit(f.text[0]))
            say(ONE);
        else
            words += ff_readDecimal(module, list, f.text, f.length, variant, nullptr);
    };

    // "8:30" is read as (8) (30). "8h30" gets no brackets, because the hour's unit word already
    // divides hour and minutes.
    if (M && (S || !hw || mw))
        open();
    if (H) {
        if (duration) {
            if (hw)
                unitWord(HOUR, PLURAL_UJI, h == 1);
            count(hour);
        } else if (midnight) {
            say(MIDNIGHT, hour.text, hour.length);
        } else if (h == 12) {
            say(NOON, hour.text, hour.length);
        } else if (h >= 1 && h <= 9) {
            if (hw)
                unitWord(HOUR, PLURAL_UJI, h == 1);
            // The span covers the field as written, although h may have been lowered: for "15" the
            // word for three stands for both digits.
            if (h == 1)
                say(ONE);
            else
                say(ffCardinalUnits[h], hour.text, hour.length);
        } else if (h == 10 || h == 11) {
            if (hw)
                unitWord(HOUR, PLURAL_UJI, false);
            if (h == 10) {
                say(ffCardinalTens[0], hour.text, hour.length < 2 ? hour.length : 2);
            } else {
                // Eleven is said as ten, "e", one, and its two digits are shared out. For "23",
                // lowered to 11, ten covers the "2" and one the "3".
                say(ffCardinalTens[0], hour.text, 1);
                say(AND);
                say(ffCardinalUnits[1], hour.text + 1, hour.length - 1);
            }
        } else {
            if (hw)
                unitWord(HOUR, PLURAL_UJI, false);
            words += ff_readDigitGroups(list, hour.text, hour.length, 3, variant);
        }
        // An hour with its unit letter, followed by minutes without one, stays in the same group
        // as those minutes.
        if (!(hw && !mw && M))
            close();
    }
    if (M) {
        if (state == CLOSED)
            open();
        if (mw) {
            say(AND);
            unitWord(MINUTE, PLURAL_AAJI, minute.value() == 1);
        }
        count(minute);
        // Seconds without a letter after lettered minutes share the minutes' bracket; otherwise it
        // is closed here and the seconds open another.
        if (!(mw && !sw && S))
            close();
    }
    if (S) {
        if (state == CLOSED)
            open();
        if (sw) {
            say(AND);
            unitWord(SECOND, PLURAL_AAJI, second.value() == 1);
        }
        count(second);
        close();
    }
    // The period of the day follows the minutes and seconds: "20:15" ends in "jemma" after
    // fifteen.
    if (period)
        say(period);
    if (time.rewritten)
        attachReadingInput(list);
    return words;
}

namespace {

using numread::ROMAN_BUFFER;
using numread::romanDigits;
using numread::warnIncompatible;

// Tries the kinds in a fixed order, so a word with several kind bits gets the first one tested.
// When a fallback reads the word as another kind, kinds is overwritten to tell the caller. A
// result of 0 means that no reader took the word.
int readByKind(const Reporter *module, ReadingList &list, const LexiqueWord &word, int variant,
               uint32_t &kinds) {
    const SayAsItem *sayAs = word.sayAs;
    const int code = sayAs ? sayAs->interpretAs : 0;
    const char *text = list.inputCopy;
    const size_t length = static_cast<size_t>(list.inputLength);
    // A kind may be made of several bits, so the test asks for every one of them and not for an
    // overlap.
    auto is = [&kinds](uint32_t kind) { return (kinds & kind) == kind; };
    // A reader's result; a reader that read nothing leaves nothing for the next one.
    auto tried = [&list](int n) {
        if (n == 0)
            clearReadings(list);
        return n;
    };
    int n = 0;
    if (kinds == 0 || !text)
        return 0;
    if (is(TOKEN_DATE))
        return ff_readDate(module, list, text, length, variant, sayAs);
    if (is(TOKEN_TIME)) {
        // A time under some other say-as is not read as a clock time: it is tried as a number
        // sequence, then spelled as an alphanumeric.
        if (sayAs && code != numread::SAY_AS_TIME) {
            if ((n = tried(ff_readNumberSequence(module, list, text, length, variant, sayAs)))) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return n;
            }
            kinds = TOKEN_ALPHANUM;
            return ff_readAlphanumeric(list, text, length, variant, sayAs);
        }
        return ff_readTime(module, list, text, length, variant, sayAs);
    }
    if (is(TOKEN_REAL_NUMBER)) {
        if (code == numread::SAY_AS_TELEPHONE) {
            // A telephone number is first tried as a sequence; if that fails, a warning is given
            // and the ordinary reading follows.
            if ((n = tried(ff_readNumberSequence(module, list, text, length, variant, sayAs)))) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return n;
            }
            warnIncompatible(module, list, "REAL_NUMBER", sayAs);
        }
        return ff_readRealNumber(module, list, text, length, variant);
    }
    // A date or time under its say-as; a time gives the word the kind it was read as.
    auto dateOrTime = [&](const char *kind) {
        if (code != numread::SAY_AS_DATE && code != numread::SAY_AS_TIME)
            return false;
        if (code == numread::SAY_AS_DATE) {
            n = tried(ff_readDate(module, list, text, length, variant, sayAs));
        } else if ((n = tried(ff_readTime(module, list, text, length, variant, sayAs)))) {
            kinds = TOKEN_TIME;
        }
        if (n)
            return true;
        // A failed date or time is not final: after the warning the caller goes on with the
        // token's usual reading.
        warnIncompatible(module, list, kind, sayAs);
        return false;
    };
    auto alphanumeric = [&] {
        kinds = TOKEN_ALPHANUM;
        return ff_readAlphanumeric(list, text, length, variant, sayAs);
    };
    if (is(TOKEN_NUMBER_SEQUENCE)) {
        if (dateOrTime("NUMBER_SEQUENCE"))
            return n;
        if ((n = tried(ff_readNumberSequence(module, list, text, length, variant, sayAs))))
            return n;
        return alphanumeric();
    }
    if (is(TOKEN_ORDINAL))
        return ff_readOrdinal(list, text, length, variant);
    if (is(TOKEN_ROMAN_ORDINAL)) {
        char digits[ROMAN_BUFFER];
        size_t m = 0;
        if (numread::romanOrdinalIsWord(list, sayAs) || (m = romanDigits(list, digits)) == 0)
            return 0;
        // The ordinal's spans point into the local digits buffer, so the input is attached in
        // their place before the buffer goes out of scope.
        n = ff_readOrdinal(list, digits, m, variant);
        attachReadingInput(list);
        return n;
    }
    if (is(TOKEN_ALPHANUM))
        return ff_readAlphanumeric(list, text, length, variant, sayAs);
    if (is(TOKEN_NUMBER)) {
        if (dateOrTime("NUMBER"))
            return n;
        if (code == numread::SAY_AS_ORDINAL &&
            (n = tried(ff_readOrdinal(list, text, length, variant))))
            return n;
        // This gives 0 for text that is not plain digits after the sign, or for a zero five-franc
        // amount; the word is then read as an alphanumeric.
        if ((n = tried(ff_readInteger(module, list, text, length, variant, sayAs))))
            return n;
        return alphanumeric();
    }
    if (is(TOKEN_DECIMAL)) {
        if (code == numread::SAY_AS_TIME) {
            if ((n = tried(ff_readTime(module, list, text, length, variant, sayAs)))) {
                kinds = TOKEN_TIME;
                return n;
            }
            warnIncompatible(module, list, "DECIMAL", sayAs);
        }
        return ff_readDecimal(module, list, text, length, variant,
                              sayAs && sayAs->detail ? sayAs->detail.get() : nullptr);
    }
    if (is(TOKEN_ROMAN))
        return numread::readRomanNumeral(
            list, sayAs, true, kinds, [&](const char *digits, size_t m, bool ordinal) {
                return ordinal ? ff_readOrdinal(list, digits, m, variant)
                               : ff_readInteger(module, list, digits, m, variant, sayAs);
            });
    return 0;
}

} // namespace

int ff_readNumbers(const Reporter *module, ReadingList &list, const LexiqueWord &word, int variant,
                   uint32_t &kinds) {
    kinds = static_cast<uint32_t>(word.tokenKinds);
    const int count = readByKind(module, list, word, variant, kinds);
    // Some readers are called without the clearing step of tried, so whatever they left behind is
    // removed here and a count of 0 always comes with a cleared list.
    if (count == 0)
        clearReadings(list);
    return count;
}

} // namespace tessivane
