/*
 * Turns Hausa number tokens into spoken words in a ReadingList, tying the words to the input bytes
 * they stand for. ha_readNumbers hands its table of readers to readNumbersWith, which picks one by
 * the token's kind flags and say-as and may write a new kind back. The readers build on
 * ha_readCardinal and ha_readDigitGroups, which also call each other. A reader returns its count
 * of words, 0 meaning the token was not read, and readNumbersWith then clears the pieces before
 * trying another reader. Pieces read from a temporary buffer must get their spans back onto the
 * input before that buffer goes.
 */
#include "modules/ha/ha_numbers.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/ha/ha_number_words.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/reading_pieces.h"
#include "modules/polyglot/roman.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

constexpr const char *SOURCE = "ha_lexique_lire";
// The number printed after SOURCE in the unknown-fraction warning. It is a constant, so edits to
// this file do not shift it.
constexpr int UNKNOWN_FRACTION_LINE = 319;
// The Roman rewrite's room: its digits, the rest of the token and the terminator.
constexpr size_t ROMAN_BUFFER = 16;

using numread::allDigits;
using numread::isBlank;
using numread::isDigit;

// text (null for none) with the input span [span, span + length): a new piece when one is due,
// else the end of the last.
void put(ReadingList &list, const char *text, const char *span = nullptr, size_t length = 0) {
    // A null text adds input without adding a word, which is how unspoken zeros and endings widen
    // the span of a piece.
    appendReading(list, text, text ? std::strlen(text) : 0, span, length);
}

void start(ReadingList &list, const char *text, const char *span = nullptr, size_t length = 0) {
    newReadingPiece(list);
    put(list, text, span, length);
}

// A word of blank-separated words as one piece each, the last with the span.
void startWords(ReadingList &list, const char *words, const char *span, size_t length) {
    for (const char *w = words; *w;) {
        // Only the last word has no blank after it, so it alone takes the span, and w then stops
        // on the terminator instead of stepping past it. Two blanks in a row would give an empty
        // piece.
        const char *end = std::strchr(w, ' ');
        const size_t n = end ? static_cast<size_t>(end - w) : std::strlen(w);
        newReadingPiece(list);
        appendReading(list, w, n, end ? nullptr : span, end ? 0 : length);
        w += n + (end ? 1 : 0);
    }
}

// No say-as gives 0, so callers can compare the code without testing the pointer first.
int interpretAsOf(const SayAsItem *sayAs) {
    return sayAs ? sayAs->interpretAs : 0;
}

// Reads at most "most" bytes. Callers that must keep a digit to speak pass one less than the
// count, so "000" gives 2 and the last zero is still read.
size_t zerosAt(const char *p, size_t most) {
    size_t z = 0;
    while (z < most && p[z] == '0')
        z++;
    return z;
}

// A byte of the fraction signs' UTF-8 forms (C2 BC, C2 BD, C2 BE).
bool isFractionByte(char c) {
    // The test is on single bytes, so it also accepts a C2 or a BD standing alone. Callers use
    // fractionAt to tell a whole sign from such a stray byte.
    const auto b = static_cast<uint8_t>(c);
    return b == 0xC2 || (b >= 0xBC && b <= 0xBE);
}

// 2 when a whole fraction sign starts at text[i], else 0.
size_t fractionAt(const char *text, size_t i, size_t length) {
    // The bound on i + 1 comes first so that a C2 as the last byte is not followed by a read past
    // the text.
    return i + 1 < length && static_cast<uint8_t>(text[i]) == 0xC2 &&
                   numread::isFraction(text[i + 1])
               ? 2
               : 0;
}

// The say-as of a currency, and its format.
const char *currencyFormat(const SayAsItem *sayAs) {
    // Null covers three cases alike: no say-as, one that is not "currency", and a currency without
    // a format. The caller then reads a plain cardinal.
    if (!sayAs || !sayAs->sayAs || std::strcmp(sayAs->sayAs.get(), "currency") != 0)
        return nullptr;
    return sayAs->format ? sayAs->format.get() : nullptr;
}

// One cardinal reading: each word after the first of the call starts a piece.
struct Cardinal {
    const Reporter *module;
    ReadingList &list;
    int variant;
    int words = 0;
    // False until something is written. The first word goes where the caller left the list, so a
    // caller that has already written must call newReadingPiece before starting a Cardinal.
    bool any = false;

    void word(const char *text, const char *span = nullptr, size_t length = 0) {
        if (any)
            newReadingPiece(list);
        put(list, text, span, length);
        any = true;
        words++;
    }
    // The scale words of the count being read, before one of its addends; the last takes the
    // span of a lone "1" addend, which it stands for. True when it did.
    bool repeatScales(int context, const char *rest, size_t n) {
        // At most two scales apply, a thousands count inside a millions count, and the larger is
        // said first.
        const char *scales[2];
        int count = 0;
        if (context & HA_IN_MILLIONS)
            scales[count++] = haMillion;
        if (context & HA_IN_THOUSANDS)
            scales[count++] = haThousand;
        // In the count 21 of 21000 the addend "1" is not spoken: the words are thousand, twenty,
        // and, thousand, the last carrying the span of the "1". In 22000 the scale is repeated
        // without a span and the unit 2 follows it.
        const bool one = count > 0 && n == 1 && rest[0] == '1';
        for (int i = 0; i < count; i++)
            if (one && i == count - 1)
                word(scales[i], rest, 1);
            else
                word(scales[i]);
        return one;
    }
    void read(const char *p, size_t n, int context);
};

