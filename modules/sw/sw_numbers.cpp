/*
 * Turns tokens of digits, Roman numerals or fraction signs into Swahili words, written to a
 * ReadingList as pieces that can carry a span of the input they speak. sw_readNumbers passes the
 * token's kinds to readByKind, which picks a reader by kind and say-as. The readers for dates,
 * times, decimals and sequences split the text and hand digit runs to sw_readCardinal or
 * sw_readDigitGroups, which call each other. A reader returns its number of words, without bracket
 * and pause pieces, and 0 makes the dispatcher try another reading or give up.
 */
#include "modules/sw/sw_numbers.h"

#include <cstring>
#include <string>

#include <tessivane/io.h>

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
#include "modules/sw/sw_number_words.h"

namespace tessivane {

namespace {

constexpr const char *SOURCE = "sw_lexique_lire";
constexpr int UNKNOWN_FRACTION_LINE = 1102;

using numread::digitsAt;
using numread::isBlank;
using numread::isDigit;
using numread::isFraction;
using numread::zerosAt;

void emit(ReadingList &list, const char *text, const char *span = nullptr, size_t length = 0) {
    numread::emitWord(list, text, span, length);
}

bool telephone(const SayAsItem *sayAs) {
    return sayAs && sayAs->interpretAs == numread::SAY_AS_TELEPHONE;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One cardinal reading: its words, the piece the next word joins (the leading zeros' piece, or
// a class prefix) and the count.
struct Cardinal {
    ReadingList &list;
    const char *suffix = nullptr; // a noun-class suffix of suffixLength letters, or null
    size_t suffixLength = 0;
    // Set while the last piece still waits for its word; word clears it, so a single word joins.
    bool joinNext = false;
    int count = 0;

    void word(const char *text, const char *span = nullptr, size_t length = 0) {
        if (joinNext)
            appendReading(list, text, std::strlen(text), span, length);
        else
            emit(list, text, span, length);
        joinNext = false;
        count++;
    }

    // The d digits at p, their first not a zero (a lone zero aside).
    void read(const char *p, size_t d);
    // A level's multiplier, read as a number of its own: no class suffix.
    void multiplier(const char *p, size_t d) {
        // This method and read call each other; a multiplier is shorter than its number, so the
        // recursion ends. The suffix comes back afterwards for the number's own unit digit.
        const char *held = suffix;
        suffix = nullptr;
        read(p, d);
        suffix = held;
    }
    void hundreds(const char *p, size_t d);
    void unit(const char *p);
};

struct Level {
    const char *const *word;
    size_t rest;     // digits after the multiplier
    size_t inverted; // the length of the form XY0...0Z read multiplier first; 0 for none
};
// Largest first, since read walks the table once and strips the digits of each level it uses.
// 250000 gives swHundredThousand with 2, then the remaining 50000 gives swThousand with 50; the
// multiplier of swThousand therefore has at most two digits.
const Level LEVELS[] = {
    {&swBillion, 9, 11},
    {&swMillion, 6, 8},
    {&swHundredThousand, 5, 0},
    {&swThousand, 3, 5},
};

void Cardinal::read(const char *p, size_t d) {
    // The connector after each level follows the number's last three digits: 00X or 0X0.
    const char *last = p + d - 3;
    // 5007 and 5070 get swAnd after the thousands; 5075 and 5700 do not, and their tens or
    // hundreds follow directly.
    const bool endsInOneDigit = d >= 3 && last[0] == '0' && ((last[1] == '0') != (last[2] == '0'));
    for (const Level &level : LEVELS) {
        if (d <= level.rest)
            continue;
        const size_t digits = d - level.rest;
        bool connector = endsInOneDigit;
        // 12003 has the inverted form and is read 12, swThousand, swAnd, 3, while 12000 and 12300
        // keep swThousand before the 12.
        if (level.inverted == d && p[d - 1] != '0' && zerosAt(p + 2, d - 3) == d - 3) {
            // The unit word follows the words of its multiplier; it has no span, so that the
            // spans stay in input order.
            multiplier(p, 2);
            word(*level.word);
            connector = true;
        } else {
            word(*level.word);
            multiplier(p, digits);
        }
        p += digits;
        d -= digits;
        // Zeros after a level are passed over, so a level whose digits are all zero says nothing
        // and the loop moves on to the next one that fits. When nothing but zeros is left, the
        // number is complete.
        const size_t skipped = zerosAt(p, d);
        p += skipped;
        d -= skipped;
        if (d == 0)
            return;
        if (connector)
            word(swAnd);
    }
    hundreds(p, d);
}

void Cardinal::hundreds(const char *p, size_t d) {
    if (d == 3) {
        word(swHundred);
        word(swNumberWords[p[0] - '0'], p, 1);
        const size_t zeros = zerosAt(p + 1, 2);
        p += 1 + zeros;
        d -= 1 + zeros;
        if (d == 0)
            return;
        // 205 is said as swHundred, 2, swAnd, 5 and 250 as swHundred, 2, swAnd, fifty; 255 goes
        // without this connector and has one between its tens and its unit.
        if (d == 1 || p[1] == '0')
            word(swAnd);
    }
    if (d == 2 && p[0] != '0') {
        const int v = (p[0] - '0') * 10 + (p[1] - '0');
        // The tens start at entry 10 of the table: 37 gives 10 + 27 / 10 = 12, the word for
        // thirty, and its 7 follows after swAnd.
        const char *tens = swNumberWords[10 + (v - 10) / 10];
        if (v % 10 == 0) {
            word(tens, p, 2);
            return;
        }
        word(tens, p, 1);
        word(swAnd);
        p++;
    } else if (d == 2) {
        p++;
    }
    unit(p);
}

// Says the last digit in the noun class of the suffix. With a two-letter suffix, 2 takes it as a
// prefix before swTwoStem, 3 takes wa but not ki, and 0, 6, 7 and 9 stay bare.
void Cardinal::unit(const char *p) {
    const int u = p[0] - '0';
    const char first = suffix ? lower(suffix[0]) : '\0';
    const size_t suffixLetters = suffix ? suffixLength : 0;
    const char *prefix = nullptr;
    size_t prefixLength = 0;
    const char *stem = swNumberWords[u];
    if (suffixLetters == 1 && (first == 'm' || first == 'u') && u == 1) {
        prefix = swOnePrefix;
        prefixLength = std::strlen(swOnePrefix);
    } else if (suffixLetters == 2 && ((u >= 1 && u <= 5) || u == 8)) {
        const bool takes = u == 2 || ((first == 'm' || first == 'v' || first == 'w') && u > 1) ||
                           (first == 'k' && u == 1) || first == 'p';
        if (takes) {
            prefix = suffix;
            prefixLength = 2;
        }
        if (u == 2)
            stem = swTwoStem;
    }
    if (prefix) {
        // The prefix piece has an empty span at the digit; the word joins it.
        if (joinNext)
            appendReading(list, prefix, prefixLength, p, 0);
        else {
            newReadingPiece(list);
            appendReading(list, prefix, prefixLength, p, 0);
        }
        // The prefix is not counted as a word; the stem below completes its piece.
        joinNext = true;
    }
    word(stem, p, 1);
}

} // namespace

int sw_readCardinal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                    int variant) {
    const size_t all = digitsAt(text, length);
    if (all == 0)
        return 0;
    // Numbers beyond this length have no level words here: their digits are said one at a time,
    // and the nonzero ones come back to this function singly.
    if (all > SW_CARDINAL_DIGITS)
        return sw_readDigitGroups(module, list, text, all, 1, variant);
    Cardinal c{list};
    // The leading zeros open the first piece, which the first word joins; one digit remains.
    const size_t zeros = zerosAt(text, all - 1);
    // 000 keeps its last 0 and is still read as the word for zero; 007 opens a piece with the span
    // 00, which the word for 7 then joins.
    if (zeros) {
        emit(list, "", text, zeros);
        c.joinNext = true;
    }
    const size_t rest = length - all;
    // The caller decides whether the tail is a suffix: sw_readInteger passes the whole text after
    // checking the letters, sw_readOrdinal the digits alone.
    if (rest == 1 || rest == 2) {
        c.suffix = text + all;
        c.suffixLength = rest;
    }
    c.read(text + zeros, all - zeros);
    return c.count;
}

// Says the leading zeros of each group one by one and the rest as a cardinal, with a ";" piece
// between groups. 07123 in threes gives zero and 71, then 23; the last group may be shorter.
int sw_readDigitGroups(const Reporter *module, ReadingList &list, const char *text, size_t length,
                       size_t group, int variant) {
    if (group == 0)
        return 0;
    int words = 0;
    for (size_t at = 0; at < length; at += group) {
        const size_t n = length - at < group ? length - at : group;
        const char *g = text + at;
        const size_t digits = digitsAt(g, n);
        const size_t zeros = zerosAt(g, digits);
        for (size_t i = 0; i < zeros; i++)
            emit(list, swNumberWords[0], g + i, 1);
        words += static_cast<int>(zeros);
        if (digits > zeros)
            words += sw_readCardinal(module, list, g + zeros, digits - zeros, variant);
        if (at + group < length)
            emit(list, ";");
    }
    return words;
}

int sw_readInteger(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const SayAsItem *sayAs) {
    const size_t sign = length > 0 && text[0] == '-' ? 1 : 0;
    const size_t k = sign + digitsAt(text + sign, length - sign);
    if (k == sign)
        return 0;
    if (k < length) {
        // With a sign or a leading zero, trailing characters are refused before anything is
        // written, so that the caller can try another reading.
        if (sign || text[0] == '0')
            return 0;
        const char a = lower(text[k]);
        const char b = k + 1 < length ? lower(text[k + 1]) : '\0';
        const bool one = text[k - 1] == '1';
        const size_t rest = length - k;
        // m, u, ki and ji need digits that end in 1; vi, mi, ma, pa and wa go with any number.
        // 21ki is therefore read with its suffix, and without brackets.
        const bool suffix = (rest == 1 && one && (a == 'm' || a == 'u')) ||
                            (rest == 2 && one && (a == 'k' || a == 'j') && b == 'i') ||
                            (rest == 2 && (a == 'v' || a == 'm') && b == 'i') ||
                            (rest == 2 && (a == 'm' || a == 'p' || a == 'w') && b == 'a');
        if (suffix)
            return sw_readCardinal(module, list, text, length, variant);
    }
    emit(list, "(");
    int words = 0;
    if (sign) {
        emit(list, telephone(sayAs) ? swTelephoneMinus : swMinus, text, 1);
        words++;
    }
    const char *digits = text + sign;
    const size_t n = k - sign;
    if (digits[0] == '0' || telephone(sayAs)) {
        // 0712345678 has ten digits and is read in pairs, 007 is one group of three, and four
        // digits starting with 0 stay together, so 0123 is zero and then 123.
        const size_t group = n == 4 && digits[0] == '0' ? 4 : n % 2 ? 3 : 2;
        words += sw_readDigitGroups(module, list, digits, n, group, variant);
    } else {
        words += sw_readCardinal(module, list, digits, n, variant);
    }
    emit(list, ")");
    return words;
}

int sw_readOrdinal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant) {
    const size_t d = digitsAt(text, length);
    if (d == 0)
        return 0;
    const size_t z = zerosAt(text, d);
    // 1 and 2, also written 01 and 02, have ordinal words of their own, whose span is the whole
    // text; other numbers are said like the cardinal.
    if (z + 1 == d && (text[z] == '1' || text[z] == '2')) {
        emit(list, text[z] == '1' ? swFirst : swSecond, text, length);
        return 1;
    }
    const int words = sw_readCardinal(module, list, text, d, variant);
    // The last word's span reaches the end of the text: the characters after the digits and
    // the trailing zeros the cardinal skipped.
    const size_t pieces = getReadingCount(list);
    if (words > 0 && pieces > 0) {
        // In 300 the word for 3 has the span of that digit alone until this widens it over the 00.
        // The check leaves a piece alone whose span is missing or lies outside the text.
        auto *last = static_cast<ReadingPiece *>(list.pieces.items[pieces - 1]);
        if (last->input && last->input >= text && last->input <= text + length)
            last->inputLength = static_cast<uint64_t>(text + length - last->input);
    }
    return words;
}

int sw_readAlphanumeric(const Reporter *module, ReadingList &list, const char *text, size_t length,
                        int variant, const SayAsItem *sayAs) {
    // Brackets start at three runs: AB12 has two and gets a "," piece between them and no
    // brackets.
    const bool brackets = numread::countRuns(text, length) > 2;
    int words = 0;
    for (size_t i = 0; i < length;) {
        const size_t from = i;
        const bool digits = isDigit(text[i]);
        i += numread::runAt(text + i, length - i);
        const char *p = text + from;
        const size_t k = i - from;
        if (brackets)
            emit(list, "(");
        newReadingPiece(list);
        if (!digits) {
            appendReading(list, p, k, p, k);
            words++;
        } else {
            // Four digits form one group, so 1999 is one number; for a telephone they make two
            // pairs unless they start with 0. 12345 gives 123 and 45.
            const size_t group = k == 4 ? (telephone(sayAs) && p[0] != '0' ? 2 : 4) : k % 2 ? 3 : 2;
            words += sw_readDigitGroups(module, list, p, k, group, variant);
        }
        if (brackets)
            emit(list, ")");
        if (i < length)
            emit(list, ",");
    }
    return words;
}

int sw_readFraction(const Reporter *module, ReadingList &list, const char *at) {
    const char *word = *at == '\xBC'   ? swQuarter
                       : *at == '\xBD' ? swHalf
                       : *at == '\xBE' ? swThreeQuarters
                                       : nullptr;
    if (!word) {
        if (module)
            module->reportWarning("%s (%d): unknown fraction '%c'", SOURCE, UNKNOWN_FRACTION_LINE,
                                  *at);
        return 0;
    }
    emit(list, word, at, 1);
    return 1;
}

namespace {

// Opens a decimal or real number: "(" and the sign word minus (its span the sign) when the text
// begins with "-". Returns the position after the sign, or length + 1 (nothing written) for a
// text with neither a digit nor a fraction sign.
size_t openNumber(ReadingList &list, const char *text, size_t length, const char *minus,
                  int &words) {
    bool readable = false;
    // Looking through the text before writing keeps a lone bracket out of the list for a text such
    // as "-", and it ensures that text[0] exists below.
    for (size_t i = 0; i < length; i++)
        readable = readable || isDigit(text[i]) || isFraction(text[i]);
    if (!readable)
        return length + 1;
    emit(list, "(");
    if (text[0] != '-')
        return 0;
    emit(list, minus, text, 1);
    words++;
    return 1;
}

// What ends the integer part at text[i] (integer: it was not empty), and the number's ")": after
// a point, "," (with an integer part) and "nukta", after a comma the pause alone, then the digits
// in groups of three; or "na" (with an integer part, or always when andAlways) and a fraction.
int closeNumber(const Reporter *module, ReadingList &list, const char *text, size_t i,
                size_t length, bool integer, bool andAlways, int variant) {
    int words = 0;
    // 3,14159 gives a "," piece and then 141 and 59; 3.14 has swPoint after the pause. At the end
    // of the text neither branch applies and just the bracket is closed.
    if (i < length && (text[i] == ',' || text[i] == '.')) {
        if (integer)
            emit(list, ",");
        if (text[i] == '.') {
            emit(list, swPoint, text + i, 1);
            words++;
        }
        words += sw_readDigitGroups(module, list, text + i + 1, length - i - 1, 3, variant);
    } else if (i < length) {
        if (integer || andAlways) {
            emit(list, swFractionAnd);
            words++;
        }
        words += sw_readFraction(module, list, text + i);
    }
    emit(list, ")");
    return words;
}

} // namespace

int sw_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant) {
    int words = 0;
    // -2,5 gives "(", swDecimalMinus, 2, ",", 5 and ")". The comma is a decimal mark here, whereas
    // sw_readRealNumber takes it for a separator inside the integer part.
    size_t i = openNumber(list, text, length, swDecimalMinus, words);
    if (i > length)
        return 0;
    const size_t start = i;
    while (i < length && text[i] != ',' && text[i] != '.' && !isFraction(text[i]))
        i++;
    if (i > start)
        words += sw_readCardinal(module, list, text + start, i - start, variant);
    return words + closeNumber(module, list, text, i, length, i > start, false, variant);
}

