/*
 * Turns number tokens (cardinals, ordinals, decimals, digit strings, times, dates, Roman numerals)
 * into Italian words, appended to a ReadingList together with the stretch of input they stand for.
 * it_readNumbers dispatches by the token's kind bits and the say-as request, and clears the list
 * when a reader returns 0 so that the next one starts afresh. The readers return a word count and
 * build on it_readCardinal and it_readDigitGroups, which call each other. Strings said with no
 * newReadingPiece between them share a piece, which is how compound numbers are joined. A reader
 * that works on a temporary copy must tie the pieces back to the token before it returns.
 */
#include "modules/it/it_lexique_lire.h"

#include <cstring>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/it/it_number_words.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/roman.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

// Where the readers report from.
constexpr const char *SOURCE = "it_lexique_lire";

using numread::allDigits;
using numread::isBlank;
using numread::isDigit;
using numread::isFraction;

// Text said without input claims no part of the token, as with the brackets, the joining "e" and
// the ordinal endings.
void say(ReadingList &list, const char *word, const char *input = nullptr, size_t n = 0) {
    appendReading(list, word, word ? std::strlen(word) : 0, input, n);
}

// Input without output: silent digits or separators joining the current piece's span.
void silent(ReadingList &list, const char *input, size_t n) {
    appendReading(list, nullptr, 0, input, n);
}

// Gives n itself for a string of zeros, which the callers use as the test for a round number.
size_t leadingZeros(const char *d, size_t n) {
    size_t z = 0;
    while (z < n && d[z] == '0')
        z++;
    return z;
}

// Declared ahead because the two functions call each other: 2500000 goes to cardinalLevel, which
// sends 2 and then 500000 back here.
int cardinalDigits(ReadingList &list, const char *d, size_t n, int f);

// A million or billion level: the prefix digits, the multiplier word in a piece of its own, then
// the rest of the number (rest digits) in a new piece.
int cardinalLevel(ReadingList &list, const char *d, size_t n, size_t rest, ItMultiplier level,
                  int f) {
    const ItMultiplierWords &words = itMultiplierWords[level];
    // rest is 9 or 6, so with 15 digits at most the prefix has no more than 6. It therefore never
    // reaches a level again, and the recursion ends.
    const size_t p = n - rest;
    int count = 0;
    const bool single = p == 1 && d[0] == '1';
    if (single) {
        // An ordinal leaves out the "un" of a single million and keeps the digit only as input of
        // the multiplier's piece.
        if (f & IT_ORDINAL) {
            silent(list, d, 1);
        } else {
            say(list, "un", d, 1);
            count++;
            newReadingPiece(list);
        }
    } else {
        // Flags of 0 keep the prefix a plain cardinal: in an ordinal only the end of the number
        // takes the ordinal form.
        count += cardinalDigits(list, d, p, 0);
        newReadingPiece(list);
    }
    const char *tail = d + p;
    // Zeros that open the tail have no word, so the multiplier claims them: in 2000500 the tail is
    // 000500, z is 3, and 500 is read next.
    size_t z = leadingZeros(tail, rest);
    if (z == rest && (f & IT_ORDINAL)) {
        say(list, words.ordinalStem, tail, z);
        it_appendOrdinalEnding(list, f);
    } else {
        say(list, single ? words.one : words.more, tail, z);
    }
    count++;
    if (z == rest)
        return count;
    // The rest starts a word of its own, so the flag for a unit joined to a higher number is
    // dropped: the 3 of 1000003 takes the plain word, that of 1003 takes itThreeAfterHigher.
    newReadingPiece(list);
    return count + cardinalDigits(list, tail + z, rest - z, f & ~IT_AFTER_HIGHER);
}