// Works from the largest scale down, saying the scale word first and then its count, so 2500 gives
// thousand, 2, and, hundred, 5. The spans cover every digit once and from left to right;
// ha_readRealNumber relies on that order when it maps them back.
void Cardinal::read(const char *p, size_t n, int context) {
    if (n == 0)
        return;
    // One digit is always left, so that "0" or "000" is still read as zero.
    const size_t leading = zerosAt(p, n - 1);
    if (leading > 0) {
        // The zeros join the piece of the next word.
        put(list, nullptr, p, leading);
        p += leading;
        n -= leading;
    }
    // Tested after the leading zeros are gone, so zeros in front do not push a number over the
    // limit. With groups of one digit the nested cardinals are one digit long, which ends the
    // mutual recursion.
    if (n > HA_CARDINAL_DIGITS) {
        if (any)
            newReadingPiece(list);
        words += ha_readDigitGroups(module, list, p, n, 1, variant);
        any = true;
        return;
    }
    // The steps must run from large to small: each one leaves at most step.low digits for the
    // next. "low" is the number of digits below the scale.
    static constexpr struct {
        size_t low;
        const char *const *word;
    } steps[] = {{6, &haMillion}, {3, &haThousand}, {2, &haHundred}};
    for (const auto &step : steps) {
        if (n <= step.low)
            continue;
        const size_t high = n - step.low;
        const char *low = p + high;
        // Zeros right after the scale's count are not spoken. They are counted here so that they
        // join a span, and the next addend starts at a digit other than zero.
        const size_t z = zerosAt(low, step.low);
        // A count of exactly one is not spoken; the scale word takes its digit and the zeros after
        // it. For 1000 the word covers all four digits, for 1050 the span is "10" and 50 is read
        // next.
        if (high == 1 && p[0] == '1') {
            word(*step.word, p, 1 + z);
        } else {
            word(*step.word);
            // The count is read in the context of its scale, so that its own addends repeat the
            // scale word. A thousands count within a millions count repeats both. The count of
            // hundreds is a single digit, which has no addends, so the context makes no difference
            // there.
            const int count = step.low == 6               ? HA_IN_MILLIONS
                              : context & HA_IN_MILLIONS  ? HA_IN_MILLIONS | HA_IN_THOUSANDS
                              : step.low == 3             ? HA_IN_THOUSANDS
                              : context & HA_IN_THOUSANDS ? HA_IN_THOUSANDS
                                                          : HA_PLAIN;
            // The nested call starts a new Cardinal that knows nothing of the words written here,
            // so the piece has to be opened for it.
            newReadingPiece(list);
            words += ha_readCardinal(module, list, p, high, count, variant);
            // The zeros go to the last word of the count, so in 2500 the "5" has the span "500".
            if (z > 0)
                put(list, nullptr, low, z);
        }
        p = low + z;
        n = step.low - z;
        if (n == 0)
            return;
        word(haAnd);
        // True means that the remaining addend was a lone 1 and the repeated scale has taken its
        // span, so nothing is left to read. In 101000 the count 101 ends this way.
        if (repeatScales(context, p, n))
            return;
    }
    // One or two digits are left here. With two, the first is not zero, because leading zeros were
    // removed, so v is 10 to 99; with one it is 0 to 9.
    const int v = n == 1 ? p[0] - '0' : (p[0] - '0') * 10 + (p[1] - '0');
    if (v < 10) {
        word(haUnitWords[v], p, n);
        return;
    }
    const int units = v % 10;
    if (units == 0) {
        word(haTensWords[v / 10], p, 2);
        return;
    }
    word(haTensWords[v / 10], p, 1);
    // The linking word for 11 to 19 is used only in a plain count. In 12000 the count 12 is joined
    // with haAnd instead, and the scale word is repeated before the 2.
    word(v < 20 && context == HA_PLAIN ? haTeen : haAnd);
    if (repeatScales(context, p + 1, 1))
        return;
    word(haUnitWords[units], p + 1, 1);
}

} // namespace

// Anything but digits is refused before a piece is written, so 0 leaves the list as it was.
// Accepted digits give at least one word, which lets callers take 0 as "not a number".
int ha_readCardinal(const Reporter *module, ReadingList &list, const char *digits, size_t count,
                    int context, int variant) {
    if (count == 0 || !allDigits(digits, count))
        return 0;
    Cardinal c{module, list, variant};
    c.read(digits, count, context);
    return c.words;
}

// Reads each group as its leading zeros, one word each, followed by the cardinal of the rest. With
// group 4, "0705" is zero and then 705; with group 1 it is 0, 7, 0, 5 with commas between. The
// commas are pieces but are not counted as words.
int ha_readDigitGroups(const Reporter *module, ReadingList &list, const char *digits, size_t count,
                       size_t group, int variant) {
    if (count == 0 || group == 0 || !allDigits(digits, count))
        return 0;
    int words = 0;
    bool any = false;
    for (size_t at = 0; at < count; at += group) {
        const size_t n = std::min(group, count - at);
        if (at > 0)
            start(list, ",");
        size_t z = 0;
        for (; z < n && digits[at + z] == '0'; z++) {
            if (any)
                newReadingPiece(list);
            put(list, haUnitWords[0], digits + at + z, 1);
            any = true;
            words++;
        }
        // A group made of zeros alone has been read in full by the loop above and must not go to
        // the cardinal.
        if (z < n) {
            if (any)
                newReadingPiece(list);
            words += ha_readCardinal(module, list, digits + at + z, n - z, HA_PLAIN, variant);
            any = true;
        }
    }
    return words;
}

