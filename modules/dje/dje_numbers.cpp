/*
 * Turns written numbers, dates, times and mixed letter-and-digit texts into spoken words, stored
 * as pieces of a reading list that may carry the span of input they stand for. dje_readNumbers
 * hands a word to readNumbersWith together with a table of the readers; each splits its text and
 * speaks it through a Speller, whose cardinal and groups do the digit work and call each other.
 * The readers return the number of words spoken, 0 when nothing was read. Nested readers share the
 * list but count apart, so the outer one adds the inner count.
 */
#include "modules/dje/dje_numbers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/dje/dje_number_words.h"
#include "modules/ha/ha_numbers.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/reading_pieces.h"
#include "modules/polyglot/roman.h"

namespace tessivane {

namespace {

constexpr const char *SOURCE = "dje_lexique_lire";

// Looks at no more than most bytes, so the caller decides how far the run may reach: passing one
// less than the length keeps the last digit out, and "000" then gives 2.
size_t zerosAt(const char *p, size_t most) {
    size_t z = 0;
    while (z < most && p[z] == '0')
        z++;
    return z;
}

// A word without its first character, as it stands in compound position.
const char *withoutFirstLetter(const char *word) {
    // The first letter may take several bytes in UTF-8, hence the decoding. The result points into
    // the word itself; nothing is copied.
    uint32_t c;
    const int n = utf8Decode(word, std::strlen(word), &c);
    return word + (n > 0 ? n : 1);
}

// One reading: each word starts a piece, but the first after skipped zeros joins theirs.
struct Speller {
    ReadingList &list;
    int words = 0;
    // Set once skipped zeros have opened a piece and cleared by the next word, which adds its text
    // there: "007" gives one piece for all three digits.
    bool join = false;