// The speller proper, over digits without leading zeros (but a lone 0), at most 15 of them.
int cardinalDigits(ReadingList &list, const char *d, size_t n, int f) {
    // Length alone picks the level: 10 digits or more are billions, 7 to 9 millions, 4 to 6
    // thousands, 3 hundreds. This holds only without leading zeros, which is why the recursive
    // calls skip the z zeros first.
    if (n >= 10)
        return cardinalLevel(list, d, n, 9, IT_BILLION, f);
    if (n >= 7)
        return cardinalLevel(list, d, n, 6, IT_MILLION, f);
    int count = 0;
    if (n >= 4) {
        const size_t p = n - 3;
        // A prefix of exactly 1 is not said: 1200 starts with words.one, 2200 with the word for 2
        // followed by words.more.
        const bool single = p == 1 && d[0] == '1';
        if (single)
            silent(list, d, 1);
        else
            count += cardinalDigits(list, d, p, 0);
        const char *tail = d + p;
        size_t z = leadingZeros(tail, 3);
        const ItMultiplierWords &words = itMultiplierWords[IT_THOUSAND];
        // A round ordinal ends at the multiplier, which then takes the ordinal stem. Otherwise the
        // multiplier stays cardinal and f carries IT_ORDINAL on to the last digits.
        if (z == 3 && (f & IT_ORDINAL)) {
            say(list, words.ordinalStem, tail, z);
            it_appendOrdinalEnding(list, f);
            return count + 1;
        }
        say(list, single ? words.one : words.more, tail, z);
        count++;
        if (z == 3)
            return count;
        // No new piece here, unlike after a million: 2345 stays one word, and IT_AFTER_HIGHER
        // selects the compound form of a final unit.
        return count + cardinalDigits(list, tail + z, 3 - z, f | IT_AFTER_HIGHER);
    }
    if (n == 3) {
        if (d[0] == '1')
            silent(list, d, 1);
        else
            count += cardinalDigits(list, d, 1, 0);
        const char *tail = d + 1;
        size_t z = leadingZeros(tail, 2);
        const ItMultiplierWords &words = itMultiplierWords[IT_HUNDRED];
        if (z == 2) {
            if (f & IT_ORDINAL) {
                say(list, words.ordinalStem, tail, z);
                it_appendOrdinalEnding(list, f);
            } else {
                say(list, words.one, tail, z);
            }
            return count + 1;
        }
        // The hundred has a short form before 80 to 89: 180 has the tail 80 and uses short_, while
        // 108 has the tail 08 and keeps words.one.
        say(list, tail[0] == '8' ? words.short_ : words.one, tail, z);
        count++;
        return count + cardinalDigits(list, tail + z, 2 - z, f | IT_AFTER_HIGHER);
    }
    // At most two digits are left. Values below 20 have their own entries in itUnitWords; from 20
    // on the tens come from itTensWords, whose first entry is 20 (for 47, 4 - 2 gives index 2).
    int v = n == 2 ? (d[0] - '0') * 10 + (d[1] - '0') : d[0] - '0';
    if (v >= 20) {
        const ItNumberWord &tens = itTensWords[v / 10 - 2];
        if (v % 10 == 0) {
            if (f & IT_ORDINAL) {
                say(list, tens.ordinalStem, d, n);
                it_appendOrdinalEnding(list, f);
            } else {
                say(list, tens.cardinal, d, n);
            }
            return 1;
        }
        say(list, tens.cardinal, d, 1);
        return 1 + cardinalDigits(list, d + 1, 1, f | IT_AFTER_HIGHER);
    }
    if (f & IT_ORDINAL) {
        // Units 1 to 9 after a higher number have separate ordinal stems, indexed from 1: 23 takes
        // itOrdinalAfterHigher[2], a bare 3 takes itUnitWords[3].ordinalStem.
        const char *stem = v < 10 && v > 0 && (f & IT_AFTER_HIGHER) ? itOrdinalAfterHigher[v - 1]
                                                                    : itUnitWords[v].ordinalStem;
        if (!stem)
            return 0;
        say(list, stem, d, n);
        it_appendOrdinalEnding(list, f);
        return 1;
    }
    say(list, v == 3 && (f & IT_AFTER_HIGHER) ? itThreeAfterHigher : itUnitWords[v].cardinal, d, n);
    return 1;
}

} // namespace

// Entry to the speller, which needs clean digits without leading zeros. An empty string, a
// character that is no digit or an ordinal of 0 gives 0 and appends nothing.
int it_readCardinal(const Reporter *module, ReadingList &list, const char *digits, size_t n,
                    int flags) {
    if (n == 0)
        return 0;
    for (size_t i = 0; i < n; i++)
        if (!isDigit(digits[i]))
            return 0;
    // Searching only n - 1 digits keeps the last one, so 000 still leaves a 0 to say; 007 leaves
    // 7, with 00 as silent input.
    const size_t z = leadingZeros(digits, n - 1);
    // An ordinal of value 0 has no word: the caller reads the digits otherwise.
    if ((flags & IT_ORDINAL) && z == n - 1 && digits[z] == '0')
        return 0;
    // cardinalDigits has no level above billions, so a longer number is read digit by digit from
    // its first zero on, and the flags are dropped.
    if (n - z > IT_CARDINAL_DIGITS)
        return it_readDigitGroups(module, list, digits, n, 1);
    if (z)
        silent(list, digits, z);
    return cardinalDigits(list, digits + z, n - z, flags);
}

// The flags index the table: 0 masculine singular, 1 feminine singular, 2 masculine plural, 3
// feminine plural. The ending joins the stem just said, so no new piece may be opened between
// them. it_readTime uses it for its unit nouns too.
void it_appendOrdinalEnding(ReadingList &list, int flags) {
    say(list, itOrdinalEndings[((flags & IT_FEMININE) ? 1 : 0) + ((flags & IT_PLURAL) ? 2 : 0)]);
}

// Reads the digits in slices of group, the last one possibly shorter, with "," between them: 12345
// in threes gives 123 and 45. Zeros at the head of a slice are said one by one, so 05 is zero,
// five, where it_readCardinal would leave the zero silent.
int it_readDigitGroups(const Reporter *module, ReadingList &list, const char *digits, size_t n,
                       size_t group) {
    // A group of 0 would divide by zero below and never advance the loop.
    if (group == 0)
        return 0;
    const size_t whole = n / group;
    int count = 0;
    for (size_t at = 0; at < n; at += group) {
        const size_t length = n - at < group ? n - at : group;
        const char *g = digits + at;
        // whole counts complete slices only: eight digits in pairs make 4 and are bracketed, seven
        // make 3 and are not.
        if (whole > 3) {
            say(list, "(");
            newReadingPiece(list);
        }
        size_t zeros = 0;
        while (zeros < length && g[zeros] == '0') {
            if (zeros > 0)
                newReadingPiece(list);
            say(list, itUnitWords[0].cardinal, g + zeros, 1);
            count++;
            zeros++;
        }
        if (zeros < length) {
            if (zeros > 0)
                newReadingPiece(list);
            // With group 1, the way it_readCardinal falls back for long numbers, a single digit
            // arrives here, so the two functions cannot call each other without end.
            count += it_readCardinal(module, list, g + zeros, length - zeros, 0);
        }
        if (whole > 3) {
            newReadingPiece(list);
            say(list, ")");
        }
        if (at + length < n) {
            newReadingPiece(list);
            say(list, ",");
            newReadingPiece(list);
        }
    }
    return count;
}