namespace {

// The sign of a number: "kè̄ nan", the first word with the sign's span. Its count of words.
int readMinus(ReadingList &list, const char *sign) {
    put(list, haMinus[0], sign, 1);
    start(list, haMinus[1]);
    // Opens the piece for the number, so the reader that follows can write its first word straight
    // away.
    newReadingPiece(list);
    return 2;
}

// A currency amount in thousand-franc and five-franc units; francs below five left over are not
// read. False when the amount does not fit a 32-bit count.
bool readDala(const Reporter *module, ReadingList &list, const char *digits, size_t n, int variant,
              int &words) {
    // The check after each digit keeps the 64-bit sum from overflowing however long the text is.
    // It fails before any piece is written, so the caller can still read the same digits as a
    // cardinal.
    int64_t amount = 0;
    for (size_t i = 0; i < n; i++) {
        amount = amount * 10 + (digits[i] - '0');
        if (amount >= INT32_MAX)
            return false;
    }
    // For 12503 this gives 12 thousands and 503 / 5 = 100 fives, with 3 francs dropped. For 1003
    // the fives are 0 and only the thousands are said.
    const int64_t thousands = amount >= 1000 ? amount / 1000 : 0;
    const int64_t fives = (amount >= 1000 ? amount % 1000 : amount) / 5;
    // The counts are spelled from their own digits; the word takes the whole text at the end.
    const std::string t = std::to_string(thousands), f = std::to_string(fives);
    // A minus sign may already have put pieces in the list.
    bool any = getReadingCount(list) > 0;
    auto word = [&](const char *w) {
        if (any)
            newReadingPiece(list);
        put(list, w);
        any = true;
        words++;
    };
    if (thousands) {
        word(haJika);
        newReadingPiece(list);
        words += ha_readCardinal(module, list, t.data(), t.size(), HA_PLAIN, variant);
        if (fives == 0) {
            // The counts' spans point into t and f, which are destroyed on return, so the input
            // has to be attached on both paths that return true.
            attachReadingInput(list);
            return true;
        }
        word(haAnd);
    }
    // Reached with no thousands even when fives is 0, so an amount below five is read as zero
    // fives and still gives words.
    word(haDala);
    newReadingPiece(list);
    words += ha_readCardinal(module, list, f.data(), f.size(), HA_PLAIN, variant);
    attachReadingInput(list);
    return true;
}

} // namespace

// The cases are tried in order: a leading zero or a telephone number goes digit by digit before
// any currency format is looked at. A sign with no digits after it gives 0.
int ha_readInteger(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant, const SayAsItem *sayAs) {
    const bool sign = length > 0 && text[0] == '-';
    const char *p = text + (sign ? 1 : 0);
    const size_t n = length - (sign ? 1 : 0);
    if (n == 0 || !allDigits(p, n))
        return 0;
    const bool telephone = interpretAsOf(sayAs) == numread::SAY_AS_TELEPHONE;
    int words = 0;
    // A telephone number keeps its dash as a mark, which is not counted as a word.
    if (sign && telephone) {
        put(list, "-", text, 1);
        newReadingPiece(list);
    } else if (sign) {
        words += readMinus(list, text);
    }
    // Four digits starting with zero form one group, so "0705" is zero and 705, while "007" is
    // read 0, 0, 7.
    if (p[0] == '0' || telephone)
        return words +
               ha_readDigitGroups(module, list, p, n, n == 4 && p[0] == '0' ? 4 : 1, variant);
    if (const char *format = currencyFormat(sayAs)) {
        if (std::strcmp(format, "XOF") == 0 || std::strcmp(format, "CFA") == 0) {
            put(list, haFranc);
            newReadingPiece(list);
            return words + 1 + ha_readCardinal(module, list, p, n, HA_PLAIN, variant);
        }
        if (std::strcmp(format, "dala") == 0) {
            // On failure nothing has been added after the sign, so the number goes on to the plain
            // cardinal below once the warning is given.
            if (readDala(module, list, p, n, variant, words))
                return words;
            if (module)
                module->reportWarning("text \"%.*s\" is incompatible with \"%s\" format of the "
                                      "<say-as> 'format' attribute for 'interpret-as' \"%s\"",
                                      static_cast<int>(length), text, format, sayAs->sayAs.get());
        }
    }
    return words + ha_readCardinal(module, list, p, n, HA_PLAIN, variant);
}

int ha_readFraction(const Reporter *module, ReadingList &list, const char *text, size_t length) {
    uint32_t c = 0;
    const int n = length > 0 ? utf8Decode(text, length, &c) : 0;
    // Bytes that do not decode still get a span of one byte for the warning, or none for empty
    // text.
    const size_t span = n > 0 ? static_cast<size_t>(n) : std::min<size_t>(length, 1);
    switch (n > 0 ? c : 0) {
    case 0xBC:
        put(list, haQuarter, text, span);
        return 1;
    case 0xBD:
        put(list, haHalf, text, span);
        return 1;
    case 0xBE:
        put(list, haThreeQuarters[0], text, span);
        // The three words stand for one sign, so each of them takes its whole span.
        start(list, haThreeQuarters[1], text, span);
        start(list, haThreeQuarters[2], text, span);
        return 3;
    default:
        if (module)
            module->reportWarning("%s (%d): unknown fraction '%.*s'", SOURCE, UNKNOWN_FRACTION_LINE,
                                  static_cast<int>(span), text);
        return 0;
    }
}