int sw_readMonth(const Reporter *, ReadingList &list, const char *text, size_t length) {
    const size_t zeros = zerosAt(text, length);
    const size_t digits = length - zeros;
    // With at most three digits after the zeros, value stays small however many zeros lead the
    // text.
    if (digits == 0 || digits > 3 || digitsAt(text, length) != length)
        return 0;
    int value = 0;
    for (size_t i = zeros; i < length; i++)
        value = value * 10 + (text[i] - '0');
    if (value < 1 || value > 12)
        return 0;
    // Month 1 is at entry 20 and month 12 at entry 31.
    emit(list, swNumberWords[19 + value], text, length);
    return 1;
}

int sw_readDate(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs) {
    const char *format = sayAs && sayAs->format ? sayAs->format.get() : nullptr;
    numread::DateFields date;
    if (!numread::readDateFields(date, text, length, format && *format ? format : "dmy"))
        return 0;
    const numread::Field &day = date.day, &month = date.month, &year = date.year;

    const bool all = day.text && month.text && year.text;
    int words = 0;
    if (all)
        emit(list, "(");
    if (day.text) {
        emit(list, swDateWord);
        words++;
        const size_t zeros = zerosAt(day.text, day.length - 1);
        newReadingPiece(list);
        // The day 2, also written 02, takes the ordinal word; day 1 and the others are cardinals.
        if (day.length - zeros == 1 && day.text[zeros] == '2')
            words += sw_readOrdinal(module, list, day.text, day.length, variant);
        else
            words += sw_readCardinal(module, list, day.text, day.length, variant);
    }
    if (month.text) {
        // The day may already be in the list, so a month outside 1 to 12 has to empty it before 0
        // is returned.
        if (!sw_readMonth(module, list, month.text, month.length)) {
            clearReadings(list);
            return 0;
        }
        words++;
    }
    if (all)
        emit(list, ")");
    if (year.text) {
        // The year forms a bracket group of its own when a day or month precedes it; a year alone
        // gets none.
        const bool after = getReadingCount(list) > 0;
        if (after)
            emit(list, "(");
        newReadingPiece(list);
        words += sw_readCardinal(module, list, year.text, year.length, variant);
        if (after)
            emit(list, ")");
    }
    for (size_t k = 0; k < date.extraCount; k++) {
        newReadingPiece(list);
        words += sw_readCardinal(module, list, date.extras[k].text, date.extras[k].length, variant);
    }
    return words;
}