    void word(const char *text, const char *span = nullptr, size_t length = 0) {
        if (!join)
            newReadingPiece(list);
        join = false;
        appendReading(list, text, std::strlen(text), span, length);
        words++;
    }
    // Lengthens the last piece's span over the zeros after it.
    void extend(const char *span, size_t length) {
        if (length > 0)
            appendReading(list, nullptr, 0, span, length);
    }
    void cardinal(const char *p, size_t n, int flags);
    void groups(const char *p, size_t n, size_t group);
};

// Speaks n digits, the power name first and its count after it: "2500" gives thousand, 2, the
// joining word, hundred, 5. Zeros are dropped ahead of what remains, so p[0] is nonzero whenever n
// is above 1, and the tens table is not read at its null entry. DJE_COMPOUND shortens some words,
// DJE_ORDINAL changes the last number word and DJE_A_FORM picks the ordinal form at [1].
void Speller::cardinal(const char *p, size_t n, int flags) {
    if (n == 0)
        return;
    // The last digit is left out of the count, so that "000" still has a zero to speak.
    const size_t leading = zerosAt(p, n - 1);
    if (leading > 0) {
        newReadingPiece(list);
        appendReading(list, nullptr, 0, p, leading);
        join = true;
        p += leading;
        n -= leading;
    }
    // A longer number is read digit by digit and loses its flags, so it gets no ordinal ending.
    // groups calls back with single digits, which ends the recursion.
    if (n > DJE_CARDINAL_DIGITS) {
        groups(p, n, 1);
        return;
    }
    const int form = flags & DJE_A_FORM ? 1 : 0;
    // The powers must stay in falling order: each pass leaves at most k digits for the next one.
    static constexpr struct {
        size_t k;
        const char *const *word;
        const char *const *ordinal;
    } powers[] = {{9, &djeMilliard, djeOrdinalMilliard},
                  {6, &djeMillion, djeOrdinalMillion},
                  {3, &djeThousand, djeOrdinalThousand}};
    for (const auto &power : powers) {
        if (n <= power.k)
            continue;
        const char *low = p + n - power.k;
        const size_t z = zerosAt(low, power.k);
        // An exact power has an ordinal word of its own. As a cardinal, "1000" goes on below and
        // says the power name followed by 1.
        if (n == power.k + 1 && p[0] == '1' && z == power.k && (flags & DJE_ORDINAL)) {
            word(power.ordinal[form], p, n);
            return;
        }
        word(*power.word);
        // The count takes the caller's flags when only zeros follow, because its last word then
        // ends the number: ordinal "20000" puts the ending on 20, while "20005" leaves it to the
        // 5.
        cardinal(p, n - power.k, DJE_COMPOUND | (z == power.k ? flags : 0));
        extend(low, z);
        if (z == power.k)
            return;
        word(djeAnd);
        // What follows the joining word is out of compound position but keeps the ordinal flags.
        // For "2005", z is 2, so p moves to the 5 and n becomes 3 - 2 = 1.
        flags &= ~DJE_COMPOUND;
        p = low + z;
        n = power.k - z;
    }
    if (n == 3) {
        const size_t z = zerosAt(p + 1, 2);
        // One hundred is the bare word with no 1 after it, so that word takes the digits itself:
        // in "105" it spans "10".
        if (p[0] == '1') {
            if (z == 2 && (flags & DJE_ORDINAL)) {
                word(djeOrdinalHundred[form], p, 3);
                return;
            }
            word(djeHundred, p, 1 + z);
        } else {
            word(djeHundred);
            cardinal(p, 1, DJE_COMPOUND | (z == 2 ? flags : 0));
            extend(p + 1, z);
        }
        if (z == 2)
            return;
        word(djeAnd);
        flags &= ~DJE_COMPOUND;
        p += 1 + z;
        n = 2 - z;
    }
    const bool compound = flags & DJE_COMPOUND;
    if (n == 2) {
        const int t = p[0] - '0', u = p[1] - '0';
        // A round ten is one word and may be ordinal. Otherwise the ten stays cardinal and the
        // ordinal passes to the unit, as in 25.
        if (u == 0) {
            const char *w = flags & DJE_ORDINAL ? djeOrdinalTens[form][t] : djeTensWords[t];
            word(compound && t == 1 ? withoutFirstLetter(w) : w, p, 2);
            return;
        }
        const char *w = djeTensWords[t];
        word(compound && t == 1 ? withoutFirstLetter(w) : w, p, 1);
        word(djeTenJoin);
        p++;
        // The unit after the joining word is in compound position, so 13 uses the shortened 3 even
        // when the number stands alone.
        flags |= DJE_COMPOUND;
    }
    const int d = p[0] - '0';
    // The ordinal table holds null at 0, so a zero keeps its cardinal word. In compound position
    // the units 1 to 5 lose their first letter; 6 to 9 stay whole.
    const char *w = flags & DJE_ORDINAL && d != 0 ? djeOrdinalUnits[form][d] : djeUnitWords[d];
    word(flags & DJE_COMPOUND && d >= 1 && d <= 5 ? withoutFirstLetter(w) : w, p, 1);
}

// Cuts from the left, so the last group may be short: "12345" by 3 gives 123 and 45. The comma
// piece between groups has no span and is not counted as a word. A group of 0 would never advance,
// which dje_readDigitGroups rules out beforehand.
void Speller::groups(const char *p, size_t n, size_t group) {
    for (size_t at = 0; at < n; at += group) {
        const size_t size = std::min(group, n - at);
        if (at > 0) {
            newReadingPiece(list);
            appendReading(list, ",", 1, nullptr, 0);
        }
        size_t z = 0;
        // Leading zeros are spoken one by one here, whereas cardinal folds them into the next
        // word: "005" gives zero, zero, 5. A group made of zeros leaves cardinal no digits, and it
        // returns at once.
        for (; z < size && p[at + z] == '0'; z++)
            word(djeUnitWords[0], p + at + z, 1);
        cardinal(p + at + z, size - z, 0);
    }
}

} // namespace

int dje_readCardinal(const Reporter *, ReadingList &list, const char *digits, size_t count,
                     int flags) {
    // Checked before the list is touched, so a refused text leaves no pieces. cardinal indexes the
    // word tables by digit without checking again.
    if (count == 0 || !numread::allDigits(digits, count))
        return 0;
    Speller s{list};
    s.cardinal(digits, count, flags);
    return s.words;
}

int dje_readDigitGroups(const Reporter *, ReadingList &list, const char *digits, size_t count,
                        size_t group) {
    if (count == 0 || group == 0 || !numread::allDigits(digits, count))
        return 0;
    Speller s{list};
    s.groups(digits, count, group);
    return s.words;
}

namespace {

// The sign of a number: "kâŋ" with the sign's span, then "sîndá".
void readMinus(Speller &s, const char *sign) {
    s.word(djeMinus[0], sign, 1);
    s.word(djeMinus[1]);
}

// A byte of the fraction signs' UTF-8 forms (C2 BC, C2 BD, C2 BE).
bool isFractionByte(char c) {
    // The cast is needed because a signed char would compare 0xC2 as a negative number. A hit only
    // marks where to stop; dje_readFraction decodes the sign itself.
    const auto b = static_cast<uint8_t>(c);
    return b == 0xC2 || (b >= 0xBC && b <= 0xBE);
}

} // namespace

int dje_readInteger(const Reporter *module, ReadingList &list, const char *text, size_t length,
                    const SayAsItem *sayAs) {
    const bool sign = length > 0 && text[0] == '-';
    const char *p = text + (sign ? 1 : 0);
    const size_t n = length - (sign ? 1 : 0);
    if (n == 0 || !numread::allDigits(p, n))
        return 0;
    const bool telephone = sayAs && sayAs->interpretAs == numread::SAY_AS_TELEPHONE;
    Speller s{list};
    // Under telephone the "-" is passed on as a character instead of the two words for minus.
    if (sign && telephone)
        s.word("-", text, 1);
    else if (sign)
        readMinus(s, text);
    // This comes before the currency formats, so a leading 0 or telephone bypasses them. Four
    // digits starting with 0 form one group: "0075" gives zero, zero, 75, while "075" gives zero,
    // 7, 5.
    if (p[0] == '0' || telephone) {
        s.groups(p, n, n == 4 && p[0] == '0' ? 4 : 1);
        return s.words;
    }
    const char *format = sayAs && sayAs->sayAs && std::strcmp(sayAs->sayAs.get(), "currency") == 0
                             ? sayAs->format.get()
                             : nullptr;
    if (format && std::strcmp(format, "dala") == 0) {
        int64_t amount = 0;
        // Stopping at INT32_MAX keeps amount from overflowing however long the text is, since the
        // value multiplied is always below that limit.
        for (size_t i = 0; i < n && amount < INT32_MAX; i++)
            amount = amount * 10 + (p[i] - '0');
        if (amount < INT32_MAX) {
            // The count of five-franc units is spelled from its own digits; the first word with
            // a span then stands for the whole text.
            const std::string fives = std::to_string(amount / 5);
            s.word(djeDala);
            s.cardinal(fives.data(), fives.size(), 0);
            // The spans point into fives, a local string, so this must run before it goes out of
            // scope. An amount of 500 is spoken as djeDala and 100.
            attachReadingInput(list);
            return s.words;
        }
        // An amount too large for the format is reported and then read as a plain cardinal below.
        if (module)
            module->reportWarning("text \"%.*s\" is incompatible with \"%s\" format of the "
                                  "<say-as> 'format' attribute for 'interpret-as' \"%s\"",
                                  static_cast<int>(length), text, format, sayAs->sayAs.get());
    } else if (format && (std::strcmp(format, "XOF") == 0 || std::strcmp(format, "CFA") == 0)) {
        s.word(djeFranc);
    }
    s.cardinal(p, n, 0);
    return s.words;
}

int dje_readOrdinal(const Reporter *, ReadingList &list, const char *text, size_t length,
                    int flags) {
    size_t digits = 0;
    while (digits < length && numread::isDigit(text[digits]))
        digits++;
    if (digits == 0)
        return 0;
    // C2 AA is the UTF-8 form of the feminine ordinal sign "ª", which selects the words at [1].
    // Another suffix changes no word.
    if (length - digits >= 2 && static_cast<uint8_t>(text[digits]) == 0xC2 &&
        static_cast<uint8_t>(text[digits + 1]) == 0xAA)
        flags |= DJE_A_FORM;
    Speller s{list};
    const size_t z = zerosAt(text, digits - 1);
    // "1" and "001" both come here and take the word for a lone first, which covers the whole
    // text, suffix included.
    if (digits - z == 1 && text[z] == '1') {
        const char *first = djeOrdinalFirst[flags & DJE_A_FORM ? 1 : 0];
        s.word(flags & DJE_COMPOUND ? withoutFirstLetter(first) : first, text, length);
        return s.words;
    }
    s.cardinal(text, digits, flags | DJE_ORDINAL);
    // The suffix joins the span of the last word, so no part of the text is left uncovered.
    s.extend(text + digits, length - digits);
    return s.words;
}

// Reads the one sign at the start of text and ignores what follows it. The first word alone
// carries the sign's span, so the sign is not claimed again by the rest of three quarters.
int dje_readFraction(const Reporter *module, ReadingList &list, const char *text, size_t length) {
    uint32_t c = 0;
    const int n = length > 0 ? utf8Decode(text, length, &c) : 0;
    const size_t span = n > 0 ? static_cast<size_t>(n) : std::min<size_t>(length, 1);
    Speller s{list};
    const char *const *words = nullptr;
    size_t count = 0;
    // A failed decoding counts as 0 and so ends in the default case.
    switch (n > 0 ? c : 0) {
    case 0xBC:
        words = djeQuarter, count = 2;
        break;
    case 0xBD:
        words = &djeHalf, count = 1;
        break;
    case 0xBE:
        words = djeThreeQuarters, count = 4;
        break;
    default:
        if (module)
            module->reportWarning("%s (%d): unknown fraction '%.*s'", SOURCE, __LINE__,
                                  static_cast<int>(span), text);
        return 0;
    }
    for (size_t i = 0; i < count; i++)
        if (i == 0)
            s.word(words[i], text, span);
        else
            s.word(words[i]);
    return s.words;
}

// Reads "-3,14" as minus, 3, a comma piece, the word for the comma and 14. A text without a
// separator ends after its whole part.
int dje_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t length) {
    Speller s{list};
    const char *p = text;
    const char *end = text + length;
    if (p < end && *p == '-') {
        readMinus(s, p);
        p++;
    }
    const char *sep = p;
    while (sep < end && *sep != ',' && *sep != '.' && !isFractionByte(*sep))
        sep++;
    const int before = s.words;
    if (sep > p && numread::allDigits(p, static_cast<size_t>(sep - p)))
        s.cardinal(p, static_cast<size_t>(sep - p), 0);
    // Tells whether a whole part was spoken. In ",5" there is none, so the comma piece is left
    // out; likewise the joining word before a lone fraction sign.
    const bool digits = s.words > before;
    if (sep == end)
        return s.words;
    if (*sep == ',' || *sep == '.') {
        if (digits) {
            newReadingPiece(list);
            appendReading(list, ",", 1, nullptr, 0);
        }
        s.word(*sep == ',' ? djeDecimalComma : djeDecimalPoint, sep, 1);
        const size_t rest = static_cast<size_t>(end - sep - 1);
        // Decimals are read in threes from the left: "0,12345" ends with 123 and 45, "0,05" with
        // zero and 5.
        if (rest > 0 && numread::allDigits(sep + 1, rest))
            s.groups(sep + 1, rest, 3);
        return s.words;
    }
    if (digits)
        s.word(djeAnd);
    newReadingPiece(list);
    return s.words + dje_readFraction(module, list, sep, static_cast<size_t>(end - sep));
}