namespace {

// The part after a decimal separator or at a fraction sign, sep pointing at it: "," (after a
// number), the separator's word and the digits in threes, or "bisà" and the fraction.
int readAfterSeparator(const Reporter *module, ReadingList &list, const char *sep, const char *end,
                       bool afterNumber, int variant) {
    int words = 0;
    // For "3,1415" the pieces after the 3 are a comma mark, haComma, 141, a comma mark and 5. The
    // fraction digits go through ha_readDigitGroups so that zeros at the start of a group are
    // spoken.
    if (*sep == ',' || *sep == '.') {
        if (afterNumber)
            start(list, ",");
        if (getReadingCount(list) > 0)
            newReadingPiece(list);
        put(list, *sep == ',' ? haComma : haPoint, sep, 1);
        newReadingPiece(list);
        return 1 + ha_readDigitGroups(module, list, sep + 1, static_cast<size_t>(end - sep - 1), 3,
                                      variant);
    }
    if (afterNumber) {
        start(list, haFractionAnd);
        words++;
    }
    // The fraction may be the first thing in the list, and then no new piece is needed.
    if (getReadingCount(list) > 0)
        newReadingPiece(list);
    return words + ha_readFraction(module, list, sep, static_cast<size_t>(end - sep));
}

} // namespace

// Here "." and blanks separate groups and only a comma starts the decimals, unlike in
// ha_readDecimal. The whole part is copied without its separators, read as a cardinal, and its
// spans are then moved back onto the text.
int ha_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t length,
                      int variant) {
    const char *p = text;
    const char *end = text + length;
    int words = 0;
    if (p < end && *p == '-') {
        words += readMinus(list, p);
        p++;
    }
    // The digits without their group separators (and bytes of no whole fraction sign), up to a
    // comma or a fraction sign.
    auto skipped = [&](const char *at) {
        return *at == '.' || *at == ' ' || (isFractionByte(*at) && !fractionAt(at, 0, end - at));
    };
    // Sized for the case where nothing is skipped, plus the terminator.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[static_cast<size_t>(end - p) + 1]);
    if (!copy)
        throwError(ERR_MEMORY);
    size_t kept = 0;
    const char *stop = p;
    for (; stop < end && *stop != ',' && !fractionAt(stop, 0, end - stop); stop++)
        if (!skipped(stop))
            copy[kept++] = *stop;
    copy[kept] = 0;
    const size_t first = getReadingCount(list);
    const int number = ha_readCardinal(module, list, copy.get(), kept, HA_PLAIN, variant);
    // Digits were kept but not read, so another kind of byte was among them. With nothing kept, as
    // in ",5", reading goes on at the separator.
    if (kept > 0 && number == 0)
        return 0;
    words += number;

    // The pieces' spans move from the copy back onto the text, each widened by the separators
    // before its digits.
    const char *walk = p;
    for (size_t i = first; i < getReadingCount(list); i++) {
        auto *piece = static_cast<ReadingPiece *>(list.pieces.items[i]);
        // Words such as haAnd have no span, and a span outside the copy already points into the
        // text; both stay as they are.
        if (!piece->input || piece->input < copy.get() || piece->input > copy.get() + kept)
            continue;
        const char *from = walk;
        // Counts digits while walking the text once from left to right. For "2.500" the copy is
        // "2500": the 2 takes "2", and the 5, whose span in the copy is "500", takes ".500".
        for (uint64_t digits = 0; digits < piece->inputLength && walk < stop; walk++)
            if (!skipped(walk))
                digits++;
        piece->input = from;
        piece->inputLength = static_cast<uint64_t>(walk - from);
    }
    // No piece points into the copy any longer, so it can go before the rest is read.
    copy.reset();
    if (stop == end)
        return words;
    return words + readAfterSeparator(module, list, stop, end, *stop != ',' || stop != p, variant);
}

// A "." starts the decimals here just as a comma does, so "2.500" is 2, point, 500. ha_readTime
// also uses this reader for the numbers of a duration.
int ha_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant) {
    const char *p = text;
    const char *end = text + length;
    int words = 0;
    if (p < end && *p == '-') {
        words += readMinus(list, p);
        p++;
    }
    const char *sep = p;
    while (sep < end && *sep != ',' && *sep != '.' && !isFractionByte(*sep))
        sep++;
    int number = 0;
    // The part before the separator may be missing, as in ".5". If present it must be all digits,
    // otherwise the token is refused.
    if (sep > p) {
        number = ha_readCardinal(module, list, p, static_cast<size_t>(sep - p), HA_PLAIN, variant);
        if (number == 0)
            return 0;
        words += number;
    }
    // A byte of no whole fraction sign ends the reading.
    if (sep == end || (isFractionByte(*sep) && !fractionAt(sep, 0, end - sep)))
        return words;
    return words + readAfterSeparator(module, list, sep, end, number > 0, variant);
}