// The last character of whatever follows the digits picks gender and number: 3a is feminine
// singular, 3i masculine plural. No suffix, or another ending such as o, gives the masculine
// singular. Without leading digits nothing is read.
int it_readOrdinal(const Reporter *module, ReadingList &list, const char *text, size_t n) {
    size_t k = 0;
    while (k < n && isDigit(text[k]))
        k++;
    int flags = IT_ORDINAL;
    if (k < n) {
        // 0xAA is the cp1252 feminine ordinal sign. Without the cast it would not match where
        // plain char is signed.
        switch (static_cast<uint8_t>(text[n - 1])) {
        case 'a':
        case 0xAA:
            flags = IT_ORDINAL | IT_FEMININE;
            break;
        case 'e':
            flags = IT_ORDINAL | IT_FEMININE | IT_PLURAL;
            break;
        case 'i':
            flags = IT_ORDINAL | IT_PLURAL;
            break;
        default:
            break;
        }
    }
    int count = it_readCardinal(module, list, text, k, flags);
    // The suffix has already chosen the ending, so it only joins the span; after a refused number
    // the list is left alone.
    if (count && k < n)
        silent(list, text + k, n - k);
    return count;
}

// Reads an optional minus, a whole part and what follows a comma, point or fraction character, in
// separate pieces. 3,1416 becomes 3, virgola, then the decimals in threes, 141 and 6. A missing
// whole part, as in ,5, is skipped.
int it_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t n) {
    int count = 0;
    if (n > 0 && text[0] == '-') {
        say(list, "meno", text, 1);
        newReadingPiece(list);
        count++;
        text++;
        n--;
    }
    size_t whole = 0;
    while (whole < n && text[whole] != ',' && text[whole] != '.' && !isFraction(text[whole]))
        whole++;
    if (whole)
        count += it_readCardinal(module, list, text, whole, 0);
    if (whole == n)
        return count;
    const char *mark = text + whole;
    // The fraction character follows the whole number directly and is joined by "e", as in one and
    // a half; alone it needs no "e".
    if (isFraction(*mark)) {
        if (whole) {
            newReadingPiece(list);
            say(list, "e");
            newReadingPiece(list);
        }
        return count + it_readFraction(module, list, mark);
    }
    if (whole) {
        newReadingPiece(list);
        say(list, ",");
    }
    newReadingPiece(list);
    say(list, *mark == ',' ? "virgola" : "punto", mark, 1);
    count++;
    newReadingPiece(list);
    return count + it_readDigitGroups(module, list, mark + 1, n - whole - 1, 3);
}

// The two words make two pieces, and only the first claims the character, so the input is not
// counted twice. An unknown character appends nothing.
int it_readFraction(const Reporter *module, ReadingList &list, const char *c) {
    for (const ItFractionWords &f : itFractionWords) {
        if (*c != f.character[0])
            continue;
        say(list, f.first, c, 1);
        newReadingPiece(list);
        say(list, f.second);
        return 2;
    }
    if (module)
        module->reportWarning("%s (%d): unknown fraction '%c'", SOURCE, __LINE__, *c);
    return 0;
}

} // namespace tessivane