int dje_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t length) {
    Speller s{list};
    const char *p = text;
    const char *end = text + length;
    if (p < end && *p == '-') {
        readMinus(s, p);
        p++;
    }
    // The "." groups digits here and is no decimal mark, unlike in dje_readDecimal: "1.234" is
    // read as 1234.
    auto separator = [](char c) { return c == '.' || c == ' '; };
    const char *stop = p;
    while (stop < end && *stop != ',' && !isFractionByte(*stop))
        stop++;
    // The integer part without its group separators; the pieces' spans then move back onto the
    // text, each widened by the separators it walks over.
    std::string copy;
    for (const char *c = p; c < stop; c++)
        if (!separator(*c))
            copy += *c;
    // Pieces before this index, such as the minus words, already point into text and must not be
    // moved.
    const size_t first = getReadingCount(list);
    const int before = s.words;
    if (!copy.empty() && numread::allDigits(copy.data(), copy.size()))
        s.cardinal(copy.data(), copy.size(), 0);
    const bool integer = s.words > before;
    // cardinal left spans pointing into copy, which dies on return, so each must be moved. This
    // relies on the spans following the digits in order without gaps: "12.500" is spoken from
    // "12500", and its spans 1, 2 and 500 become "1", "2" and ".500".
    const char *walk = p;
    for (size_t i = first; i < getReadingCount(list); i++) {
        auto *piece = static_cast<ReadingPiece *>(list.pieces.items[i]);
        // Power names and joining words have no span and keep none.
        if (!piece->input || piece->input < copy.data() || piece->input > copy.data() + copy.size())
            continue;
        const char *from = walk;
        for (uint64_t digits = 0; digits < piece->inputLength && walk < stop; walk++)
            if (!separator(*walk))
                digits++;
        piece->input = from;
        piece->inputLength = static_cast<uint64_t>(walk - from);
    }
    if (stop == end)
        return s.words;
    if (*stop == ',') {
        if (integer) {
            newReadingPiece(list);
            appendReading(list, ",", 1, nullptr, 0);
        }
        s.word(djeDecimalComma, stop, 1);
        const size_t rest = static_cast<size_t>(end - stop - 1);
        if (rest > 0 && numread::allDigits(stop + 1, rest))
            s.groups(stop + 1, rest, 3);
        return s.words;
    }
    s.word(djeAnd);
    return s.words + dje_readFraction(module, list, stop, static_cast<size_t>(end - stop));
}