// Reads the digits at the start and gives whatever follows them to the span of the last word, so
// an ending is covered but not spoken.
int ha_readOrdinal(const Reporter *module, ReadingList &list, const char *text, size_t length,
                   int variant) {
    size_t digits = 0;
    while (digits < length && isDigit(text[digits]))
        digits++;
    if (digits == 0)
        return 0;
    put(list, haOrdinalMark);
    // Keeps the last digit, so "01" is also read with haFirst, while "11" goes to the cardinal.
    const size_t z = zerosAt(text, digits - 1);
    if (digits - z == 1 && text[z] == '1') {
        start(list, haFirst, text, length);
        return 2;
    }
    newReadingPiece(list);
    const int words = ha_readCardinal(module, list, text, digits, HA_PLAIN, variant);
    if (digits < length)
        put(list, nullptr, text + digits, length - digits);
    return 1 + words;
}

// Reads parts divided by one kind of separator, each part in brackets. The separator is the first
// of the kinds table that occurs in the text, so the table's order matters: "1,5-2" is divided at
// the dash and keeps "1,5" as one part.
int ha_readNumberSequence(const Reporter *module, ReadingList &list, const char *text,
                          size_t length, int variant, const SayAsItem *sayAs) {
    static constexpr struct {
        char separator;
        const char *const *word;
    } kinds[] = {{'-', &haDashWord},
                 {'.', &haPoint},
                 {':', &haColonWord},
                 {'/', &haSlashWord},
                 {',', &haComma}};
    const std::string_view all(text, length);
    char separator = 0;
    const char *word = nullptr;
    bool blanks = false;
    for (const auto &k : kinds)
        if (all.find(k.separator) != all.npos) {
            separator = k.separator;
            word = *k.word;
            break;
        }
    // Blanks divide the parts only when none of the five marks occurs. They are said as a bare
    // comma, which gets no span.
    if (!separator)
        for (char c : all)
            if (isBlank(c)) {
                blanks = true;
                word = ",";
                break;
            }
    auto isSeparator = [&](char c) { return blanks ? isBlank(c) : separator && c == separator; };
    // The whole text is checked before the first piece is written. A second kind of separator, as
    // in "1.2-3", or a blank beside a mark makes the token refused.
    for (char c : all)
        if (!isSeparator(c) && c != ',' && !isDigit(c) && !isFractionByte(c))
            return 0;
    // Without a comma in the text the parts are joined by a bare dash mark, whatever the separator
    // was. Its word is used only when there is a comma.
    if (separator && all.find(',') == all.npos)
        word = "-";

    const bool telephone = interpretAsOf(sayAs) == numread::SAY_AS_TELEPHONE;
    int words = 0;
    size_t i = 0;
    bool first = true;
    for (;;) {
        // A run of separators counts as one, and those at the start are passed over in silence.
        while (i < length && isSeparator(text[i]))
            i++;
        if (i >= length)
            break;
        const size_t partStart = i;
        while (i < length && !isSeparator(text[i]))
            i++;
        const size_t partEnd = i;
        if (!first)
            newReadingPiece(list);
        first = false;
        put(list, "(");
        size_t segment = partStart;
        // Counts the commas, signs and stray bytes met in the part. At 0 the last segment is the
        // whole part, at 1 it follows a single break.
        int index = 0;
        for (size_t j = partStart; j < partEnd;) {
            const size_t sign = fractionAt(text, j, partEnd);
            if (text[j] != ',' && !sign && !isFractionByte(text[j])) {
                j++;
                continue;
            }
            // Two breaks in a row, or one at the start of the part, leave no digits between them
            // to read.
            const bool before = j > segment;
            if (before) {
                newReadingPiece(list);
                words +=
                    ha_readCardinal(module, list, text + segment, j - segment, HA_PLAIN, variant);
            }
            if (text[j] == ',') {
                if (before)
                    start(list, ",");
                start(list, haComma, text + j, 1);
                words++;
                j++;
            } else if (sign) {
                if (before) {
                    start(list, haFractionAnd);
                    words++;
                }
                newReadingPiece(list);
                // Gets the rest of the part but reads only the sign at its start; the loop then
                // moves past those two bytes itself.
                words += ha_readFraction(module, list, text + j, partEnd - j);
                j += sign;
            } else {
                j++; // a byte of no whole fraction sign
            }
            segment = j;
            index++;
        }
        if (segment < partEnd) {
            const char *p = text + segment;
            const size_t n = partEnd - segment;
            newReadingPiece(list);
            // A whole part follows the zero and telephone rules of ha_readInteger. After one break
            // the digits are read in threes as decimals: in "3,1415" the 3 was read above and 141
            // and 5 are read here.
            if (index == 0 && n == 4 && p[0] == '0')
                words += ha_readDigitGroups(module, list, p, n, 4, variant);
            else if (index == 0 && (p[0] == '0' || telephone))
                words += ha_readDigitGroups(module, list, p, n, 1, variant);
            else if (index == 1)
                words += ha_readDigitGroups(module, list, p, n, 3, variant);
            else
                words += ha_readCardinal(module, list, p, n, HA_PLAIN, variant);
        }
        start(list, ")");
        if (i < length && word) {
            // A spoken word gets a comma mark in front, while the one-character marks stand alone.
            if (std::strlen(word) > 1)
                start(list, ",");
            if (blanks)
                start(list, word);
            else
                start(list, word, text + i, 1);
            words++;
        }
        // Steps over the separator that has just been spoken; any others in the same run are
        // skipped at the top of the loop.
        if (i < length)
            i++;
    }
    return words;
}