namespace tessivane {

namespace {

// A Roman numeral longer than this is not read as a number; the converted text (at most five
// digits and the rest of the token) then always fits the buffer.
constexpr size_t ROMAN_LETTERS = 15;
constexpr size_t ROMAN_BUFFER = 32;

// Words a sentence-initial capital makes look like Roman ordinals; numbers only when a say-as
// asks for one.
constexpr const char *ROMAN_LOOKALIKES[] = {"Le", "La", "Lo", "Ci", "Di", "Da", "Mi", "Vi", "Io"};

// 0 stands for no say-as, so the readers can compare the result without testing the pointer.
int interpretAs(const SayAsItem *sayAs) {
    return sayAs ? sayAs->interpretAs : 0;
}

bool contains(const char *text, size_t n, char c) {
    return std::memchr(text, c, n) != nullptr;
}

// it_readRealNumber has to move the spans of pieces already in the list, hence the access without
// const.
ReadingPiece *piece(ReadingList &list, size_t i) {
    return const_cast<ReadingPiece *>(getReadingPiece(list, i));
}

// Only warns: the caller then goes on with a fallback reading of its own.
void incompatible(const Reporter *module, const char *what, const char *text, size_t n,
                  const SayAsItem *sayAs) {
    if (!module)
        return;
    module->reportWarning("text \"%.*s\" (%s) is incompatible with \"%s\" value of the <say-as> "
                          "'interpret-as' attribute",
                          static_cast<int>(n), text, what,
                          sayAs && sayAs->sayAs ? sayAs->sayAs.get() : "");
}

size_t readingCount(const ReadingList &list) {
    return getReadingCount(list);
}

// The length readRoman wrote into buffer, 0 when the token is no numeral it may read.
size_t romanDigits(const char *text, size_t n, char (&buffer)[ROMAN_BUFFER]) {
    // The limit also leaves room in token for the terminator that readRoman relies on.
    if (n == 0 || n > ROMAN_LETTERS)
        return 0;
    char token[ROMAN_LETTERS + 1];
    std::memcpy(token, text, n);
    token[n] = '\0';
    return readRoman(token, buffer);
}

} // namespace

// Accepts an optional minus and digits, and checks the whole token before it appends anything.
// What remains is the choice between a cardinal and a reading digit by digit.
int it_readInteger(const Reporter *module, ReadingList &list, const char *text, size_t n,
                   const SayAsItem *sayAs) {
    const size_t sign = n > 0 && text[0] == '-' ? 1 : 0;
    if (n <= sign)
        return 0;
    for (size_t i = sign; i < n; i++)
        if (!isDigit(text[i]))
            return 0;
    reserveReadings(list, readingCount(list) + n);
    const int asked = interpretAs(sayAs);
    int count = 0;
    if (sign) {
        say(list, asked == SAY_TELEPHONE ? "-" : "meno", text, 1);
        newReadingPiece(list);
        count++;
    }
    const char *d = text + sign;
    const size_t m = n - sign;
    // Digit by digit for a leading zero, a telephone request, or ten digits starting with 3 unless
    // a cardinal is asked for: 3201234567 is read as ten digits, 320123456 as one number. m leaves
    // the sign out of the length.
    if (d[0] == '0' || (m == 10 && d[0] == '3' && asked != SAY_CARDINAL) || asked == SAY_TELEPHONE)
        return count + it_readDigitGroups(module, list, d, m, 1);
    return count + it_readCardinal(module, list, d, m, 0);
}

// Reads numbers whose thousands are set apart by points or blanks, as in 1.234.567,89. The whole
// part is copied without them and read as a cardinal, and its pieces are then moved back onto the
// token; what follows the comma or stands as a fraction is read from the token itself.
int it_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t n) {
    reserveReadings(list, readingCount(list) + n);
    int count = 0;
    size_t i = 0;
    if (n > 0 && text[0] == '-') {
        say(list, "meno", text, 1);
        newReadingPiece(list);
        count++;
        i = 1;
    }
    size_t end = i;
    while (end < n && text[end] != ',' && !isFraction(text[end]))
        end++;
    std::string copy;
    try {
        // With the full size reserved, the push_back calls below do not allocate, so the copy can
        // run out of memory only here.
        copy.reserve(end - i + 1);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    for (size_t k = i; k < end; k++)
        if (text[k] != '.' && text[k] != ' ')
            copy.push_back(text[k]);
    const size_t first = readingCount(list);
    count += it_readCardinal(module, list, copy.data(), copy.size(), 0);
    // Every piece whose span lies in the copy, empty spans at either end included, is mapped
    // back onto the token before the copy goes, each separator joining the piece it stands in.
    const char *from = copy.data();
    const char *to = from + copy.size();
    const char *cursor = text + i;
    for (size_t k = first; k < readingCount(list); k++) {
        ReadingPiece *p = piece(list, k);
        if (!p->input || p->input < from || p->input > to)
            continue;
        // Taken before the loop because inputLength grows inside it. For 1.234 the copy gives 4
        // digits, the loop crosses one point, and the span becomes 5 characters.
        uint64_t length = p->inputLength;
        p->input = cursor;
        for (uint64_t digit = 0; digit < length && cursor < text + end; digit++) {
            // A separator goes to the piece of the digit after it: in 1.000.000 the first point
            // joins the multiplier's piece, not the 1.
            while (cursor < text + end && (*cursor == '.' || *cursor == ' ')) {
                cursor++;
                p->inputLength++;
            }
            cursor++;
        }
    }
    if (end == n)
        return count;
    if (text[end] == ',') {
        if (!copy.empty()) {
            newReadingPiece(list);
            say(list, ",");
        }
        newReadingPiece(list);
        say(list, "virgola", text + end, 1);
        count++;
        newReadingPiece(list);
        return count + it_readDigitGroups(module, list, text + end + 1, n - end - 1, 3);
    }
    newReadingPiece(list);
    say(list, "e");
    newReadingPiece(list);
    return count + it_readFraction(module, list, text + end);
}

// Splits the token into runs of digits and runs of other characters; the latter are passed on as
// written and count as one word. A320 gives A and then 320. With more than two runs, each is
// bracketed.
int it_readAlphanumeric(const Reporter *module, ReadingList &list, const char *text, size_t n,
                        const SayAsItem *sayAs) {
    size_t runs = 0;
    for (size_t i = 0; i < n; i++)
        if (i == 0 || isDigit(text[i]) != isDigit(text[i - 1]))
            runs++;
    reserveReadings(list, readingCount(list) + 4 * runs);
    int count = 0;
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && isDigit(text[j]) == isDigit(text[i]))
            j++;
        const size_t length = j - i;
        if (runs > 2) {
            say(list, "(");
            newReadingPiece(list);
        }
        if (isDigit(text[i])) {
            // Odd lengths are cut in threes and even ones in pairs: 12345 is 123 and 45, 123456 is
            // 12, 34 and 56. Four digits stay one number, unless a telephone request with no
            // leading 0 splits them in pairs.
            size_t group = length % 2 ? 3 : 2;
            if (length == 4)
                group = interpretAs(sayAs) == SAY_TELEPHONE && text[i] != '0' ? 2 : 4;
            count += it_readDigitGroups(module, list, text + i, length, group);
        } else {
            appendReading(list, text + i, length, text + i, length);
            count++;
        }
        if (runs > 2) {
            newReadingPiece(list);
            say(list, ")");
        }
        if (j < n) {
            newReadingPiece(list);
            say(list, ",");
            newReadingPiece(list);
        }
        i = j;
    }
    return count;
}