namespace {

// The mark has no span and is not counted, so it never shows in a reader's return value.
void bracket(ReadingList &list, const char *b) {
    newReadingPiece(list);
    appendReading(list, b, 1, nullptr, 0);
}

// Digits read as an integer is when it starts with "0" or under telephone.
void readDigitsOfInteger(Speller &s, const char *p, size_t n) {
    s.groups(p, n, n == 4 && p[0] == '0' ? 4 : 1);
}

} // namespace

int dje_readAlphanumeric(const Reporter *, ReadingList &list, const char *text, size_t length,
                         const SayAsItem *sayAs) {
    if (length == 0)
        return 0;
    const size_t runs = numread::countRuns(text, length);
    const bool telephone = sayAs && sayAs->interpretAs == numread::SAY_AS_TELEPHONE;
    Speller s{list};
    for (size_t i = 0; i < length;) {
        const size_t from = i;
        // The first byte decides how the whole run is read.
        const bool digits = numread::isDigit(text[i]);
        i += numread::runAt(text + i, length - i);
        const char *p = text + from;
        const size_t n = i - from;
        if (from > 0)
            bracket(list, ",");
        // From three runs on, each is bracketed; with two, as in "AB12", the comma alone parts
        // them.
        if (runs > 2)
            bracket(list, "(");
        if (!digits) {
            newReadingPiece(list);
            appendReading(list, p, n, p, n);
            s.words++;
        } else if (n == 4 && !(telephone && p[0] != '0')) {
            // Four digits make one number: "2024" is read as 2024 and "0075" as zero, zero, 75.
            // Under telephone this holds only with a leading 0.
            s.groups(p, n, 4);
        } else {
            // Other lengths are read digit by digit, so "747" gives 7, 4, 7.
            s.groups(p, n, 1);
        }
        if (runs > 2)
            bracket(list, ")");
    }
    return s.words;
}