// Splits the text into runs by numread::runAt. Runs that do not start with a digit are passed
// through as their own text.
int ha_readAlphanumeric(const Reporter *module, ReadingList &list, const char *text, size_t length,
                        int variant, const SayAsItem *sayAs) {
    if (length == 0)
        return 0;
    // Two runs, as in "A320", are only set apart by a comma mark; from three runs on each gets
    // brackets as well.
    const bool brackets = numread::countRuns(text, length) > 2;
    const bool telephone = interpretAsOf(sayAs) == numread::SAY_AS_TELEPHONE;
    int words = 0;
    for (size_t i = 0; i < length;) {
        const size_t from = i;
        const bool digits = isDigit(text[i]);
        i += numread::runAt(text + i, length - i);
        const char *p = text + from;
        const size_t n = i - from;
        if (from > 0)
            start(list, ",");
        if (brackets) {
            if (from > 0)
                newReadingPiece(list);
            put(list, "(");
        }
        if (from > 0 || brackets)
            newReadingPiece(list);
        if (!digits) {
            appendReading(list, p, n, p, n);
            words++;
        } else if (n == 4 && !(telephone && p[0] != '0')) {
            words += ha_readDigitGroups(module, list, p, n, 4, variant);
        } else {
            words += ha_readDigitGroups(module, list, p, n, 1, variant);
        }
        if (brackets)
            start(list, ")");
    }
    return words;
}

namespace {

using Field = numread::ByteField;
using numread::skipBlanks;

bool holds(const char *text, size_t length, char c) {
    return text && std::memchr(text, c, length) != nullptr;
}

// Islamic month names when the first of the searches finds "h" rather than "g".
bool islamicCalendar(const char *text, size_t length, const char *format) {
    const size_t formatLength = std::strlen(format);
    // The first three characters of the format are left out of the search, so "dmy" alone has no
    // tail and leads to the Gregorian names.
    const char *tail = formatLength > 3 ? format + 3 : nullptr;
    const size_t tailLength = tail ? formatLength - 3 : 0;
    if (holds(text, length, 'g'))
        return false;
    if (holds(text, length, 'h'))
        return true;
    if (holds(tail, tailLength, 'g'))
        return false;
    return holds(tail, tailLength, 'h');
}

} // namespace

// Says the day, the month by name, the year after haYearWord, then any extra fields. Only the
// month is checked for range here; day and year go to the cardinal reader as split.
int ha_readDate(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs) {
    const char *format = sayAs && sayAs->format ? sayAs->format.get() : "dmy";
    Field day, month, year, extra[3];
    int extras = 0;
    if (!numread::splitDateFields(text, length, format, day, month, year, extra, extras))
        return 0;
    const char *const *months =
        islamicCalendar(text, length, format) ? haIslamicMonths : haGregorianMonths;

    int words = 0;
    bool any = false;
    auto next = [&] {
        if (any)
            newReadingPiece(list);
        any = true;
    };
    if (day) {
        next();
        words += ha_readCardinal(module, list, day.text, day.length, HA_PLAIN, variant);
    }
    if (month) {
        const int m = month.value();
        // The day may already be in the list, so it is removed before the date is refused.
        if (m < 1 || m > 12 || !allDigits(month.text, month.length)) {
            clearReadings(list);
            return 0;
        }
        // The month gets its introduction and brackets only when a day was read before it; alone
        // it is just the name.
        const bool after = words > 0;
        if (after) {
            next();
            put(list, "(");
            start(list, haMonthIntro[0]);
            start(list, haMonthIntro[1]);
            words += 2;
        }
        const char *name = months[m - 1];
        const char *blank = std::strchr(name, ' ');
        next();
        if (blank) {
            // A two-word name becomes two pieces, the first of them carrying the month's span.
            appendReading(list, name, static_cast<size_t>(blank - name), month.text, month.length);
            start(list, blank + 1);
            words += 2;
        } else {
            put(list, name, month.text, month.length);
            words++;
        }
        if (after)
            start(list, ")");
    }
    if (year) {
        next();
        put(list, haYearWord);
        newReadingPiece(list);
        words += 1 + ha_readCardinal(module, list, year.text, year.length, HA_PLAIN, variant);
    }
    for (int i = 0; i < extras; i++) {
        next();
        words += ha_readCardinal(module, list, extra[i].text, extra[i].length, HA_PLAIN, variant);
    }
    return words;
}