namespace {

// How the groups have been read so far. The mode turns to digits at the first group read digit by
// digit while undecided, then to number once a later group is read as a cardinal, and does not go
// back. A cardinal at the start leaves it undecided.
enum SequenceMode { MODE_UNDECIDED, MODE_DIGITS, MODE_NUMBER };

// One kind of separator and how it is spoken. A null word marks the end of the table, where the
// empty separators match nothing.
struct SequenceClass {
    const char *separators; // the characters that separate the groups
    const char *word;       // the separator's word when the token holds a comma, or always
    const char *plain;      // the word otherwise
};

// Tried in order: the first class whose separator occurs in the token wins.
const SequenceClass SEQUENCE_CLASSES[] = {
    {"-", "trattino", "-"}, {".", "punto", "-"},         {":", "due-punti", "-"},
    {"/", "barra", "-"},    {",", "virgola", "virgola"}, {" \xA0\t", ",", ","},
    {"", nullptr, nullptr},
};

// What the groups of one token share. mode depends on the groups already read, so they must be
// taken from left to right.
struct Sequence {
    const Reporter *module;
    ReadingList &list;
    const char *text;
    size_t n;
    int say;
    SequenceMode mode;
};

// Reads the part of a group after its last comma or fraction character, by its rank.
int sequenceRest(Sequence &s, const char *part, size_t length, int rank, bool lastGroup,
                 bool separatorFollows, size_t digitsAfter) {
    // rank is the number of commas and fraction characters before this part of its group. After
    // one the part is read as decimals in threes, after more as a cardinal; the rules below are
    // for rank 0.
    if (rank == 1)
        return it_readDigitGroups(s.module, s.list, part, length, 3);
    if (rank > 1)
        return it_readCardinal(s.module, s.list, part, length, 0);
    // In a token starting with 3, a three-digit group is read as digits when at least six digits
    // follow the next separator: 320 in 320 1234567, but not in 320 12 34. The test looks at the
    // token's first character, so later groups can meet it too.
    const bool digits = part[0] == '0' ||
                        (s.text[0] == '3' && length == 3 && s.mode != MODE_NUMBER &&
                         s.say != SAY_CARDINAL && separatorFollows && digitsAfter >= 6) ||
                        s.say == SAY_TELEPHONE;
    if (digits) {
        if (s.mode == MODE_UNDECIDED)
            s.mode = MODE_DIGITS;
        return it_readDigitGroups(s.module, s.list, part, length, 1);
    }
    // After a group read as digits, a last group of five or more goes on the same way, as in 06
    // 12345678. Another group ends that: in 06 1234 5678 both later groups are cardinals.
    if (s.mode == MODE_DIGITS) {
        if (lastGroup && length >= 5)
            return it_readDigitGroups(s.module, s.list, part, length, 1);
        s.mode = MODE_NUMBER;
    }
    return it_readCardinal(s.module, s.list, part, length, 0);
}

// Cuts a group at its commas and fraction characters, raising rank at each. 12,5 reads 12, says
// virgola and leaves 5 to sequenceRest with rank 1. A part before a mark is read as a cardinal
// whatever the mode.
int sequenceGroup(Sequence &s, const char *group, size_t length, bool lastGroup,
                  bool separatorFollows, size_t digitsAfter) {
    int count = 0;
    int rank = 0;
    size_t start = 0;
    for (size_t q = 0; q < length; q++) {
        const char c = group[q];
        if (c != ',' && !isFraction(c))
            continue;
        // False for a mark at the head of the group or right after another mark, where there is no
        // number to join on to.
        const bool before = q > start;
        if (before)
            count += it_readCardinal(s.module, s.list, group + start, q - start, 0);
        newReadingPiece(s.list);
        if (c == ',') {
            if (before) {
                say(s.list, ",");
                newReadingPiece(s.list);
            }
            say(s.list, "virgola", group + q, 1);
            count++;
        } else {
            if (before) {
                say(s.list, "e");
                newReadingPiece(s.list);
            }
            count += it_readFraction(s.module, s.list, group + q);
        }
        newReadingPiece(s.list);
        start = q + 1;
        rank++;
    }
    if (start < length)
        count += sequenceRest(s, group + start, length - start, rank, lastGroup, separatorFollows,
                              digitsAfter);
    return count;
}

} // namespace

// Reads number groups divided by one class of separator, such as 12-34, each in brackets. The
// characters are checked before anything is said, so a token that mixes classes, such as points
// with dashes, gives 0 and leaves the list unchanged.
int it_readNumberSequence(const Reporter *module, ReadingList &list, const char *text, size_t n,
                          const SayAsItem *sayAs) {
    static const char NUMBER_CHARACTERS[] = ",0123456789\xBC\xBD\xBE";
    const SequenceClass *kind = &SEQUENCE_CLASSES[0];
    // The order of the table matters: in 1,5-2,5 the dash is found before the comma, which leaves
    // the comma free to be the decimal mark.
    while (kind->word) {
        bool found = false;
        for (const char *c = kind->separators; *c; c++)
            found = found || contains(text, n, *c);
        if (found)
            break;
        kind++;
    }
    const bool blanks = kind->separators[0] == ' ';
    // strchr also finds the terminator, so a zero byte has to be ruled out first.
    auto isSeparator = [&](char c) { return c && std::strchr(kind->separators, c) != nullptr; };
    for (size_t i = 0; i < n; i++) {
        const char c = text[i];
        // The offset of 1 steps over the comma in NUMBER_CHARACTERS: with blanks as separators, or
        // with none, no decimal mark is accepted.
        const bool allowed =
            isSeparator(c) || (c && std::strchr(NUMBER_CHARACTERS + (blanks || !kind->word), c));
        if (!allowed)
            return 0;
    }
    // 1,5-2,5 says trattino for the dash, while 12-34 keeps the plain "-". Without a separator
    // class the word is null and nothing is said between groups.
    const char *word = kind->word && contains(text, n, ',') ? kind->word : kind->plain;
    reserveReadings(list, readingCount(list) + n);
    Sequence s{module, list, text, n, interpretAs(sayAs), MODE_UNDECIDED};
    int count = 0;
    for (size_t pos = 0;;) {
        // Passes over separators at the head and repeats within a run; only the first after a
        // group gets a word, at the end of the loop.
        while (pos < n && isSeparator(text[pos]))
            pos++;
        if (pos == n)
            break;
        size_t end = pos;
        while (end < n && !isSeparator(text[end]))
            end++;
        const bool separatorFollows = end < n;
        // Looks past the run of separators: reaching the end makes this the last group, and
        // digitsAfter counts the digits that follow at once, 7 for the 320 of 320 1234567.
        // sequenceRest decides by both.
        size_t next = end;
        while (next < n && isSeparator(text[next]))
            next++;
        size_t digitsAfter = 0;
        while (next + digitsAfter < n && isDigit(text[next + digitsAfter]))
            digitsAfter++;
        say(list, "(");
        newReadingPiece(list);
        count += sequenceGroup(s, text + pos, end - pos, next == n, separatorFollows, digitsAfter);
        newReadingPiece(list);
        say(list, ")");
        if (separatorFollows && word) {
            newReadingPiece(list);
            if (std::strlen(word) > 1) {
                say(list, ",");
                newReadingPiece(list);
            }
            // The "," said for a blank does not stand in the token, so it claims no input; the
            // other classes claim the separator character.
            if (blanks)
                say(list, word);
            else
                say(list, word, text + end, 1);
            newReadingPiece(list);
        }
        pos = end + (separatorFollows ? 1 : 0);
    }
    return count;
}

