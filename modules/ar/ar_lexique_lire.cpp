#include "modules/ar/ar_lexique_lire.h"

#include <cstring>

#include "kernel/core/reporter.h"
#include "modules/ar/ar_number_words.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"

namespace tessivane {

namespace {

// A word of its own piece with its input span (null for none).
void say(ReadingList &list, const char *word, const char *input = nullptr, size_t length = 0) {
    appendReading(list, word, std::strlen(word), input, length);
}
// Input that is not said: it joins the span of the next word of the piece.
void silent(ReadingList &list, const char *input, size_t length) {
    appendReading(list, nullptr, 0, input, length);
}
// A word in a new piece.
void sayNext(ReadingList &list, const char *word) {
    newReadingPiece(list);
    say(list, word);
    newReadingPiece(list);
}

int value(const char *digits, size_t n) {
    int v = 0;
    for (size_t i = 0; i < n; i++)
        v = v * 10 + (digits[i] - '0');
    return v;
}

// One or two digits without leading zero (or the single 0).
int spellUnits(ReadingList &list, const char *digits, size_t n, ArForm form) {
    const bool ordinal = form == ArForm::ORDINAL;
    const int v = value(digits, n);
    if (v < 20) {
        say(list, (ordinal ? ar_unitOrdinalKeys : ar_unitKeys)[v], digits, n);
        if (v < 11)
            return 1;
        sayNext(list, AR_TEEN_COMPLETION);
        return 2;
    }
    const char *tens = (ordinal ? ar_tensOrdinalKeys : ar_tensKeys)[v / 10];
    if (v % 10 == 0) {
        say(list, tens, digits, n);
        return 1;
    }
    const int u = v % 10;
    const char *unit = !ordinal ? ar_compoundUnitKeys[u]
                       : u == 1 ? AR_ORDINAL_ONE_IN_TENS
                                : ar_unitOrdinalKeys[u];
    say(list, unit, digits, n);
    sayNext(list, arwords::AND);
    say(list, tens);
    return 3;
}

} // namespace

int ar_spellNumber(ReadingList &list, const char *digits, size_t n, ArForm form) {
    if (n == 0)
        return 0;
    size_t zeros = 0;
    while (zeros + 1 < n && digits[zeros] == '0')
        zeros++;
    if (zeros) {
        silent(list, digits, zeros);
        digits += zeros;
        n -= zeros;
    }
    if (n > AR_SPELLED_DIGITS)
        return ar_readDigitGroups(list, digits, n, 1);
    int count = 0;
    for (const ArScale &scale : ar_scales) {
        const size_t below = static_cast<size_t>(scale.digits);
        if (n <= below)
            continue;
        const size_t countLength = n - below;
        const int v = value(digits, countLength);
        if (countLength == 1 && (v == 1 || v == 2)) {
            silent(list, digits, 1);
        } else {
            count += ar_spellNumber(list, digits, countLength, form);
            newReadingPiece(list);
        }
        const char *rest = digits + countLength;
        size_t followingZeros = 0;
        while (followingZeros < below && rest[followingZeros] == '0')
            followingZeros++;
        const bool nothingFollows = followingZeros == below;
        const char *word;
        if (form == ArForm::ORDINAL && (v == 1 || v == 2))
            word = v == 1 ? scale.oneOrdinal : scale.twoOrdinal;
        else if (v == 1)
            word = scale.one;
        else if (v == 2)
            word = scale.two;
        else if (v <= 10 || !scale.singular)
            word = nothingFollows ? scale.pluralEnd : scale.pluralMore;
        else
            word = scale.singular;
        say(list, word, rest, followingZeros);
        count++;
        if (nothingFollows)
            return count;
        sayNext(list, arwords::AND);
        count++;
        digits = rest + followingZeros;
        n = below - followingZeros;
    }
    return count + spellUnits(list, digits, n, form);
}

int ar_readDigitGroups(ReadingList &list, const char *digits, size_t n, size_t group) {
    if (group < 1)
        group = 1;
    int count = 0;
    for (size_t at = 0; at < n; at += group) {
        if (at)
            sayNext(list, arwords::COMMA);
        const size_t end = at + group < n ? at + group : n;
        size_t i = at;
        for (; i < end && digits[i] == '0'; i++) {
            if (i > at)
                newReadingPiece(list);
            say(list, arwords::ZERO, digits + i, 1);
            count++;
        }
        size_t j = i;
        while (j < end && numread::isDigit(digits[j]))
            j++;
        if (j > i) {
            if (i > at)
                newReadingPiece(list);
            count += ar_spellNumber(list, digits + i, j - i, ArForm::CARDINAL);
        }
    }
    return count;
}

int ar_readFraction(const Reporter *module, ReadingList &list, const char *at) {
    for (const ArFraction &f : ar_fractions) {
        if (*at != f.byte)
            continue;
        say(list, f.first, at, 1);
        if (!f.second)
            return 1;
        newReadingPiece(list);
        say(list, f.second);
        return 2;
    }
    if (module)
        module->reportWarning("%s (%d): unknown fraction '%c'", "ar_lexique_lire", __LINE__, *at);
    return 0;
}

int ar_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t n) {
    reserveReadings(list, getReadingCount(list) + n + 2);
    say(list, "(");
    newReadingPiece(list);
    int count = 0;
    size_t at = 0;
    if (n && text[0] == '-') {
        say(list, arwords::MINUS, text, 1);
        newReadingPiece(list);
        count++;
        at = 1;
    }
    size_t end = at;
    while (end < n && text[end] != ',' && text[end] != '.' && !numread::isFraction(text[end]))
        end++;
    const bool integer = end > at;
    if (integer)
        count += ar_spellNumber(list, text + at, end - at, ArForm::CARDINAL);
    if (end < n && (text[end] == ',' || text[end] == '.')) {
        if (integer)
            sayNext(list, arwords::COMMA);
        else
            newReadingPiece(list);
        say(list, arwords::DECIMAL_COMMA, text + end, 1);
        newReadingPiece(list);
        count++;
        count += ar_readDigitGroups(list, text + end + 1, n - end - 1, 3);
    } else if (end < n) {
        if (integer) {
            sayNext(list, arwords::AND);
            count++;
        }
        count += ar_readFraction(module, list, text + end);
    }
    newReadingPiece(list);
    say(list, ")");
    return count;
}

} // namespace tessivane