// Says hours, minutes and seconds, leaving out minutes and seconds that are zero. The brackets
// follow which units are written with letters: a bare number after a named unit stays in that
// unit's bracket.
int ha_readTime(const Reporter *module, ReadingList &list, const char *text, size_t length,
                int variant, const SayAsItem *sayAs) {
    numread::TimeFormat time;
    Field hours, minutes, seconds;
    if (!numread::readTimeFields(time, text, length,
                                 sayAs && sayAs->format ? sayAs->format.get() : "hm-12", true,
                                 hours, minutes, seconds))
        return 0;
    const bool duration = time.duration;
    const bool namesHour = time.hourLetter, namesMinutes = time.minuteLetter,
               namesSeconds = time.secondLetter;

    int hour = hours.value();
    const char *period = nullptr;
    // A written hour is taken as a 24-hour one if the format says so, if it starts with zero or if
    // it is over 12. So 15 becomes 3 in the evening and 00 becomes 12 at night, while a plain 3 in
    // a 12-hour format gets no day period.
    if (!duration && hours && (time.clock == 24 || hours.text[0] == '0' || hour > 12)) {
        if (hour == 0) {
            hour = 12;
            period = haDayPeriods[0];
        } else if (hour <= 8) {
            period = haDayPeriods[1];
        } else if (hour <= 12) {
            period = haDayPeriods[2];
        } else if (hour <= 20) {
            hour -= 12;
            period = haDayPeriods[3];
        } else {
            hour -= 12;
            period = haDayPeriods[4];
        }
    }
    // Half past needs a named minute and an hour. hour has been converted by now, so a midnight
    // hour counts as 12 here.
    const bool halfPast = !duration && namesMinutes && minutes.value() == 30 && hour != 0;
    const bool sayMinutes = minutes && minutes.value() != 0;
    const bool saySeconds = seconds && seconds.value() != 0;

    // NONE lasts while no bracket is used at all. CLOSED tells the next unit to open its own.
    enum { NONE, OPEN, CLOSED } bracket = NONE;
    int words = 0;
    bool any = false;
    auto piece = [&] {
        if (any)
            newReadingPiece(list);
        any = true;
    };
    auto word = [&](const char *w, const char *span = nullptr, size_t spanLength = 0) {
        piece();
        put(list, w, span, spanLength);
        words++;
    };
    auto open = [&] {
        piece();
        put(list, "(");
        bracket = OPEN;
    };
    auto close = [&] {
        piece();
        put(list, ")");
        bracket = CLOSED;
    };
    // A number in duration mode by the decimal reader, else the cardinal of the field.
    auto number = [&](const Field &f) {
        piece();
        words += duration ? ha_readDecimal(module, list, f.text, f.length, variant)
                          : ha_readCardinal(module, list, f.text, f.length, HA_PLAIN, variant);
    };
    // "3:15" becomes (3)(and 15), and so does a time that names both units, with the unit words
    // added. "3h15" names only the hour and has no seconds, so it is read as one phrase without
    // brackets.
    if (sayMinutes && (saySeconds || !namesHour || namesMinutes))
        open();
    if (hours) {
        if (namesHour)
            word(haHourWord);
        if (duration) {
            number(hours);
        } else if (hour <= 12 && hour >= 0) {
            // Taken from the word table because hours of 11 and 12 have their own words, unlike
            // the cardinal. An hour still above 12 after conversion is read from its digits as
            // written.
            startWords(list, haUnitWords[hour], hours.text, hours.length);
            // startWords opens its pieces itself and does not go through piece(), so the flag is
            // set by hand. The phrase counts as one word however many pieces it takes.
            any = true;
            words++;
        } else {
            number(hours);
        }
        if (period) {
            startWords(list, period, nullptr, 0);
            words++;
        }
        // The bracket stays open when the hour is named and the minutes are not, so that the
        // minutes close it.
        if (bracket == OPEN && !(namesHour && !namesMinutes && sayMinutes))
            close();
    }
    if (sayMinutes) {
        if (bracket == CLOSED)
            open();
        // With no hours said, the minutes come first and need no joining word.
        if (words > 0)
            word(haAnd);
        if (halfPast) {
            word(haHalf, minutes.text, minutes.length);
        } else {
            if (namesMinutes)
                word(haMinuteWord);
            number(minutes);
        }
        // Seconds without a letter after named minutes share their bracket, which is then closed
        // after the seconds.
        if (bracket == OPEN && !(namesMinutes && !namesSeconds && saySeconds))
            close();
    }
    if (saySeconds) {
        if (bracket == CLOSED)
            open();
        if (words > 0)
            word(haAnd);
        if (namesSeconds)
            word(haSecondWord);
        number(seconds);
        if (bracket == OPEN)
            close();
    }
    if (time.rewritten)
        attachReadingInput(list);
    return words;
}