namespace {

// One number of a time with the separator behind it, which is null when the token ends at the
// number.
struct TimeField {
    const char *start = nullptr;
    size_t length = 0;
    const char *separator = nullptr;
    long value = 0;
    // Exactly 1, with no sign or decimals: 1,5 takes the plural.
    bool singular = false;
    const char *stem = nullptr; // the unit's word stem, or none
    bool feminine = false;
};

} // namespace

// Parses up to three fields before it appends anything, so a refusal leaves the list unchanged. A
// one-letter format means a duration, which may have a sign and decimals; otherwise the token is a
// time of day. The format letters name the units by position, so hm is hours, then minutes.
int it_readTime(const Reporter *module, ReadingList &list, const char *text, size_t n,
                const SayAsItem *sayAs) {
    const char *format = sayAs && sayAs->format ? sayAs->format.get() : "";
    const bool duration = std::strlen(format) == 1;
    DurationText rewritten;
    bool isRewritten = false;
    // From here the fields point into rewritten, which must live until the end. duration keeps the
    // value it had from the original format.
    if (duration && normaliseDuration(rewritten, text, n, format[0]) == 0) {
        text = rewritten.text.data();
        n = rewritten.text.size();
        format = rewritten.format;
        isRewritten = true;
    }
    TimeField fields[3];
    size_t count = 0;
    const size_t letters = std::strlen(format);
    for (size_t pos = 0; pos < n;) {
        if (count == 3)
            return 0;
        TimeField &f = fields[count];
        f.start = text + pos;
        bool plain = true;
        if (duration && text[pos] == '-') {
            pos++;
            plain = false;
        }
        const size_t digits = pos;
        while (pos < n && isDigit(text[pos]))
            pos++;
        if (pos == digits)
            return 0;
        if (duration && pos + 1 < n && (text[pos] == ',' || text[pos] == '.') &&
            isDigit(text[pos + 1])) {
            // Decimals may stand only in the last number, so they must reach the end of the text.
            pos++;
            while (pos < n && isDigit(text[pos]))
                pos++;
            if (pos != n)
                return 0;
            plain = false;
        }
        f.length = static_cast<size_t>(text + pos - f.start);
        if (f.length <= 3)
            for (size_t k = digits; k < pos && isDigit(text[k]); k++)
                f.value = f.value * 10 + (text[k] - '0');
        f.singular = plain && f.value == 1;
        const char letter = count < letters ? format[count] : 0;
        f.stem = letter == 'h'   ? "\xF3r"
                 : letter == 'm' ? "min\xF9t"
                 : letter == 's' ? "sec\xF3nd"
                                 : nullptr;
        f.feminine = letter == 'h';
        count++;
        while (pos < n && isBlank(text[pos]))
            pos++;
        if (pos == n)
            break;
        // One closing separator may follow the third field, as the s in 1h20m30s; text beyond it
        // is refused.
        f.separator = text + pos++;
        if (count == 3 && pos < n)
            return 0;
    }
    if (count == 0)
        return 0;
    reserveReadings(list, readingCount(list) + 15);
    int words = 0;
    auto number = [&](const TimeField &f) {
        return duration ? it_readDecimal(module, list, f.start, f.length)
                        : it_readCardinal(module, list, f.start, f.length, 0);
    };
    // Says the unit over the separator, so the h of 12h30 becomes the input of the word for hours.
    // Without a unit the separator stays silent, and a field with neither opens no piece.
    auto unitPiece = [&](const TimeField &f) {
        if (!f.stem && !f.separator)
            return;
        newReadingPiece(list);
        if (f.stem) {
            say(list, f.stem, f.separator, f.separator ? 1 : 0);
            it_appendOrdinalEnding(list,
                                   (f.feminine ? IT_FEMININE : 0) | (f.singular ? 0 : IT_PLURAL));
            words++;
        } else {
            silent(list, f.separator, 1);
        }
    };
    // The first number is bracketed when there are three fields, and with two unless only the
    // first of them has a unit.
    const bool bracketFirst = count >= 2 && (count == 3 || !fields[0].stem || fields[1].stem);
    if (bracketFirst) {
        say(list, "(");
        newReadingPiece(list);
    }
    // A time of day whose first field is 0 is read as midnight, so 0:15 is midnight, "e", 15. A
    // duration says its zero.
    if (duration)
        words += it_readDecimal(module, list, fields[0].start, fields[0].length);
    else if (fields[0].value == 0)
        say(list, "m\xE8zzan\xF2tte", fields[0].start, fields[0].length), words++;
    else
        words += it_readCardinal(module, list, fields[0].start, fields[0].length, 0);
    if (bracketFirst) {
        newReadingPiece(list);
        say(list, ")");
    }
    unitPiece(fields[0]);
    for (size_t i = 1; i < count; i++) {
        const TimeField &f = fields[i];
        // 10:00 is read as ten alone: a zero field of a time of day adds no word, and its digits
        // and separator are kept as silent input.
        if (f.value == 0 && !duration) {
            const char *end = f.separator ? f.separator + 1 : f.start + f.length;
            silent(list, f.start, static_cast<size_t>(end - f.start));
            continue;
        }
        newReadingPiece(list);
        // The "e" comes with the bracket. A duration of 2 hours, 15 minutes and 10 seconds has it
        // only before the seconds, as the third field is not zero; with just hours and minutes it
        // stands before the minutes.
        const bool bracket = i == 1
                                 ? !(duration && ((count == 3 && fields[2].value != 0) || !f.stem))
                                 : !duration || f.stem;
        if (bracket) {
            say(list, "(");
            newReadingPiece(list);
            say(list, "e");
            newReadingPiece(list);
        }
        words += number(f);
        if (bracket) {
            newReadingPiece(list);
            say(list, ")");
        }
        unitPiece(f);
    }
    // The pieces were read from the local rewritten text, so they are tied to the list's own input
    // before that text goes.
    if (isRewritten)
        attachReadingInput(list);
    return words;
}