int dje_readNumberSequence(const Reporter *module, ReadingList &list, const char *text,
                           size_t length, const SayAsItem *sayAs) {
    static const char separators[] = {'-', '.', ':', '/', ','};
    const std::string_view all(text, length);
    int kind = -1; // index in separators, 5 for blanks
    // The order of separators is their priority, and the first one found anywhere parts the whole
    // text: in "1,5-2,5" the "-" parts the items and the commas stay decimal marks.
    for (int k = 0; k < 5 && kind < 0; k++)
        if (all.find(separators[k]) != all.npos)
            kind = k;
    if (kind < 0 &&
        (all.find(' ') != all.npos || all.find('\t') != all.npos || all.find('\xA0') != all.npos))
        kind = 5;
    auto isSeparator = [&](char c) {
        return kind == 5 ? numread::isBlank(c) : kind >= 0 && c == separators[kind];
    };
    // A second kind of separator refuses the text before anything is added: in "1.5-2" the "-" is
    // chosen and the "." is not accepted.
    for (char c : all)
        if (!numread::isDigit(c) && !isFractionByte(c) && c != ',' && !isSeparator(c))
            return 0;
    // Chooses what is said between items: "10-20" passes on a plain "-", while "1,5-2,5" takes the
    // word for it from djeSequenceWords, whose order must match separators.
    const char *word = kind == 5                               ? ","
                       : kind < 0                              ? nullptr
                       : kind < 4 && all.find(',') == all.npos ? "-"
                                                               : djeSequenceWords[kind];
    const bool telephone = sayAs && sayAs->interpretAs == numread::SAY_AS_TELEPHONE;
    Speller s{list};
    for (size_t i = 0;;) {
        // Repeated separators are skipped unspoken, so "10--20" says just one.
        while (i < length && isSeparator(text[i]))
            i++;
        if (i >= length)
            break;
        const size_t itemStart = i;
        while (i < length && !isSeparator(text[i]))
            i++;
        const size_t itemEnd = i;
        bracket(list, "(");
        size_t part = itemStart;
        int signs = 0;
        // Walks the item from sign to sign. part marks where the digits not yet spoken begin, and
        // signs decides below how the tail is read.
        for (size_t j = itemStart; j < itemEnd;) {
            if (text[j] != ',' && !isFractionByte(text[j])) {
                j++;
                continue;
            }
            const int before = s.words;
            if (j > part)
                s.cardinal(text + part, j - part, 0);
            const bool digits = s.words > before;
            if (text[j] == ',') {
                if (digits)
                    bracket(list, ",");
                s.word(djeDecimalComma, text + j, 1);
                j++;
            } else {
                if (digits)
                    s.word(djeAnd);
                uint32_t c;
                const int n = utf8Decode(text + j, itemEnd - j, &c);
                // A byte of no whole fraction sign is skipped.
                if (n > 0)
                    s.words += dje_readFraction(module, list, text + j, itemEnd - j);
                j += n > 0 ? static_cast<size_t>(n) : 1;
            }
            part = j;
            signs++;
        }
        if (part < itemEnd) {
            const char *p = text + part;
            const size_t n = itemEnd - part;
            // With no sign the tail is the whole item and follows the integer rules. After one
            // sign it is read in threes, as the 5 of "1,5" is; after more it is a plain number.
            if (signs == 0 && (p[0] == '0' || telephone))
                readDigitsOfInteger(s, p, n);
            else if (signs == 1)
                s.groups(p, n, 3);
            else
                s.cardinal(p, n, 0);
        }
        bracket(list, ")");
        if (i < length && word) {
            // A real word gets a comma piece before it; the one-byte "-" and "," go without.
            if (std::strlen(word) > 1)
                bracket(list, ",");
            s.word(word, kind == 5 ? nullptr : text + i, kind == 5 ? 0 : 1);
        }
        if (i < length)
            i++;
    }
    return s.words;
}