int sw_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t length,
                      int variant) {
    int words = 0;
    size_t i = openNumber(list, text, length, swRealMinus, words);
    if (i > length)
        return 0;
    const size_t start = i;
    while (i < length && text[i] != '.' && !isFraction(text[i]))
        i++;
    bool (*separator)(char) = [](char c) { return c == ',' || isBlank(c); };
    std::string copy;
    // 1,234.5 is read from the copy 1234, then swPoint and 5. The copy must live until
    // moveSpansBack has run, because the cardinal's spans point into it.
    for (size_t k = start; k < i; k++)
        if (!separator(text[k]))
            copy += text[k];
    if (!copy.empty()) {
        const size_t first = getReadingCount(list);
        words += sw_readCardinal(module, list, copy.data(), copy.size(), variant);
        // The spans cover the separators, so that no input is left between them.
        numread::moveSpansBack(list, first, copy, text + start, i - start, separator);
    }
    return words + closeNumber(module, list, text, i, length, i > start, true, variant);
}

int sw_readNumberSequence(const Reporter *module, ReadingList &list, const char *text,
                          size_t length, int variant, const SayAsItem *sayAs) {
    const std::string t(text, length);
    auto has = [&t](char c) { return t.find(c) != std::string::npos; };
    const bool blank = t.find_first_of(" \t\xA0") != std::string::npos;
    const char *separators = "";
    const char *allowed = "";
    const char *word = nullptr;
    // The first mark found in this order separates the segments, and other marks must be in
    // allowed: 1.5-2.5 splits at "-" and keeps its points inside, while 1,5-2 is refused because
    // "-" does not admit a comma. A text of digits and fraction signs alone has no separator and
    // forms one segment.
    if (has('-')) {
        separators = "-", allowed = "-.", word = has('.') ? swRangeWord : swSeparatorWord;
    } else if (has('.')) {
        separators = ".", allowed = ".,", word = swPoint;
    } else if (has(':')) {
        separators = ":", allowed = ":,", word = swSeparatorWord;
    } else if (has('/')) {
        separators = "/", allowed = "/,", word = swSeparatorWord;
    } else if (blank) {
        separators = " \t\xA0", allowed = " \t\xA0", word = ",";
    }
    for (char c : t)
        if (!isDigit(c) && !isFraction(c) && (c == '\0' || !std::strchr(allowed, c)))
            return 0;
    auto isSeparator = [separators](char c) { return c != '\0' && std::strchr(separators, c); };
    int words = 0;
    size_t i = 0;
    // Marks before the first segment are skipped, as are repeated ones later, so a segment is
    // never empty.
    while (i < length && isSeparator(text[i]))
        i++;
    while (i < length) {
        size_t end = i;
        while (end < length && !isSeparator(text[end]))
            end++;
        emit(list, "(");
        // The segment's parts end after each mark; what follows a mark is the next part.
        int part = 0;
        size_t from = i;
        // In 2.25 the point ends part 0: 2 is read, then "," and swPoint follow, and from moves
        // past the mark so that 25 is left for the block after the loop.
        for (size_t k = i; k < end; k++) {
            const char c = text[k];
            if (c != '.' && c != ',' && !isFraction(c))
                continue;
            const bool before = k > from;
            if (before)
                words += sw_readCardinal(module, list, text + from, k - from, variant);
            if (c == '.') {
                if (before)
                    emit(list, ",");
                emit(list, swPoint, text + k, 1);
                words++;
            } else if (c == ',') {
                if (before)
                    emit(list, ",");
            } else {
                if (before) {
                    emit(list, swFractionAnd);
                    words++;
                }
                words += sw_readFraction(module, list, text + k);
            }
            part++;
            from = k + 1;
        }
        if (from < end) {
            const char *p = text + from;
            const size_t n = end - from;
            // The first part follows the leading-zero and telephone rules of sw_readInteger, the
            // part after one mark is read in threes like decimals, and later parts are plain
            // cardinals. In 06:30 this makes 06 zero and 6, and 30 a cardinal.
            if (part == 0 && (p[0] == '0' || telephone(sayAs))) {
                const size_t group = n == 4 && p[0] == '0' ? 4 : n % 2 ? 3 : 2;
                words += sw_readDigitGroups(module, list, p, n, group, variant);
            } else if (part == 1) {
                words += sw_readDigitGroups(module, list, p, n, 3, variant);
            } else {
                words += sw_readCardinal(module, list, p, n, variant);
            }
        }
        emit(list, ")");
        if (end < length && word) {
            // A separator said as a word gets a pause before it; the "," of blank-separated
            // numbers is itself the pause and is not counted as a word.
            const bool spoken = std::strlen(word) > 1;
            if (spoken)
                emit(list, ",");
            emit(list, word, isBlank(text[end]) ? nullptr : text + end, isBlank(text[end]) ? 0 : 1);
            words += std::strcmp(word, ",") != 0 ? 1 : 0;
        }
        i = end;
        while (i < length && isSeparator(text[i]))
            i++;
    }
    return words;
}