// Accepts 1 to 12, with leading zeros: 09 takes itMonthNames[8], and the name covers both digits.
// An empty or zero field, another character or a larger value appends nothing, and the 0 makes
// it_readDate give up.
int it_readMonth(const Reporter *, ReadingList &list, const char *field, size_t n) {
    size_t z = leadingZeros(field, n);
    if (z == n || n - z > 3)
        return 0;
    int value = 0;
    for (size_t i = z; i < n; i++) {
        if (!isDigit(field[i]))
            return 0;
        value = value * 10 + (field[i] - '0');
    }
    if (value < 1 || value > 12)
        return 0;
    say(list, itMonthNames[value - 1], field, n);
    return 1;
}

// The format only says which field is which; the spoken order is fixed as day, month, year, then
// fields without a role. 2016-09-16 with ymd therefore starts with 16. Without a format the order
// is taken as dmy.
int it_readDate(const Reporter *module, ReadingList &list, const char *text, size_t n,
                const SayAsItem *sayAs) {
    const char *format = sayAs && sayAs->format ? sayAs->format.get() : "dmy";
    struct Field {
        const char *start;
        size_t length;
    } fields[3];
    size_t count = 0;
    for (size_t pos = 0; pos < n;) {
        if (count > 0) {
            while (pos < n && isBlank(text[pos]))
                pos++;
            if (pos == n)
                break;
        }
        if (count == 3)
            return 0;
        const size_t start = pos;
        while (pos < n && isDigit(text[pos]))
            pos++;
        if (pos == start)
            return 0;
        fields[count++] = {text + start, pos - start};
        // Blanks may surround the one separator character, and blanks alone also separate: 16 9
        // 2016 has three fields.
        while (pos < n && isBlank(text[pos]))
            pos++;
        if (pos < n && !isDigit(text[pos]))
            pos++;
    }
    if (count == 0)
        return 0;
    // The role of each field: the later of two fields named alike keeps the role.
    int day = -1, month = -1, year = -1;
    const size_t letters = std::strlen(format);
    for (size_t i = 0; i < count && i < letters && i < 3; i++) {
        if (format[i] == 'd')
            day = static_cast<int>(i);
        else if (format[i] == 'm')
            month = static_cast<int>(i);
        else if (format[i] == 'y')
            year = static_cast<int>(i);
    }
    reserveReadings(list, readingCount(list) + 6);
    int words = 0;
    bool first = true;
    auto next = [&]() {
        if (!first)
            newReadingPiece(list);
        first = false;
    };
    if (day >= 0) {
        next();
        const Field &f = fields[day];
        const size_t z = leadingZeros(f.start, f.length);
        // The first of the month is an ordinal: 1 and 01 match, 11 does not. A field holds at
        // least one digit, so length - 1 cannot wrap.
        if (z == f.length - 1 && f.start[z] == '1')
            words += it_readOrdinal(module, list, f.start, f.length);
        else
            words += it_readCardinal(module, list, f.start, f.length, 0);
    }
    if (month >= 0) {
        next();
        // The day may already be in the list, so the list is cleared before the date is given up.
        if (!it_readMonth(module, list, fields[month].start, fields[month].length)) {
            clearReadings(list);
            return 0;
        }
        words++;
    }
    if (year >= 0) {
        next();
        words += it_readCardinal(module, list, fields[year].start, fields[year].length, 0);
    }
    // Fields beyond the format, under a letter other than d, m or y, or displaced by a repeated
    // letter are still read, as cardinals at the end.
    for (size_t i = 0; i < count; i++) {
        if (static_cast<int>(i) == day || static_cast<int>(i) == month ||
            static_cast<int>(i) == year)
            continue;
        next();
        words += it_readCardinal(module, list, fields[i].start, fields[i].length, 0);
    }
    return words;
}