namespace {

using Field = numread::ByteField;
using numread::skipBlanks;

} // namespace

int dje_readMonth(const Reporter *, ReadingList &list, const char *text, size_t length) {
    // Zeros are stripped first, so "03" is month 3, while "00" leaves nothing and is refused. The
    // name still spans the whole field.
    const size_t zeros = zerosAt(text, length);
    const size_t rest = length - zeros;
    if (rest == 0 || !numread::allDigits(text, length))
        return 0;
    const int month = Field{text + zeros, rest}.value();
    if (month < 1 || month > 12)
        return 0;
    Speller s{list};
    s.word(djeMonthNames[month - 1], text, length);
    return s.words;
}

int dje_readDate(const Reporter *module, ReadingList &list, const char *text, size_t length,
                 const SayAsItem *sayAs) {
    const char *format = sayAs && sayAs->format ? sayAs->format.get() : "dmy";
    Field day, month, year, extra[3];
    int extras = 0;
    if (!numread::splitDateFields(text, length, format, day, month, year, extra, extras))
        return 0;
    reserveReadings(list, 6);
    Speller s{list};
    // The month is spoken first whatever the written order: "12/03" in the default format gives
    // the name of month 3, two linking words and then the 12.
    if (month) {
        if (!dje_readMonth(module, list, month.text, month.length)) {
            clearReadings(list);
            return 0;
        }
        // dje_readMonth counts its single word in a Speller of its own.
        s.words++;
        s.word(djeDateWords[0]);
        s.word(djeDateWords[1]);
    }
    if (day) {
        const int before = s.words;
        // After a month the day is a compound ordinal in the form at [1], so day 1 becomes the
        // shortened djeOrdinalFirst[1]. A day without a month takes the form at [0] unless its
        // text says otherwise.
        s.words += dje_readOrdinal(module, list, day.text, day.length,
                                   month ? DJE_COMPOUND | DJE_A_FORM : 0);
        if (s.words == before) {
            // The month's pieces may already be in the list, so they are cleared before 0 is
            // returned.
            clearReadings(list);
            return 0;
        }
    }
    if (year) {
        s.word(djeDateWords[2]);
        s.cardinal(year.text, year.length, DJE_COMPOUND);
    }
    for (int i = 0; i < extras; i++)
        s.cardinal(extra[i].text, extra[i].length, 0);
    // Spoken and written order can differ, so one word stands for the whole date instead of each
    // for its own field.
    attachReadingInput(list);
    return s.words;
}