namespace {

// The day period of an hour of the 24-hour clock and the hour it is said as, counted from six.
const char *dayPeriod(int &h) {
    // Hours 0 to 24 come out between 1 and 12: 2 becomes 8 with swNight, 6 becomes 12 with swDawn,
    // 13 becomes 7 with swAfternoon and 20 becomes 2 with swNight again. h is changed in place, so
    // it must not be converted twice.
    if (h <= 3) {
        h += 6;
        return swNight;
    }
    if (h <= 6) {
        h += 6;
        return swDawn;
    }
    if (h <= 11) {
        h -= 6;
        return swMorning;
    }
    if (h <= 15) {
        h -= 6;
        return swAfternoon;
    }
    if (h <= 18) {
        h -= 6;
        return swEvening;
    }
    h -= 18;
    return swNight;
}

} // namespace

int sw_readTime(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs) {
    numread::TimeFields time;
    if (!numread::readTimeFields(time, text, length, sayAs ? sayAs->format.get() : nullptr,
                                 "hm-12"))
        return 0;
    using numread::Field;
    Field &hour = time.hour, &minute = time.minute, &second = time.second;
    const bool duration = time.duration, hw = time.hourLetter, mw = time.minuteLetter,
               sw = time.secondLetter;
    const int clock = time.clock;
    int h = hour.value();
    const char *period = nullptr;
    // A leading 0, an hour from 12 on or a 24-hour format selects the 24-hour clock, which also
    // gives the day period: 15:20 becomes 9 with swAfternoon. On the 12-hour clock 3 becomes 9 and
    // 7 becomes 1, without a period. Durations keep their hour.
    const bool twentyFour = (hour.text && hour.text[0] == '0') || h >= 12 || clock == 24;
    if (!duration && !twentyFour && clock == 12)
        h = h <= 6 ? h + 6 : h - 6;
    else if (!duration && twentyFour)
        period = dayPeriod(h);
    // Full hours drop their zeros: 7:00 says the hour alone, while 7:00:30 keeps its minutes.
    if (hour.text && minute.value() == 0 && second.value() == 0)
        minute = second = Field{};

    const bool H = hour.text, M = minute.text, S = second.text;
    // state follows the bracket pieces: NONE until one is opened, and CLOSED tells the next field
    // to open its own. 7:30 without unit letters gives two groups, the hour and the minutes; with
    // an hour letter, no minute letter and seconds, hour and minutes share one.
    enum { NONE, OPEN, CLOSED } state = NONE;
    int words = 0;
    auto say = [&](const char *word, const char *span = nullptr, size_t n = 0) {
        emit(list, word, span, n);
        words++;
    };
    if (M && (S || mw || !hw)) {
        emit(list, "(");
        state = OPEN;
    }
    if (H && hw)
        say(swHourWord);
    if (H) {
        if (duration) {
            words += sw_readDecimal(module, list, hour.text, hour.length, variant);
        } else if (h > 12) {
            words += sw_readDigitGroups(module, list, hour.text, hour.length, 3, variant);
        } else if (h <= 10) {
            say(swNumberWords[h], hour.text, hour.length);
        } else {
            // 11 and 12 are said as ten and one or two; the span goes to the last of the three
            // words.
            say(swNumberWords[10]);
            say(swAnd);
            say(swNumberWords[h - 10], hour.text, hour.length);
        }
    }
    if (state == OPEN && !(hw && !mw)) {
        emit(list, ")");
        state = CLOSED;
    }
    if (M) {
        if (state == CLOSED) {
            emit(list, "(");
            state = OPEN;
        }
        if (!duration && mw) {
            say(swAnd);
            say(swMinuteWord);
        }
        words += sw_readDecimal(module, list, minute.text, minute.length, variant);
        // With a minute letter and bare seconds the group stays open, and the seconds close it.
        if (state == OPEN && !(mw && !sw && S)) {
            emit(list, ")");
            state = CLOSED;
        }
    }
    if (S) {
        if (state == CLOSED) {
            emit(list, "(");
            state = OPEN;
        }
        if (!duration && sw) {
            say(swAnd);
            say(swSecondWord);
        }
        words += sw_readDecimal(module, list, second.text, second.length, variant);
        if (state == OPEN)
            emit(list, ")");
    }
    if (H && period)
        say(period);
    if (time.rewritten)
        attachReadingInput(list);
    return words;
}