// The kind bits are tested in a fixed order, and the first one set decides even if others are set
// too. kinds is in and out: several fallbacks change it to the kind actually read, and look-alikes
// and unread Roman numerals leave with a new kind and a result of 0.
int it_readNumbers(const Reporter *module, ReadingList &list, int &kinds, const SayAsItem *sayAs) {
    const char *text = list.inputCopy;
    const size_t n = list.inputLength;
    if (!kinds || !text)
        return 0;
    const int asked = interpretAs(sayAs);
    // A reader that read nothing leaves the list as it found it for the next one.
    auto attempt = [&](int count) {
        if (count == 0)
            clearReadings(list);
        return count;
    };
    int count = 0;
    if (kinds & TOKEN_DATE)
        return attempt(it_readDate(module, list, text, n, sayAs));
    if (kinds & TOKEN_TIME) {
        // A say-as that asks for something other than a time goes before the kind: the token is
        // tried as a sequence, then as runs of letters and digits, and is read as a time, with a
        // warning, only if both fail.
        if (sayAs && asked != SAY_TIME) {
            if ((count = attempt(it_readNumberSequence(module, list, text, n, sayAs)))) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return count;
            }
            if ((count = attempt(it_readAlphanumeric(module, list, text, n, sayAs)))) {
                kinds = TOKEN_ALPHANUM;
                return count;
            }
            incompatible(module, "TIME", text, n, sayAs);
        }
        return attempt(it_readTime(module, list, text, n, sayAs));
    }
    if (kinds & TOKEN_REAL_NUMBER) {
        if (asked == SAY_TELEPHONE) {
            if ((count = attempt(it_readNumberSequence(module, list, text, n, sayAs)))) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return count;
            }
            incompatible(module, "REAL_NUMBER", text, n, sayAs);
        }
        return attempt(it_readRealNumber(module, list, text, n));
    }
    if (kinds & TOKEN_NUMBER_SEQUENCE) {
        // A date or time request is tried first. If the token does not fit it, a warning is given
        // and the ordinary sequence reading still follows.
        if (asked == SAY_DATE) {
            if ((count = attempt(it_readDate(module, list, text, n, sayAs))))
                return count;
            incompatible(module, "NUMBER_SEQUENCE", text, n, sayAs);
        } else if (asked == SAY_TIME) {
            if ((count = attempt(it_readTime(module, list, text, n, sayAs)))) {
                kinds = TOKEN_TIME;
                return count;
            }
            incompatible(module, "NUMBER_SEQUENCE", text, n, sayAs);
        }
        if ((count = attempt(it_readNumberSequence(module, list, text, n, sayAs))))
            return count;
        if ((count = attempt(it_readAlphanumeric(module, list, text, n, sayAs))))
            kinds = TOKEN_ALPHANUM;
        return count;
    }
    if (kinds & TOKEN_ORDINAL)
        return attempt(it_readOrdinal(module, list, text, n));
    char roman[ROMAN_BUFFER];
    if (kinds & TOKEN_ROMAN_ORDINAL) {
        bool lookalike = false;
        // The length is tested before memcmp, which would otherwise read two bytes of a shorter
        // token.
        for (const char *word : ROMAN_LOOKALIKES)
            lookalike = lookalike || (n == 2 && std::memcmp(text, word, 2) == 0);
        if (lookalike && asked != SAY_ORDINAL && asked != SAY_CARDINAL) {
            kinds = TOKEN_IC; // the article or pronoun that opens a sentence
            return 0;
        }
        // roman receives the numeral in digits, so the ordinary ordinal reader can do the rest.
        const size_t length = romanDigits(text, n, roman);
        if (!length)
            return 0;
        // The pieces point into roman, a local buffer, so a successful reading is tied back to the
        // list's own input.
        if ((count = attempt(it_readOrdinal(module, list, roman, length))))
            attachReadingInput(list);
        return count;
    }
    if (kinds & TOKEN_ALPHANUM)
        return attempt(it_readAlphanumeric(module, list, text, n, sayAs));
    // The say-as request comes first, then the integer, then the runs of letters and digits. An
    // ordinal request that cannot be met, as for 0, falls through without a warning.
    if (kinds & TOKEN_NUMBER) {
        if (asked == SAY_DATE) {
            if ((count = attempt(it_readDate(module, list, text, n, sayAs))))
                return count;
            incompatible(module, "NUMBER", text, n, sayAs);
        } else if (asked == SAY_TIME) {
            if ((count = attempt(it_readTime(module, list, text, n, sayAs)))) {
                kinds = TOKEN_TIME;
                return count;
            }
            incompatible(module, "NUMBER", text, n, sayAs);
        } else if (asked == SAY_ORDINAL) {
            if ((count = attempt(it_readOrdinal(module, list, text, n))))
                return count;
        }
        if ((count = attempt(it_readInteger(module, list, text, n, sayAs))))
            return count;
        if ((count = attempt(it_readAlphanumeric(module, list, text, n, sayAs))))
            kinds = TOKEN_ALPHANUM;
        return count;
    }
    if (kinds & TOKEN_DECIMAL) {
        if (asked == SAY_TIME) {
            if ((count = attempt(it_readTime(module, list, text, n, sayAs)))) {
                kinds = TOKEN_TIME;
                return count;
            }
            incompatible(module, "DECIMAL", text, n, sayAs);
        }
        return attempt(it_readDecimal(module, list, text, n));
    }
    if (kinds & TOKEN_ROMAN) {
        const size_t length = romanDigits(text, n, roman);
        // A bare numeral is read as a number only when a say-as asks for a cardinal or an ordinal.
        // Otherwise, or if that reading fails, kinds becomes upper or lower case by the first
        // letter and 0 is returned.
        if (length && (asked == SAY_CARDINAL || asked == SAY_ORDINAL)) {
            count = asked == SAY_CARDINAL ? it_readInteger(module, list, roman, length, sayAs)
                                          : it_readOrdinal(module, list, roman, length);
            if (attempt(count)) {
                attachReadingInput(list);
                return count;
            }
        }
        const uint32_t first =
            charToUnicode(&charsetTable[TESSIVANE_CP1252 - 1], static_cast<uint8_t>(text[0]));
        kinds = n > 0 && uisupper(first) ? TOKEN_UC : TOKEN_LC;
        return 0;
    }
    return 0;
}

} // namespace tessivane