int dje_readTime(const Reporter *module, ReadingList &list, const char *text, size_t length,
                 const SayAsItem *sayAs) {
    numread::TimeFormat time;
    Field hours, minutes, seconds;
    if (!numread::readTimeFields(time, text, length,
                                 sayAs && sayAs->format ? sayAs->format.get() : "hm-12", false,
                                 hours, minutes, seconds))
        return 0;
    const bool duration = time.duration;
    const bool hourWord = time.hourLetter, minuteWord = time.minuteLetter,
               secondWord = time.secondLetter;

    int hour = hours.value();
    const char *period = nullptr;
    // A leading 0, an hour above 12 or a 24-hour format can bring in a part of the day: 20 becomes
    // 8 with djeTimeWords[3], 14 becomes 2 with none, and "06" stays 6 with djeTimeWords[4].
    if (!duration && hours && (hours.text[0] == '0' || hour > 12 || time.clock == 24)) {
        if (hour > 12) {
            period = hour > 19 ? djeTimeWords[3] : nullptr;
            hour -= 12;
        } else if (hour >= 1 && hour <= 5) {
            period = djeTimeWords[3];
        } else if (hour == 6 || hour == 7) {
            period = djeTimeWords[4];
        }
    }
    // Half past needs the minute letter; "7:30" says 30 as a number.
    const bool halfPast = !duration && minuteWord && hour != 0 && minutes.value() == 30;
    const bool sayMinutes = minutes && minutes.value() != 0;
    const bool saySeconds = seconds && seconds.value() != 0;

    reserveReadings(list, 14);
    Speller s{list};
    // NONE means no brackets were begun, and the later fields then add none. CLOSED tells the next
    // spoken field to open a new pair.
    enum { NONE, OPEN, CLOSED } state = NONE;
    auto open = [&] {
        bracket(list, "(");
        state = OPEN;
    };
    auto close = [&] {
        bracket(list, ")");
        state = CLOSED;
    };
    auto number = [&](const Field &f, bool named) {
        // The parts of a duration may have decimals or a fraction sign, which cardinal cannot
        // read.
        if (duration)
            s.words += dje_readDecimal(module, list, f.text, f.length);
        else
            s.cardinal(f.text, f.length, named ? DJE_COMPOUND : 0);
    };
    if (sayMinutes && (saySeconds || !hourWord || minuteWord))
        open();
    if (hours) {
        if (duration) {
            if (hourWord)
                s.word(djeTimeWords[0]);
            number(hours, false);
        } else if (hour == 0) {
            s.word(djeTimeWords[5]);
        } else {
            if (period)
                s.word(period);
            if (hourWord)
                s.word(djeTimeWords[0]);
            if (hour <= 12) {
                const char *words = hour <= 10 ? djeUnitWords[hour % 10] : djeHourTexts[hour - 11];
                if (hour == 10)
                    words = djeTensWords[1];
                // Follows the compound rule of cardinal, where 1 to 5 and 10 lose their first
                // letter, and applies it to 11 and 12 as well.
                if (hourWord && (hour < 6 || hour > 9))
                    words = withoutFirstLetter(words);
                // The text for an hour may hold several words. Each gets its own piece, and the
                // last one carries the hour's span.
                for (const char *w = words; *w;) {
                    const char *end = std::strchr(w, ' ');
                    const size_t len = end ? static_cast<size_t>(end - w) : std::strlen(w);
                    newReadingPiece(list);
                    appendReading(list, w, len, end ? nullptr : hours.text, end ? 0 : hours.length);
                    s.words++;
                    w += len + (end ? 1 : 0);
                }
            } else {
                s.cardinal(hours.text, hours.length, hourWord ? DJE_COMPOUND : 0);
            }
        }
        // When the hour has its letter and the minutes have none, both share one pair. It still
        // gets closed: the minutes are then spoken, and they leave it open only when seconds
        // follow to close it.
        if (state == OPEN && !(hourWord && !minuteWord && sayMinutes))
            close();
    }
    if (sayMinutes) {
        if (state == CLOSED)
            open();
        if (s.words > 0)
            s.word(djeAnd);
        if (halfPast) {
            s.word(djeTimeWords[6]);
        } else {
            if (minuteWord)
                s.word(djeTimeWords[1]);
            number(minutes, minuteWord);
        }
        if (state == OPEN && !(minuteWord && !secondWord && saySeconds))
            close();
    }
    if (saySeconds) {
        if (state == CLOSED)
            open();
        if (s.words > 0)
            s.word(djeAnd);
        if (secondWord)
            s.word(djeTimeWords[2]);
        number(seconds, secondWord);
        if (state == OPEN)
            close();
    }
    if (time.rewritten)
        attachReadingInput(list);
    return s.words;
}

