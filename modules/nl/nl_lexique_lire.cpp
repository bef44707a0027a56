/*
 * Turns numbers written in digits, with their signs, ordinal endings, fractions, dates and times,
 * into the Dutch words that speak them. The readers append pieces to a ReadingList: a piece holds
 * text to say and the span of input it stands for, and brackets and marks go in as pieces of their
 * own. nl_readCardinal and nl_readDigitGroups do the digits and call each other; the readers of
 * larger forms cut their text up and hand the digits to these two. The result is the number of
 * words said, and a reader that finds its text unfit returns 0.
 */
#include "modules/nl/nl_lexique_lire.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <strings.h>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/nl/nl_number_words.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/roman.h"

namespace tessivane {

namespace {

constexpr int SAY_AS_TELEPHONE = 3;
// The cp1252 bytes of ¼, ½ and ¾, kept as plain char so that they compare equal to text bytes even
// where char is signed.
constexpr char QUARTER = '\xBC';
constexpr char HALF = '\xBD';
constexpr char THREE_QUARTERS = '\xBE';

using numread::allDigits;
using numread::isBlank;
using numread::isDigit;
using numread::isFraction;

bool telephone(const SayAsItem *sayAs) {
    return sayAs && sayAs->interpretAs == SAY_AS_TELEPHONE;
}

// Appends a word (or a mark) to the current piece; a null text only widens its span.
void say(ReadingList &list, const char *text, const char *input = nullptr, size_t length = 0) {
    appendReading(list, text, text ? std::strlen(text) : 0, input, length);
}
void next(ReadingList &list) {
    newReadingPiece(list);
}
// A piece of its own: a bracket or a mark without span.
void mark(ReadingList &list, const char *text) {
    next(list);
    say(list, text);
    next(list);
}

size_t leadingZeros(const char *p, size_t n, size_t most) {
    size_t z = 0;
    while (z < n && z < most && p[z] == '0')
        z++;
    return z;
}

// The group size of a digit string read digit group by digit group: 4 for four digits that
// start with 0, else 3 for an odd and 2 for an even count.
size_t groupSize(const char *p, size_t n) {
    // 0612 stays whole, 06123 is cut into 061 and 23, and 061234 into 06, 12 and 34.
    if (n == 4 && p[0] == '0')
        return 4;
    return n % 2 ? 3 : 2;
}

// The last one or two digits of a number, as one word.
int sayUnits(ReadingList &list, const char *p, size_t n, int options, bool multiplier,
             int country) {
    // Takes one or two digits, the callers having skipped leading zeros; a 0 arrives here just
    // when the whole number is zero.
    int v = n == 2 ? (p[0] - '0') * 10 + (p[1] - '0') : p[0] - '0';
    const bool ordinal = options & CARDINAL_ORDINAL;
    int count = 0;
    // Dutch says the unit before the ten, as one word, so all the parts go into one piece: 42
    // takes word 2, then "ën", then entry 4 - 2 of the tens. The digits are given as span once,
    // with the first part, so that they are not covered twice.
    if (v >= 20) {
        int t = v / 10, u = v % 10;
        if (u > 0) {
            say(list, nl_cardinalWords[u], p, n);
            say(list, u == 2 || u == 3 ? "\xEBn" : "en");
            say(list, nl_tensWords[t - 2]);
        } else {
            say(list, nl_tensWords[t - 2], p, n);
        }
        if (ordinal)
            say(list, "ste");
        next(list);
        return 1;
    }
    // Belgian usage puts "en" between a hundred or thousand and a small rest: 105 gets it, 113
    // does not. It is a piece of its own and adds one to the count.
    if (multiplier && country == NL_BELGIUM && v >= 1 && v <= 12) {
        say(list, "en");
        next(list);
        count++;
    }
    // Ordinals 1 to 8 except 7 have their own word in the table. The others below 20 add an ending
    // to the cardinal, "ste" if the text wrote it so and "de" otherwise; from 20 up the ending was
    // "ste" in any case.
    if (!ordinal) {
        say(list, nl_cardinalWords[v], p, n);
    } else if (v >= 1 && v <= 8 && v != 7) {
        say(list, nl_ordinalWords[v], p, n);
    } else {
        say(list, nl_cardinalWords[v], p, n);
        say(list, options & CARDINAL_STE ? "ste" : "de");
    }
    next(list);
    return count + 1;
}

} // namespace

int nl_readCardinal(ReadingList &list, const char *digits, size_t count, int options, int country) {
    // Only the leading digits are said: the decimal and real-number readers hand on whatever
    // stands before a mark.
    size_t run = 0;
    while (run < count && isDigit(digits[run]))
        run++;
    count = run;
    if (count == 0)
        return 0;
    // At most count - 1 zeros are skipped, so that "000" still has a last 0 to say. The skipped
    // ones are not spoken but stay in the span of the piece that follows.
    size_t z = leadingZeros(digits, count, count - 1);
    if (z > 0)
        say(list, nullptr, digits, z);
    const char *p = digits + z;
    const size_t n = count - z;
    // Too long for the multiplier words: the digits are read one by one. Groups of one digit come
    // back here with count 1, so the mutual recursion ends.
    if (n > NL_CARDINAL_DIGITS)
        return nl_readDigitGroups(list, p, n, 1, country);

    size_t d = n;
    int words = 0;
    bool multiplier = false;
    const bool ordinal = options & CARDINAL_ORDINAL;
    // A multiplier word spans the zeros after it; all of them zero ends the number.
    auto sayMultiplier = [&](const NlMultiplier &m) {
        // Here p stands at the g digits below the multiplier. With g = 3, "012" gives one zero to
        // the multiplier's span and leaves d = 2; "000" returns true, and the multiplier then
        // takes the ordinal form if an ordinal was asked for.
        size_t g = static_cast<size_t>(m.digits);
        size_t zeros = leadingZeros(p, g, g);
        bool allZero = zeros == g;
        say(list, ordinal && allZero ? m.ordinal : m.cardinal, p, zeros);
        words++;
        mark(list, ")");
        p += zeros;
        d = g - zeros;
        return allZero;
    };
    for (size_t i = 0; i < 3; i++) {
        // The table must run from the largest multiplier down, because each round handles just the
        // digits above its own group and leaves the rest to the next. Entries 3 and 4 are the
        // thousand and the hundred used below.
        const NlMultiplier &m = nl_multipliers[i];
        size_t g = static_cast<size_t>(m.digits);
        if (d <= g)
            continue;
        // Once a larger multiplier has been said, four digits left over are not a year and must go
        // through the thousands.
        options &= ~CARDINAL_YEAR;
        say(list, "(");
        next(list);
        // Options of 0 keep the ordinal ending off the count before the multiplier; it belongs on
        // the last word of the number.
        words += nl_readCardinal(list, p, d - g, 0, country);
        p += d - g;
        if (sayMultiplier(m))
            return words;
    }
    // A year such as 1984 skips the thousands and is read in hundreds below. 1066 does not, its
    // second digit being 0, nor does 2016, which starts with 2.
    if (d > 3 && !((options & CARDINAL_YEAR) && d == 4 && p[0] == '1' && p[1] != '0')) {
        multiplier = true;
        say(list, "(");
        next(list);
        // The 1 of one thousand is not spoken: in 1500 its digit just widens the span of the
        // multiplier word, which goes into the same piece.
        if (d == 4 && p[0] == '1')
            say(list, nullptr, p, 1);
        else
            words += nl_readCardinal(list, p, d - 3, CARDINAL_INNER, country);
        p += d - 3;
        if (sayMultiplier(nl_multipliers[3]))
            return words;
    }
    // The test is on n, the full length, not on d: the rest after a multiplier is bracketed too,
    // so 12045 closes one bracket after the thousand and opens another for 45.
    const bool bracket = n > 3;
    if (bracket) {
        say(list, "(");
        next(list);
    }
    if (d > 2) {
        multiplier = true;
        // The 1 of one hundred is silent as well. With d = 4, which is the year case, the two
        // digits before the hundred are its count: 1984 reads 19, the hundred, then 84.
        if (d == 3 && p[0] == '1')
            say(list, nullptr, p, 1);
        else
            words += nl_readCardinal(list, p, d - 2, CARDINAL_INNER, country);
        p += d - 2;
        // For 205 the zero goes into the span of the hundred and d becomes 1, leaving 5 for
        // sayUnits. For 200 both zeros go there and the number is finished.
        size_t zeros = leadingZeros(p, 2, 2);
        bool allZero = zeros == 2;
        say(list, ordinal && allZero ? nl_multipliers[4].ordinal : nl_multipliers[4].cardinal, p,
            zeros);
        next(list);
        words++;
        p += zeros;
        d = 2 - zeros;
        if (allZero) {
            if (bracket && !(options & CARDINAL_INNER)) {
                say(list, ")");
                next(list);
            }
            return words;
        }
    }
    words += sayUnits(list, p, d, options, multiplier, country);
    if (bracket && !(options & CARDINAL_INNER)) {
        say(list, ")");
        next(list);
    }
    return words;
}

int nl_readDigitGroups(ReadingList &list, const char *digits, size_t count, size_t group,
                       int country) {
    // A group of 0 would never move the loop forward.
    if (group == 0)
        return 0;
    int words = 0;
    for (size_t at = 0; at < count; at += group) {
        if (at > 0)
            mark(list, ";");
        size_t size = std::min(group, count - at);
        const char *g = digits + at;
        // Each leading zero of a group is spoken as a word with its own one-digit span, and the
        // rest is read as one number. "0075" in groups of 3 gives 0, 0 and 7, the mark ";", then
        // 5: four words. The last group may be shorter than the others.
        size_t zeros = 0;
        while (zeros < size && g[zeros] == '0') {
            if (zeros > 0)
                next(list);
            say(list, nl_cardinalWords[0], g + zeros, 1);
            zeros++;
            words++;
        }
        size_t run = zeros;
        while (run < size && isDigit(g[run]))
            run++;
        // The digits passed on do not start with 0, so nl_readCardinal has no zeros to swallow.
        if (run > zeros) {
            if (zeros > 0)
                next(list);
            words += nl_readCardinal(list, g + zeros, run - zeros, 0, country);
        }
    }
    return words;
}

int nl_readInteger(ReadingList &list, const char *text, size_t length, int country,
                   const SayAsItem *sayAs) {
    size_t sign = length > 0 && text[0] == '-' ? 1 : 0;
    if (length <= sign)
        return 0;
    // The whole text is checked before the first piece is written, so a refused text adds nothing
    // to the list.
    for (size_t i = sign; i < length; i++)
        if (!isDigit(text[i]))
            return 0;
    int words = 0;
    say(list, "(");
    next(list);
    if (sign) {
        say(list, telephone(sayAs) ? "-" : "min", text, 1);
        next(list);
        words++;
    }
    const char *p = text + sign;
    size_t n = length - sign;
    // A leading 0 carries meaning that a cardinal would lose: 0612 is read as 0 and 612, while 612
    // alone is a plain number.
    if (p[0] == '0' || telephone(sayAs))
        words += nl_readDigitGroups(list, p, n, groupSize(p, n), country);
    else
        words += nl_readCardinal(list, p, n, 0, country);
    mark(list, ")");
    return words;
}

int nl_readOrdinal(ReadingList &list, const char *text, size_t length, int country) {
    size_t d = 0;
    while (d < length && isDigit(text[d]))
        d++;
    // The letters after the digits choose between "ste" and "de" in sayUnits: "11ste" and "11STE"
    // set the option, "11de" does not.
    int options = CARDINAL_ORDINAL;
    if (length - d == 3 && strncasecmp(text + d, "ste", 3) == 0)
        options |= CARDINAL_STE;
    int words = nl_readCardinal(list, text, d, options, country);
    next(list);
    // The written ending is already part of the spoken word, so here it adds just its span,
    // without text.
    say(list, nullptr, text + d, length - d);
    next(list);
    return words;
}

int nl_readAlphanumeric(ReadingList &list, const char *text, size_t length, int country,
                        const SayAsItem *sayAs) {
    // Counts the stretches of digits and non-digits: "A4" has two, "A4B" three. From three on,
    // every stretch gets its own brackets.
    size_t runs = 0;
    for (size_t i = 0; i < length; i++)
        if (i == 0 || isDigit(text[i]) != isDigit(text[i - 1]))
            runs++;
    int words = 0;
    for (size_t at = 0; at < length;) {
        size_t end = at + 1;
        while (end < length && isDigit(text[end]) == isDigit(text[at]))
            end++;
        if (at > 0)
            mark(list, ",");
        if (runs >= 3) {
            say(list, "(");
            next(list);
        }
        const char *p = text + at;
        size_t n = end - at;
        if (isDigit(*p)) {
            // Four digits are one group, so 1234 in a code is read as a whole number. In a
            // telephone number that holds just when they start with 0; otherwise 1234 becomes 12
            // and 34. Five digits go as 3 and 2.
            size_t group = n == 4 && !(telephone(sayAs) && *p != '0') ? 4 : n % 2 ? 3 : 2;
            words += nl_readDigitGroups(list, p, n, group, country);
        } else {
            appendReading(list, p, n, p, n);
            words++;
        }
        if (runs >= 3)
            mark(list, ")");
        at = end;
    }
    return words;
}

namespace {

// "anderhalf" for a 1 directly followed by one half.
bool oneAndAHalf(const char *p, size_t n) {
    return n >= 2 && p[0] == '1' && p[1] == HALF;
}

// A leading minus sign as the word "min"; returns the bytes it took.
size_t saySign(ReadingList &list, const char *text, size_t length, int &words) {
    // The returned 0 or 1 is what callers add to the text pointer; the word itself is counted
    // through the reference.
    if (length == 0 || text[0] != '-')
        return 0;
    say(list, "min", text, 1);
    next(list);
    words++;
    return 1;
}

} // namespace

int nl_readFraction(const Reporter *reporter, ReadingList &list, const char *character) {
    const char *word = nullptr;
    switch (*character) {
    case QUARTER:
        word = "\xE9\xE9n-kwart";
        break;
    case HALF:
        word = "half";
        break;
    case THREE_QUARTERS:
        word = "drie-kwart";
        break;
    default:
        if (reporter)
            reporter->reportWarning("%s (%d): unknown fraction '%c'", "nl_lexique_lire", __LINE__,
                                    *character);
        return 0;
    }
    say(list, word, character, 1);
    return 1;
}

// Reads an optional sign, a whole part, and then either a mark with decimals or a fraction
// character. "2½" gives 2, "en" and "half"; "3,14" gives 3, "komma" and 14.
int nl_readDecimal(const Reporter *reporter, ReadingList &list, const char *text, size_t length,
                   int country) {
    int words = 0;
    say(list, "(");
    next(list);
    size_t sign = saySign(list, text, length, words);
    const char *p = text + sign;
    size_t n = length - sign;
    size_t at = 0;
    while (at < n && p[at] != ',' && p[at] != '.' && !isFraction(p[at]))
        at++;
    if (at > 0) {
        // "1½" is the single word "anderhalf" in Dutch, so it must be caught before the 1 is read
        // on its own.
        if (at < n && oneAndAHalf(p, n)) {
            say(list, "anderhalf", p, n);
            mark(list, ")");
            return words + 1;
        }
        words += nl_readCardinal(list, p, at, 0, country);
    }
    if (at < n && (p[at] == ',' || p[at] == '.')) {
        if (at > 0)
            mark(list, ",");
        next(list);
        say(list, p[at] == ',' ? "komma" : "punt", p + at, 1);
        next(list);
        // Decimals are read by digit groups because their leading zeros count: 3,005 says both
        // zeros before the 5, where a cardinal would drop them.
        words += 1 + nl_readDigitGroups(list, p + at + 1, n - at - 1, 3, country);
    } else if (at < n) {
        if (at > 0) {
            mark(list, "en");
            words++;
        }
        next(list);
        words += nl_readFraction(reporter, list, p + at);
    }
    mark(list, ")");
    return words;
}

int nl_readRealNumber(const Reporter *reporter, ReadingList &list, const char *text, size_t length,
                      int country) {
    int words = 0;
    say(list, "(");
    next(list);
    size_t sign = saySign(list, text, length, words);
    const char *p = text + sign;
    size_t n = length - sign;
    size_t at = 0;
    // Unlike nl_readDecimal, this does not stop at a period: here periods and spaces separate
    // thousands, and the comma alone opens the decimals.
    while (at < n && p[at] != ',' && !isFraction(p[at]))
        at++;
    std::string copy;
    try {
        // All the room is reserved at once, so the appends below cannot run out of memory and the
        // one failure is reported here as ERR_MEMORY.
        copy.reserve(at + 1);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    // nl_readCardinal stops at the first byte that is not a digit, so "1.234" has to reach it as
    // "1234".
    for (size_t i = 0; i < at; i++)
        if (p[i] != '.' && p[i] != ' ')
            copy += p[i];
    if (copy == "1" && at < n && p[at] == HALF) {
        say(list, "anderhalf", p, n);
        mark(list, ")");
        return words + 1;
    }
    // Marks where the cardinal's pieces begin. Their spans point into the local copy, which ends
    // with this function, so they must be moved before it returns.
    size_t first = getReadingCount(list);
    words += nl_readCardinal(list, copy.data(), copy.size(), 0, country);
    // The pieces' spans move from the copy onto the text, each widened by the separators it
    // walks over.
    const char *cursor = p;
    const char *end = p + at;
    for (size_t i = first; i < getReadingCount(list); i++) {
        auto *piece = const_cast<ReadingPiece *>(getReadingPiece(list, i));
        // Brackets have no span, and a span outside the copy is not ours to move.
        if (!piece->input || piece->input < copy.data() || piece->input > copy.data() + copy.size())
            continue;
        // The cursor only moves forward, so the pieces must be taken in order. It steps until it
        // has passed as many digits as the piece covered, and separators met on the way join that
        // piece: in "1.234" the 1 keeps its span, the 2 becomes ".2" and 34 stays "34".
        const char *start = cursor;
        for (uint64_t left = piece->inputLength; left > 0 && cursor < end; cursor++)
            if (*cursor != '.' && *cursor != ' ')
                left--;
        piece->input = start;
        piece->inputLength = static_cast<uint64_t>(cursor - start);
    }
    if (at < n && p[at] == ',') {
        if (at > 0)
            mark(list, ",");
        next(list);
        say(list, "komma", p + at, 1);
        next(list);
        words += 1 + nl_readDigitGroups(list, p + at + 1, n - at - 1, 3, country);
    } else if (at < n) {
        mark(list, "en");
        next(list);
        words += 1 + nl_readFraction(reporter, list, p + at);
    }
    mark(list, ")");
    return words;
}

namespace {

// Reads one field of separated numbers: sub-parts cut at commas and fraction characters.
int sayField(const Reporter *reporter, ReadingList &list, const char *p, size_t n, int country,
             const SayAsItem *sayAs) {
    // The count in marks tells how the tail is read once no comma or fraction is left: 0 means a
    // plain number, 1 means decimals after a single comma.
    int words = 0;
    int marks = 0;
    size_t at = 0;
    for (;;) {
        size_t m = at;
        while (m < n && p[m] != ',' && !isFraction(p[m]))
            m++;
        if (m >= n)
            break;
        bool before = m > at;
        bool halfUsed = false;
        if (before) {
            // The "½" is spent together with the 1, so halfUsed keeps the branch below from saying
            // it again.
            if (m - at == 1 && p[at] == '1' && p[m] == HALF) {
                say(list, "anderhalf", p + at, 2);
                next(list);
                words++;
                halfUsed = true;
            } else {
                words += nl_readCardinal(list, p + at, m - at, 0, country);
            }
        }
        if (p[m] == ',') {
            if (before)
                mark(list, ",");
            next(list);
            say(list, "komma", p + m, 1);
            next(list);
            words++;
        } else if (!halfUsed) {
            if (before) {
                mark(list, "en");
                words++;
            }
            next(list);
            words += nl_readFraction(reporter, list, p + m);
            next(list);
        }
        marks++;
        at = m + 1;
    }
    if (at < n) {
        const char *q = p + at;
        size_t k = n - at;
        // With no mark, "05" or a telephone field goes by digit groups and "12" as a cardinal.
        // After one mark, the 05 of "1,05" is read in groups of three, which keeps its zero. After
        // more marks the tail is a cardinal again.
        if (marks == 0 && (q[0] == '0' || telephone(sayAs)))
            words += nl_readDigitGroups(list, q, k, groupSize(q, k), country);
        else if (marks == 1)
            words += nl_readDigitGroups(list, q, k, 3, country);
        else
            words += nl_readCardinal(list, q, k, 0, country);
    }
    return words;
}

} // namespace

int nl_readSeparatedNumbers(const Reporter *reporter, ReadingList &list, const char *text,
                            size_t length, int country, const SayAsItem *sayAs) {
    struct Separator {
        char c;
        const char *word;
    };
    // The order is a ranking, not the order in the text: the first entry that occurs anywhere
    // wins. In "1,5-2" the hyphen separates and the comma stays inside its field, which is why the
    // comma comes last.
    static const Separator separators[] = {{'-', "koppelteken"},
                                           {'.', "punt"},
                                           {':', "dubbele-punt"},
                                           {'/', "schuine-streep"},
                                           {',', "komma"}};
    const std::string_view all(text, length);
    char separator = 0;
    bool blank = false;
    const char *word = nullptr;
    for (const Separator &s : separators)
        if (all.find(s.c) != std::string_view::npos) {
            separator = s.c;
            word = s.word;
            break;
        }
    if (!separator)
        for (char c : all)
            if (isBlank(c)) {
                blank = true;
                word = ",";
                break;
            }
    const bool comma = all.find(',') != std::string_view::npos;
    auto isSeparator = [&](char c) { return blank ? isBlank(c) : separator && c == separator; };
    for (char c : all) {
        // Besides digits and fractions, a text may hold its one separator and commas. "1-2.3" has
        // a second kind and is refused before anything is written.
        bool allowed =
            isDigit(c) || isFraction(c) || isSeparator(c) || (c == ',' && separator && !blank);
        if (!allowed)
            return 0;
    }
    // Without a comma in the text, the separator's name gives way to the bare mark "-": "1-2" does
    // not say "koppelteken", but "1,5-2" does.
    if (separator && separator != ',' && !comma)
        word = "-";

    int words = 0;
    size_t at = 0;
    for (;;) {
        // Several separators in a row count as one, and those at the start are skipped.
        while (at < length && isSeparator(text[at]))
            at++;
        if (at >= length)
            break;
        size_t end = at;
        while (end < length && !isSeparator(text[end]))
            end++;
        say(list, "(");
        next(list);
        words += sayField(reporter, list, text + at, end - at, country, sayAs);
        mark(list, ")");
        if (end < length && word) {
            // A text longer than one character is a spoken name: it gets a "," before it and is
            // counted as a word, while the bare marks are not.
            if (std::strlen(word) > 1)
                mark(list, ",");
            if (blank)
                say(list, word);
            else
                say(list, word, text + end, 1);
            next(list);
            if (std::strlen(word) > 1)
                words++;
        }
        at = end;
    }
    return words;
}

int nl_readMonth(ReadingList &list, const char *field, size_t length) {
    size_t z = 0;
    while (z < length && field[z] == '0')
        z++;
    // Refuses an empty field and one of zeros alone. The limit of three significant digits also
    // keeps the sum below from overflowing, however long the field is.
    if (z == length || length - z > 3)
        return 0;
    int value = 0;
    for (size_t i = z; i < length; i++) {
        if (!isDigit(field[i]))
            return 0;
        value = value * 10 + (field[i] - '0');
    }
    if (value < 1 || value > 12)
        return 0;
    // "07" gives entry 6, and the span takes in the zero.
    say(list, nl_monthNames[value - 1], field, length);
    return 1;
}

namespace {

struct Field {
    const char *text = nullptr;
    size_t length = 0;
};

// The three letters of a say-as format, padded with NULs.
void formatLetters(const SayAsItem *sayAs, const char *fallback, char letters[3]) {
    const char *format = sayAs && sayAs->format && *sayAs->format ? sayAs->format.get() : fallback;
    for (int i = 0; i < 3; i++)
        letters[i] = *format ? *format++ : '\0';
}

} // namespace

// The format letters say which field is which, but the words come out as day, month, year whatever
// the order in the text: "2016 12 24" under "ymd" reads like "24-12-2016" under "dmy".
int nl_readDate(ReadingList &list, const char *text, size_t length, int country,
                const SayAsItem *sayAs) {
    char letters[3];
    formatLetters(sayAs, "dmy", letters);
    Field day, month, year;
    Field extras[3];
    int extraCount = 0;
    int named = 0;
    size_t at = 0;
    int fields = 0;
    for (; fields < 3; fields++) {
        if (fields > 0) {
            while (at < length && isBlank(text[at]))
                at++;
            if (at >= length)
                break;
        }
        size_t end = at;
        while (end < length && isDigit(text[end]))
            end++;
        if (end == at)
            return 0;
        Field f{text + at, end - at};
        switch (letters[fields]) {
        case 'd':
            day = f;
            named++;
            break;
        case 'm':
            month = f;
            named++;
            break;
        case 'y':
            year = f;
            named++;
            break;
        default:
            // A field whose format letter is missing or unknown is kept and read last as a plain
            // number. At most three fields are cut, so the array cannot overflow.
            extras[extraCount++] = f;
        }
        at = end;
        while (at < length && isBlank(text[at]))
            at++;
        if (at >= length) {
            fields++;
            break;
        }
        // One separator of any kind is stepped over. In "24 12 2016" the blanks were already
        // skipped and a digit stands here, which must not be lost.
        if (!isDigit(text[at]))
            at++;
    }
    while (at < length && isBlank(text[at]))
        at++;
    if (at < length)
        return 0;

    int words = 0;
    bool written = false;
    if (day.text) {
        // With three named fields, day and month share one bracket and the year gets its own.
        if (named == 3) {
            say(list, "(");
            next(list);
        }
        words += nl_readCardinal(list, day.text, day.length, 0, country);
        written = true;
    }
    if (month.text) {
        if (written)
            next(list);
        // A month outside 1 to 12 shows up after the day may have been written, so the list is
        // cleared before the text is refused.
        if (!nl_readMonth(list, month.text, month.length)) {
            clearReadings(list);
            return 0;
        }
        words++;
        if (named == 3)
            mark(list, ")");
        written = true;
    }
    if (year.text) {
        next(list);
        if (written) {
            say(list, "(");
            next(list);
        }
        words += nl_readCardinal(list, year.text, year.length, CARDINAL_YEAR, country);
        if (written)
            mark(list, ")");
        written = true;
    }
    for (int i = 0; i < extraCount; i++) {
        next(list);
        words += nl_readCardinal(list, extras[i].text, extras[i].length, 0, country);
    }
    next(list);
    return words;
}

int nl_readTime(const Reporter *reporter, ReadingList &list, const char *text, size_t length,
                int country, const SayAsItem *sayAs) {
    char letters[3];
    formatLetters(sayAs, "h", letters);
    // A format of exactly one letter makes the text a duration; with no format it is a clock time
    // whose first field is in hours.
    const bool duration =
        sayAs && sayAs->format && sayAs->format.get()[0] && !sayAs->format.get()[1];
    DurationText rewritten;
    bool rewrite = false;
    if (duration) {
        // On 0 the text and the letters are replaced by the rewritten ones; any result other than
        // 0 or -1 leaves both as they were given.
        int r = normaliseDuration(rewritten, text, length, letters[0]);
        if (r == -1)
            throwError(ERR_MEMORY);
        if (r == 0) {
            rewrite = true;
            text = rewritten.text.c_str();
            length = rewritten.text.size();
            const char *f = rewritten.format;
            for (int i = 0; i < 3; i++)
                letters[i] = *f ? *f++ : '\0';
        }
    }

    struct TimeField {
        Field digits;
        const char *separator = nullptr;
        const char *unit = nullptr;
    } fields[3];
    int count = 0;
    size_t at = 0;
    for (; count < 3 && at < length; count++) {
        size_t end = at;
        if (duration && end < length && text[end] == '-')
            end++;
        size_t digitsFrom = end;
        while (end < length && isDigit(text[end]))
            end++;
        if (end == digitsFrom)
            return 0;
        // Decimals are accepted in a duration, and then as the end of the text: "1,5" passes,
        // "1,5:30" is refused.
        if (duration && end + 1 < length && (text[end] == ',' || text[end] == '.') &&
            isDigit(text[end + 1])) {
            end++;
            while (end < length && isDigit(text[end]))
                end++;
            if (end < length)
                return 0;
        }
        TimeField &f = fields[count];
        f.digits = {text + at, end - at};
        std::string_view head(f.digits.text, std::min<size_t>(3, f.digits.length));
        // Chooses the singular: "01" gives "minuut", while "1,5" has the head "1,5" and gives
        // "minuten". "uur" is the same for both.
        bool one = head == "1" || head == "01" || head == "001";
        switch (letters[count]) {
        case 'h':
            f.unit = "uur";
            break;
        case 'm':
            f.unit = one ? "minuut" : "minuten";
            break;
        case 's':
            f.unit = one ? "seconde" : "seconden";
            break;
        default:
            break;
        }
        at = end;
        while (at < length && isBlank(text[at]))
            at++;
        if (at >= length) {
            count++;
            break;
        }
        f.separator = text + at;
        at++;
    }
    // The last refusal. Nothing has been written so far, so the list needs no clearing.
    if (count == 0 || at < length)
        return 0;

    // Bracket groups: a field without a unit word joins the group of a field before it that
    // has one; one field, or two of which only the first has a unit word, need none.
    bool brackets = !(count == 1 || (count == 2 && fields[0].unit && !fields[1].unit));
    int words = 0;
    bool open = false;
    for (int i = 0; i < count; i++) {
        const TimeField &f = fields[i];
        // Under "hm", 14:30:15 gives one bracket with 14 and "uur" and another with 30, "minuten"
        // and the unitless 15. 14:30 with no format has a unit on the first field alone and gets
        // no brackets.
        bool joins = i > 0 && !f.unit && fields[i - 1].unit;
        if (brackets && !joins) {
            if (open)
                mark(list, ")");
            mark(list, "(");
            open = true;
        }
        next(list);
        if (duration)
            words += nl_readDecimal(reporter, list, f.digits.text, f.digits.length, country);
        else
            words += nl_readDigitGroups(list, f.digits.text, f.digits.length, 3, country);
        if (f.unit) {
            next(list);
            // The unit word takes the separator as its span: in 14:30 "uur" stands for the colon.
            // The last field may have none.
            if (f.separator)
                say(list, f.unit, f.separator, 1);
            else
                say(list, f.unit);
            next(list);
            words++;
        }
    }
    if (open)
        mark(list, ")");
    // After a rewrite the spans point into the local rewritten text, so this call has to come
    // while that text is still alive.
    if (rewrite)
        attachReadingInput(list);
    return words;
}

} // namespace tessivane
