#include "modules/it/it_lexique_lire.h"

#include <cstring>

#include "kernel/core/reporter.h"
#include "modules/it/it_number_words.h"
#include "modules/polyglot/reading_list.h"

namespace tessivane {

namespace {

// Where the readers report from.
constexpr const char *SOURCE = "it_lexique_lire";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isFraction(char c) {
    auto b = static_cast<uint8_t>(c);
    return b >= 0xBC && b <= 0xBE;
}

void say(ReadingList &list, const char *word, const char *input = nullptr, size_t n = 0) {
    appendReading(list, word, word ? std::strlen(word) : 0, input, n);
}

// Input without output: silent digits or separators joining the current piece's span.
void silent(ReadingList &list, const char *input, size_t n) {
    appendReading(list, nullptr, 0, input, n);
}

size_t leadingZeros(const char *d, size_t n) {
    size_t z = 0;
    while (z < n && d[z] == '0')
        z++;
    return z;
}

int cardinalDigits(ReadingList &list, const char *d, size_t n, int f);

// A million or billion level: the prefix digits, the multiplier word in a piece of its own, then
// the rest of the number (rest digits) in a new piece.
int cardinalLevel(ReadingList &list, const char *d, size_t n, size_t rest, ItMultiplier level,
                  int f) {
    const ItMultiplierWords &words = itMultiplierWords[level];
    const size_t p = n - rest;
    int count = 0;
    const bool single = p == 1 && d[0] == '1';
    if (single) {
        if (f & IT_ORDINAL) {
            silent(list, d, 1);
        } else {
            say(list, "un", d, 1);
            count++;
            newReadingPiece(list);
        }
    } else {
        count += cardinalDigits(list, d, p, 0);
        newReadingPiece(list);
    }
    const char *tail = d + p;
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
    newReadingPiece(list);
    return count + cardinalDigits(list, tail + z, rest - z, f & ~IT_AFTER_HIGHER);
}

// The speller proper, over digits without leading zeros (but a lone 0), at most 15 of them.
int cardinalDigits(ReadingList &list, const char *d, size_t n, int f) {
    if (n >= 10)
        return cardinalLevel(list, d, n, 9, IT_BILLION, f);
    if (n >= 7)
        return cardinalLevel(list, d, n, 6, IT_MILLION, f);
    int count = 0;
    if (n >= 4) {
        const size_t p = n - 3;
        const bool single = p == 1 && d[0] == '1';
        if (single)
            silent(list, d, 1);
        else
            count += cardinalDigits(list, d, p, 0);
        const char *tail = d + p;
        size_t z = leadingZeros(tail, 3);
        const ItMultiplierWords &words = itMultiplierWords[IT_THOUSAND];
        if (z == 3 && (f & IT_ORDINAL)) {
            say(list, words.ordinalStem, tail, z);
            it_appendOrdinalEnding(list, f);
            return count + 1;
        }
        say(list, single ? words.one : words.more, tail, z);
        count++;
        if (z == 3)
            return count;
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
        say(list, tail[0] == '8' ? words.short_ : words.one, tail, z);
        count++;
        return count + cardinalDigits(list, tail + z, 2 - z, f | IT_AFTER_HIGHER);
    }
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

int it_readCardinal(const Reporter *module, ReadingList &list, const char *digits, size_t n,
                    int flags) {
    if (n == 0)
        return 0;
    for (size_t i = 0; i < n; i++)
        if (!isDigit(digits[i]))
            return 0;
    const size_t z = leadingZeros(digits, n - 1);
    // An ordinal of value 0 has no word: the caller reads the digits otherwise.
    if ((flags & IT_ORDINAL) && z == n - 1 && digits[z] == '0')
        return 0;
    if (n - z > IT_CARDINAL_DIGITS)
        return it_readDigitGroups(module, list, digits, n, 1);
    if (z)
        silent(list, digits, z);
    return cardinalDigits(list, digits + z, n - z, flags);
}

void it_appendOrdinalEnding(ReadingList &list, int flags) {
    say(list, itOrdinalEndings[((flags & IT_FEMININE) ? 1 : 0) + ((flags & IT_PLURAL) ? 2 : 0)]);
}

int it_readDigitGroups(const Reporter *module, ReadingList &list, const char *digits, size_t n,
                       size_t group) {
    if (group == 0)
        return 0;
    const size_t whole = n / group;
    int count = 0;
    for (size_t at = 0; at < n; at += group) {
        const size_t length = n - at < group ? n - at : group;
        const char *g = digits + at;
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

int it_readOrdinal(const Reporter *module, ReadingList &list, const char *text, size_t n) {
    size_t k = 0;
    while (k < n && isDigit(text[k]))
        k++;
    int flags = IT_ORDINAL;
    if (k < n) {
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
    if (count && k < n)
        silent(list, text + k, n - k);
    return count;
}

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