// The flags are tested in a fixed order and the first one set decides, except that a say-as may
// have another reader tried first. When that reader fails, the branches for dates, times and
// telephone numbers warn and go on with the token's own reading. On return kinds holds the
// original flags or the kind the token was read as.
int readNumbersWith(const HaNumberReaders &readers, const Reporter *module, ReadingList &list,
                    const LexiqueWord &word, int variant, uint32_t &kinds) {
    kinds = static_cast<uint32_t>(word.tokenKinds);
    const uint32_t flags = kinds;
    const char *text = list.inputCopy;
    const size_t n = text ? static_cast<size_t>(list.inputLength) : 0;
    if (!text || !flags)
        return 0;
    const SayAsItem *sayAs = word.sayAs;
    const int code = interpretAsOf(sayAs);
    const char *sayAsText = sayAs && sayAs->sayAs ? sayAs->sayAs.get() : "";
    auto warn = [&](const char *kind) {
        if (module)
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
    auto date = [&] { return tried(readers.date(module, list, text, n, variant, sayAs)); };
    auto time = [&] { return tried(readers.time(module, list, text, n, variant, sayAs)); };
    auto sequence = [&] { return tried(readers.sequence(module, list, text, n, variant, sayAs)); };
    auto alphanumeric = [&] {
        return tried(readers.alphanumeric(module, list, text, n, variant, sayAs));
    };
    auto integer = [&](const char *t, size_t length) {
        return tried(readers.integer(module, list, t, length, variant, sayAs));
    };
    auto ordinal = [&](const char *t, size_t length) {
        return tried(readers.ordinal(module, list, t, length, variant));
    };
    // The token with its leading Roman numeral in digits; 0 without a numeral or when the
    // rewrite would not fit ROMAN_BUFFER bytes.
    char roman[ROMAN_BUFFER];
    auto romanDigits = [&]() -> size_t {
        // The rewrite replaces the numeral by its digits and keeps the rest of the token, so the
        // room grows with n.
        std::unique_ptr<char[]> wide(new (std::nothrow) char[n + 32]);
        if (!wide)
            throwError(ERR_MEMORY);
        const size_t made = readRoman(text, wide.get());
        // A length of ROMAN_BUFFER would leave no place for the terminator, so 15 bytes is the
        // longest rewrite accepted.
        if (made == 0 || made >= ROMAN_BUFFER)
            return 0;
        std::memcpy(roman, wide.get(), made + 1);
        return made;
    };
    // Kinds written on success replace the whole flag word.
    auto as = [&](int result, uint32_t kind) {
        if (result)
            kinds = kind;
        return result;
    };
    int r = 0;

    if (flags & TOKEN_DATE)
        return date();
    if (flags & TOKEN_TIME) {
        // Any say-as but a time turns the token away from the time reader first. "12:30" as a
        // telephone number is read as a sequence and its kind becomes TOKEN_NUMBER_SEQUENCE.
        if (sayAs && code != numread::SAY_AS_TIME) {
            if ((r = sequence()))
                return as(r, TOKEN_NUMBER_SEQUENCE);
            if ((r = alphanumeric()))
                return as(r, TOKEN_ALPHANUM);
            warn("TIME");
        }
        return time();
    }
    if (flags & TOKEN_REAL_NUMBER) {
        if (code == numread::SAY_AS_TELEPHONE) {
            if ((r = sequence()))
                return as(r, TOKEN_NUMBER_SEQUENCE);
            warn("REAL_NUMBER");
        }
        return tried(readers.realNumber(module, list, text, n, variant));
    }
    if (flags & TOKEN_NUMBER_SEQUENCE) {
        if (code == numread::SAY_AS_DATE) {
            // A sequence read as a date keeps its flags, whereas one read as a time has them
            // replaced by TOKEN_TIME.
            if ((r = date()))
                return r;
            warn("NUMBER_SEQUENCE");
        } else if (code == numread::SAY_AS_TIME) {
            if ((r = time()))
                return as(r, TOKEN_TIME);
            warn("NUMBER_SEQUENCE");
        }
        if ((r = sequence()))
            return r;
        return as(alphanumeric(), TOKEN_ALPHANUM);
    }
    if (flags & TOKEN_ORDINAL)
        return ordinal(text, n);
    if (flags & TOKEN_ROMAN_ORDINAL) {
        const size_t made = romanDigits();
        if (made == 0)
            return 0;
        r = ordinal(roman, made);
        // The spans point into the local buffer roman, so the token's own text must replace them
        // before returning.
        attachReadingInput(list);
        return r;
    }
    if (flags & TOKEN_ALPHANUM)
        return alphanumeric();
    if (flags & TOKEN_NUMBER) {
        if (code == numread::SAY_AS_DATE) {
            if ((r = date()))
                return r;
            warn("NUMBER");
        } else if (code == numread::SAY_AS_TIME) {
            if ((r = time()))
                return as(r, TOKEN_TIME);
            warn("NUMBER");
        } else if (code == numread::SAY_AS_ORDINAL) {
            // A failure here goes on without a warning: "-5" has no digit at its start, so the
            // ordinal reader refuses it and the integer reader takes it with its sign.
            if ((r = ordinal(text, n)))
                return r;
        }
        if ((r = integer(text, n)))
            return r;
        // Last resort for digits the integer reader refused; the kind changes only if this
        // succeeds.
        return as(alphanumeric(), TOKEN_ALPHANUM);
    }
    if (flags & TOKEN_DECIMAL) {
        if (code == numread::SAY_AS_TIME) {
            if ((r = time()))
                return as(r, TOKEN_TIME);
            warn("DECIMAL");
        }
        return tried(readers.decimal(module, list, text, n, variant));
    }
    if (flags & TOKEN_ROMAN) {
        if (code == numread::SAY_AS_CARDINAL || code == numread::SAY_AS_ORDINAL) {
            if (const size_t made = romanDigits()) {
                // Only these two say-as values have a bare Roman numeral read as a number. The
                // attach below is needed for the same reason as for Roman ordinals.
                r = code == numread::SAY_AS_CARDINAL ? integer(roman, made) : ordinal(roman, made);
                if (r) {
                    attachReadingInput(list);
                    return r;
                }
            }
        }
        uint32_t c = 0;
        // The token is left as a word: its kind becomes upper or lower case by its first character
        // alone, and 0 tells the caller that no number was read.
        const bool upper = utf8Decode(text, n, &c) > 0 && uisupper(c);
        kinds = upper ? TOKEN_UC : TOKEN_LC;
        return 0;
    }
    return 0;
}

int ha_readNumbers(const Reporter *module, ReadingList &list, const LexiqueWord &word, int variant,
                   uint32_t &kinds) {
    // The order must match the members of HaNumberReaders. The first five readers share one
    // signature and the last three another, so two swapped within such a set would still compile.
    static constexpr HaNumberReaders hausa{
        &ha_readDate,    &ha_readTime,    &ha_readNumberSequence, &ha_readAlphanumeric,
        &ha_readInteger, &ha_readOrdinal, &ha_readRealNumber,     &ha_readDecimal,
    };
    return readNumbersWith(hausa, module, list, word, variant, kinds);
}

} // namespace tessivane