namespace {

using numread::ROMAN_BUFFER;
using numread::romanDigits;
using numread::warnIncompatible;

// Tests the kinds in a fixed order and takes the first that matches. kinds comes in as the token's
// kinds and is overwritten when a fallback reader succeeds, so the caller learns what the text was
// read as.
int readByKind(const Reporter *module, ReadingList &list, const LexiqueWord &word, int variant,
               uint32_t &kinds) {
    const SayAsItem *sayAs = word.sayAs;
    const int code = sayAs ? sayAs->interpretAs : 0;
    const char *text = list.inputCopy;
    const size_t length = static_cast<size_t>(list.inputLength);
    auto is = [&kinds](uint32_t kind) { return (kinds & kind) == kind; };
    int n = 0;
    if (kinds == 0 || !text)
        return 0;
    if (is(TOKEN_DATE))
        return sw_readDate(module, list, text, length, variant, sayAs);
    if (is(TOKEN_TIME)) {
        // A say-as other than time is tried first: 12:30 for a telephone becomes a sequence of two
        // segments, and failing that, runs of digits and other characters. If both give 0, a
        // warning is reported and the time reading stands.
        if (sayAs && code != numread::SAY_AS_TIME) {
            if ((n = sw_readNumberSequence(module, list, text, length, variant, sayAs))) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return n;
            }
            if ((n = sw_readAlphanumeric(module, list, text, length, variant, sayAs))) {
                kinds = TOKEN_ALPHANUM;
                return n;
            }
            warnIncompatible(module, list, "TIME", sayAs);
        }
        return sw_readTime(module, list, text, length, variant, sayAs);
    }
    if (is(TOKEN_REAL_NUMBER)) {
        if (code == numread::SAY_AS_TELEPHONE) {
            if ((n = sw_readNumberSequence(module, list, text, length, variant, sayAs))) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return n;
            }
            warnIncompatible(module, list, "REAL_NUMBER", sayAs);
        }
        return sw_readRealNumber(module, list, text, length, variant);
    }
    // A date or time under its say-as, for the number kinds: the kind it was read as.
    auto dateOrTime = [&](const char *kind) {
        // On success n holds the word count for the caller to return; on failure the caller goes
        // on to the readers of its own kind.
        if (code == numread::SAY_AS_DATE || code == numread::SAY_AS_TIME) {
            n = code == numread::SAY_AS_DATE
                    ? sw_readDate(module, list, text, length, variant, sayAs)
                    : sw_readTime(module, list, text, length, variant, sayAs);
            if (n) {
                kinds = code == numread::SAY_AS_DATE ? TOKEN_DATE : TOKEN_TIME;
                return true;
            }
            warnIncompatible(module, list, kind, sayAs);
        }
        return false;
    };
    if (is(TOKEN_NUMBER_SEQUENCE)) {
        if (dateOrTime("NUMBER_SEQUENCE"))
            return n;
        if ((n = sw_readNumberSequence(module, list, text, length, variant, sayAs)))
            return n;
        if ((n = sw_readAlphanumeric(module, list, text, length, variant, sayAs)))
            kinds = TOKEN_ALPHANUM;
        return n;
    }
    if (is(TOKEN_ORDINAL))
        return sw_readOrdinal(module, list, text, length, variant);
    if (is(TOKEN_ROMAN_ORDINAL)) {
        char digits[ROMAN_BUFFER];
        size_t m = 0;
        if (numread::romanOrdinalIsWord(list, sayAs) || (m = romanDigits(list, digits)) == 0)
            return 0;
        // The spans written here point into digits, which is gone on return, so the pieces cannot
        // keep them.
        n = sw_readOrdinal(module, list, digits, m, variant);
        attachReadingInput(list);
        return n;
    }
    if (is(TOKEN_ALPHANUM))
        return sw_readAlphanumeric(module, list, text, length, variant, sayAs);
    if (is(TOKEN_NUMBER)) {
        if (dateOrTime("NUMBER"))
            return n;
        // This reader and sw_readInteger refuse a text before writing anything, so the next one
        // starts on the list as they found it.
        if (code == numread::SAY_AS_ORDINAL &&
            (n = sw_readOrdinal(module, list, text, length, variant)))
            return n;
        if ((n = sw_readInteger(module, list, text, length, variant, sayAs)))
            return n;
        if ((n = sw_readAlphanumeric(module, list, text, length, variant, sayAs)))
            kinds = TOKEN_ALPHANUM;
        return n;
    }
    if (is(TOKEN_DECIMAL)) {
        if (code == numread::SAY_AS_TIME) {
            if ((n = sw_readTime(module, list, text, length, variant, sayAs))) {
                kinds = TOKEN_TIME;
                return n;
            }
            warnIncompatible(module, list, "DECIMAL", sayAs);
        }
        return sw_readDecimal(module, list, text, length, variant);
    }
    if (is(TOKEN_ROMAN))
        return numread::readRomanNumeral(
            list, sayAs, false, kinds, [&](const char *digits, size_t m, bool ordinal) {
                return ordinal ? sw_readOrdinal(module, list, digits, m, variant)
                               : sw_readInteger(module, list, digits, m, variant, sayAs);
            });
    return 0;
}

} // namespace

int sw_readNumbers(const Reporter *module, ReadingList &list, const LexiqueWord &word, int variant,
                   uint32_t &kinds) {
    // kinds starts from the word's own kinds so that readByKind can replace them; the count alone
    // decides below whether the pieces are kept.
    kinds = static_cast<uint32_t>(word.tokenKinds);
    const int count = readByKind(module, list, word, variant, kinds);
    // A reader that found no word to say (a decimal of no digits) leaves no pieces behind.
    if (count == 0)
        clearReadings(list);
    return count;
}

} // namespace tessivane