// The table is filled by position and several readers have the same signature, so two swapped
// entries would still compile but read the wrong kind of text.
int dje_readNumbers(const Reporter *module, ReadingList &list, const LexiqueWord &word, int variant,
                    uint32_t &kinds) {
    // The Zarma readers by what they read; none depends on the variant.
    static constexpr HaNumberReaders zarma{
        [](const Reporter *m, ReadingList &l, const char *t, size_t n, int, const SayAsItem *s) {
            return dje_readDate(m, l, t, n, s);
        },
        [](const Reporter *m, ReadingList &l, const char *t, size_t n, int, const SayAsItem *s) {
            return dje_readTime(m, l, t, n, s);
        },
        [](const Reporter *m, ReadingList &l, const char *t, size_t n, int, const SayAsItem *s) {
            return dje_readNumberSequence(m, l, t, n, s);
        },
        [](const Reporter *m, ReadingList &l, const char *t, size_t n, int, const SayAsItem *s) {
            return dje_readAlphanumeric(m, l, t, n, s);
        },
        [](const Reporter *m, ReadingList &l, const char *t, size_t n, int, const SayAsItem *s) {
            return dje_readInteger(m, l, t, n, s);
        },
        [](const Reporter *m, ReadingList &l, const char *t, size_t n, int) {
            // With no flags given, only a "ª" in the text brings in the ordinal form at [1].
            return dje_readOrdinal(m, l, t, n, 0);
        },
        [](const Reporter *m, ReadingList &l, const char *t, size_t n, int) {
            return dje_readRealNumber(m, l, t, n);
        },
        [](const Reporter *m, ReadingList &l, const char *t, size_t n, int) {
            return dje_readDecimal(m, l, t, n);
        },
    };
    return readNumbersWith(zarma, module, list, word, variant, kinds);
}

} // namespace tessivane
