/*
 * Turns Arabic number tokens into words, stored as pieces of a ReadingList that may point back at
 * the input bytes they stand for. ar_readNumbers picks a reader by token kind and say-as code and
 * runs it through attempt, which empties the list when nothing was read so that the next reader
 * starts afresh. The readers split the text into fields and pass digits to ar_spellNumber, which
 * says one number, or to ar_readDigitGroups, which says them group by group. A reader returns the
 * words it counted, 0 meaning nothing read; brackets are not counted.
 */
#include "modules/ar/ar_lexique_lire.h"

#include <cstring>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/ar/ar_number_words.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/roman.h"
#include "modules/polyglot/token_kinds.h"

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
    // The break after the word matters as much as the one before it: whatever is said next must
    // not join this piece.
    newReadingPiece(list);
    say(list, word);
    newReadingPiece(list);
}

// Neither digits nor overflow are checked here, so callers pass digits only and bound the length:
// one or two in spellUnits, at most three for months and times, and less than AR_SPELLED_DIGITS in
// ar_spellNumber. An empty run gives 0.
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
    // Values up to 10 are one word. From 11 to 19 the table gives the unit part and the completion
    // word follows in its own piece, so 15 returns 2.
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
    // The unit comes before the tens: 47 is said as the unit 7, AND, then the word for 40, which
    // makes 3 words. An ordinal ending in 1, such as 21, takes a word of its own instead of entry
    // 1 of the ordinal table. The unit carries the span of both digits, so the tens word is said
    // without one.
    const char *unit = !ordinal ? ar_compoundUnitKeys[u]
                       : u == 1 ? AR_ORDINAL_ONE_IN_TENS
                                : ar_unitOrdinalKeys[u];
    say(list, unit, digits, n);
    sayNext(list, arwords::AND);
    say(list, tens);
    return 3;
}

constexpr int SAY_AS_TELEPHONE = 3;

// A word without say-as has a null item and is no telephone number.
bool telephone(const SayAsItem *sayAs) {
    return sayAs && sayAs->interpretAs == SAY_AS_TELEPHONE;
}

// The group size of a digit run read group by group: a four-digit run as one group, else
// threes for an odd length and twos for an even one.
size_t groupOf(size_t n) {
    // Seven digits are thus read as 3, 3 and 1, six as 2, 2 and 2.
    return n == 4 ? 4 : n % 2 ? 3 : 2;
}

// The digits of an integer or of a sequence's plain segment: in digit groups when they begin
// with 0 or are a telephone number, else spelled.
int readDigits(ReadingList &list, const char *digits, size_t n, const SayAsItem *sayAs) {
    // A four-digit run stays whole only if it begins with 0: 0123 is one group, while a
    // telephone's 1234 is read as 12 and 34. An empty run goes on to ar_spellNumber, which returns
    // 0.
    if (n && (digits[0] == '0' || telephone(sayAs))) {
        const size_t group = n == 4 && digits[0] == '0' ? 4 : n % 2 ? 3 : 2;
        return ar_readDigitGroups(list, digits, n, group);
    }
    return ar_spellNumber(list, digits, n, ArForm::CARDINAL);
}

// The bracket joins the current piece, so a caller that has already said something must start a
// new piece first. Brackets are left out of the counts, and a reader that returns 0 may therefore
// have left pieces behind for attempt to clear.
void openGroup(ReadingList &list) {
    say(list, "(");
    newReadingPiece(list);
}
void closeGroup(ReadingList &list) {
    newReadingPiece(list);
    say(list, ")");
}

bool isBlankByte(char c) {
    return c == ' ' || c == '\xA0' || c == '\t';
}

// Whether text is an optional '-', digits (with points and blanks between them when grouped),
// then a decimal mark and digits or a fraction byte and anything: the shape the decimal and
// real-number readers read. A word made elsewhere may hold any bytes.
bool decimalShape(const char *text, size_t n, bool grouped) {
    // Nothing is written to the list here, so a caller can refuse the text before saying any of
    // it.
    size_t at = n && text[0] == '-' ? 1 : 0;
    while (at < n &&
           (numread::isDigit(text[at]) || (grouped && (text[at] == '.' || text[at] == ' '))))
        at++;
    // Digits without a mark pass too, and so does an empty text. After a fraction byte the rest is
    // not looked at.
    if (at == n || numread::isFraction(text[at]))
        return true;
    // With grouping the point is a thousands separator, taken by the loop above, so only the comma
    // can open the decimals. Without grouping either mark does.
    if (text[at] != ',' && (grouped || text[at] != '.'))
        return false;
    // The mark may be the last byte: 12, has the shape, with no decimals.
    for (at++; at < n; at++)
        if (!numread::isDigit(text[at]))
            return false;
    return true;
}

// Says the minus word of a leading '-' as a piece of its own; at is set past the sign. The
// number of pieces said, 0 or 1.
int sayLeadingMinus(ReadingList &list, const char *text, size_t n, size_t &at) {
    // Callers go on from at whether or not there was a sign, so it is set on both paths.
    at = 0;
    if (!n || text[0] != '-')
        return 0;
    say(list, arwords::MINUS, text, 1);
    newReadingPiece(list);
    at = 1;
    return 1;
}

} // namespace

// Peels off one scale at a time from the left, saying the count and then the scale word. In 2017,
// with a scale of 3 lower digits, the 2 is silent and the scale's word for two is said, the zero
// of 017 goes to that word, then come AND and the two words of 17: 4 words in all. The count
// before a scale is spelled by a recursive call on fewer digits. The scales must run from the
// largest down, or a smaller one would take digits that belong to a larger.
int ar_spellNumber(ReadingList &list, const char *digits, size_t n, ArForm form) {
    if (n == 0)
        return 0;
    size_t zeros = 0;
    // One digit is always kept, so 000 is said as a single 0 with two silent zeros in its span.
    // The steps below rely on a first digit that is not 0 unless the number is 0.
    while (zeros + 1 < n && digits[zeros] == '0')
        zeros++;
    if (zeros) {
        silent(list, digits, zeros);
        digits += zeros;
        n -= zeros;
    }
    // Longer numbers are read digit by digit. That calls back into this method with single digits,
    // which ends the recursion, and it keeps the counts passed to value short.
    if (n > AR_SPELLED_DIGITS)
        return ar_readDigitGroups(list, digits, n, 1);
    int count = 0;
    for (const ArScale &scale : ar_scales) {
        const size_t below = static_cast<size_t>(scale.digits);
        if (n <= below)
            continue;
        const size_t countLength = n - below;
        const int v = value(digits, countLength);
        // One and two are not said as counts, since the scale has its own words for them. The
        // digit is kept as silent input so that the scale word's span still covers it.
        if (countLength == 1 && (v == 1 || v == 2)) {
            silent(list, digits, 1);
        } else {
            count += ar_spellNumber(list, digits, countLength, form);
            newReadingPiece(list);
        }
        const char *rest = digits + countLength;
        // The zeros after the count are skipped and become the scale word's input: in 5000 that
        // word stands for 000. Skipping them also makes the remainder begin with a digit other
        // than 0, as the next round needs.
        size_t followingZeros = 0;
        while (followingZeros < below && rest[followingZeros] == '0')
            followingZeros++;
        const bool nothingFollows = followingZeros == below;
        const char *word;
        // A count of 3 to 10 takes a plural, whose form depends on whether more digits follow;
        // above 10 the singular is used if the scale has one. So 5 and 15 before the same scale
        // may take different words.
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
        // The remainder may be much shorter than the scale's lower digits, and the loop then
        // passes over the scales that are too large for it.
        digits = rest + followingZeros;
        n = below - followingZeros;
    }
    // The smallest scale has to leave at most two digits, the most that spellUnits can index its
    // tables with.
    return count + spellUnits(list, digits, n, form);
}

// Zeros at the head of a group are said one by one and the rest of the group as a number. With
// groups of 2, 1205 gives 12 (two words), a comma, a zero and 5, which returns 4, as the comma is
// not counted.
int ar_readDigitGroups(ReadingList &list, const char *digits, size_t n, size_t group) {
    // A group of 0 would never advance the loop.
    if (group < 1)
        group = 1;
    int count = 0;
    for (size_t at = 0; at < n; at += group) {
        if (at)
            sayNext(list, arwords::COMMA);
        const size_t end = at + group < n ? at + group : n;
        size_t i = at;
        // A group made of zeros alone ends here, each zero having its own piece and its own input
        // byte.
        for (; i < end && digits[i] == '0'; i++) {
            if (i > at)
                newReadingPiece(list);
            say(list, arwords::ZERO, digits + i, 1);
            count++;
        }
        // Only the digits up to the first other byte are spelled; the rest of the group is passed
        // over unsaid.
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

// Looks up the single byte at at, which must be readable. A fraction has one or two words; the
// byte is the input of the first, and the second is said without a span.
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
    // An unknown byte says nothing and returns 0; without a module there is no one to report it
    // to.
    if (module)
        module->reportWarning("%s (%d): unknown fraction '%c'", "ar_lexique_lire", __LINE__, *at);
    return 0;
}

// Reads sign, integer part and then decimals or a fraction, all within one pair of brackets.
// ar_readTime also uses it for the fields of a duration. Text of another shape returns 0 with the
// list untouched.
int ar_readDecimal(const Reporter *module, ReadingList &list, const char *text, size_t n) {
    if (!decimalShape(text, n, false))
        return 0;
    reserveReadings(list, getReadingCount(list) + n + 2);
    say(list, "(");
    newReadingPiece(list);
    size_t at = 0;
    int count = sayLeadingMinus(list, text, n, at);
    size_t end = at;
    while (end < n && text[end] != ',' && text[end] != '.' && !numread::isFraction(text[end]))
        end++;
    // The integer part may be missing, as in ,5 or a fraction alone; the joining word before the
    // mark or the fraction is then left out.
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
        // Decimals are read in threes from the left: 3,1415 gives 141 and then 5, and a zero right
        // after the mark is said.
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

namespace tessivane {

// Splits the text where digits and other bytes meet: B747 is the two runs B and 747. Other bytes
// are passed on as their own word, so a text that is not empty always counts at least one word,
// which makes this the last resort of ar_readNumbers.
int ar_readDigitString(ReadingList &list, const char *text, size_t n, const SayAsItem *sayAs) {
    size_t runs = 0;
    for (size_t i = 0; i < n; i++)
        if (i == 0 || numread::isDigit(text[i]) != numread::isDigit(text[i - 1]))
            runs++;
    reserveReadings(list, getReadingCount(list) + runs * 3);
    int count = 0;
    for (size_t at = 0; at < n;) {
        size_t end = at + 1;
        while (end < n && numread::isDigit(text[end]) == numread::isDigit(text[at]))
            end++;
        if (at)
            sayNext(list, arwords::COMMA);
        // One or two runs need no brackets; from three on each run is bracketed by itself.
        if (runs > 2)
            openGroup(list);
        const size_t length = end - at;
        if (numread::isDigit(text[at])) {
            size_t group = groupOf(length);
            // The same choice as in readDigits: a telephone's four digits go in twos unless they
            // begin with 0.
            if (length == 4 && telephone(sayAs) && text[at] != '0')
                group = 2;
            count += ar_readDigitGroups(list, text + at, length, group);
        } else {
            appendReading(list, text + at, length, text + at, length);
            count++;
        }
        if (runs > 2)
            closeGroup(list);
        at = end;
    }
    return count;
}

// A lone sign, an empty text or a byte that is no digit returns 0 before anything is appended.
int ar_readInteger(ReadingList &list, const char *text, size_t n, const SayAsItem *sayAs) {
    const size_t sign = n && text[0] == '-' ? 1 : 0;
    if (n <= sign)
        return 0;
    for (size_t i = sign; i < n; i++)
        if (!numread::isDigit(text[i]))
            return 0;
    reserveReadings(list, getReadingCount(list) + n + 2);
    openGroup(list);
    int count = 0;
    if (sign) {
        // In a telephone number the hyphen is passed on as itself instead of as the word for
        // minus.
        say(list, telephone(sayAs) ? "-" : arwords::MINUS, text, 1);
        newReadingPiece(list);
        count++;
    }
    count += readDigits(list, text + sign, n - sign, sayAs);
    closeGroup(list);
    return count;
}

// Like ar_readDecimal, but points and blanks in the integer part are separators to skip. The
// number is spelled from a cleaned copy, so its spans point into that copy and have to be moved
// before the method returns.
int ar_readRealNumber(const Reporter *module, ReadingList &list, const char *text, size_t n) {
    if (!decimalShape(text, n, true))
        return 0;
    reserveReadings(list, getReadingCount(list) + n + 2);
    openGroup(list);
    size_t at = 0;
    int count = sayLeadingMinus(list, text, n, at);
    size_t end = at;
    // A point does not end the integer part here: in 1.250,5 it ends at the comma.
    while (end < n && text[end] != ',' && !numread::isFraction(text[end]))
        end++;
    // The integer part without its thousands separators, spelled; the spans are then moved
    // back onto the text, a separator joining the span after it.
    std::string copy;
    for (size_t i = at; i < end; i++)
        if (text[i] != '.' && text[i] != ' ')
            copy += text[i];
    // Pieces from this index on come from the copy; the bracket and the sign before it already
    // point into the text or have no input.
    const size_t first = getReadingCount(list);
    count += ar_spellNumber(list, copy.data(), copy.size(), ArForm::CARDINAL);
    size_t position = at;
    // Each span is as long in digits as it was in the copy. The walk counts only digits but steps
    // over separators too, so in 1.250 a one-digit span at the 2 becomes the two bytes .2. The
    // pieces have to be visited in order, as position only moves forward.
    for (size_t i = first; i < getReadingCount(list); i++) {
        auto *piece = static_cast<ReadingPiece *>(list.pieces.items[i]);
        // Words without input and spans outside the copy are left alone.
        if (!piece->input || piece->input < copy.data() || piece->input > copy.data() + copy.size())
            continue;
        const char *start = text + position;
        for (uint64_t digits = 0; digits < piece->inputLength && position < end; position++)
            if (text[position] != '.' && text[position] != ' ')
                digits++;
        piece->input = start;
        piece->inputLength = static_cast<uint64_t>(text + position - start);
    }
    if (end < n && text[end] == ',') {
        if (!copy.empty())
            sayNext(list, arwords::COMMA);
        else
            newReadingPiece(list);
        say(list, arwords::DECIMAL_COMMA, text + end, 1);
        newReadingPiece(list);
        count++;
        count += ar_readDigitGroups(list, text + end + 1, n - end - 1, 3);
    } else if (end < n) {
        sayNext(list, arwords::AND);
        count++;
        count += ar_readFraction(module, list, text + end);
    }
    closeGroup(list);
    return count;
}

// Reads numbers joined by one kind of separator, each in its own brackets, with the separator's
// word between them. The whole text is checked before the first piece is appended, so a refusal
// leaves the list as it was.
int ar_readNumberSequence(const Reporter *module, ReadingList &list, const char *text, size_t n,
                          const SayAsItem *sayAs) {
    // The order decides which separator counts when several occur. In 1,5-2 the hyphen comes
    // first, so the comma is a decimal mark; in 1,2 the comma itself separates.
    static const struct {
        char separator; // 0 for the blanks
        const char *word;
    } classes[] = {{'-', arwords::DASH},  {'.', arwords::POINT},         {':', arwords::COLON},
                   {'/', arwords::SLASH}, {',', arwords::DECIMAL_COMMA}, {'\0', arwords::COMMA}};
    const std::string whole(text, n);
    char separator = '\0';
    const char *word = nullptr;
    for (const auto &c : classes) {
        const bool found = c.separator ? whole.find(c.separator) != std::string::npos
                                       : whole.find_first_of(" \xA0\t") != std::string::npos;
        if (found) {
            separator = c.separator;
            word = c.word;
            break;
        }
    }
    auto isSeparator = [separator](char c) { return separator ? c == separator : isBlankByte(c); };
    // Other separators than the chosen one are refused, except the comma: 1.2-3 picks the hyphen
    // and returns 0 at the point.
    for (size_t i = 0; i < n; i++) {
        const char c = text[i];
        if (!numread::isDigit(c) && !numread::isFraction(c) && c != ',' &&
            !(word && isSeparator(c)))
            return 0;
    }
    // Without a comma in the text, a separator other than a blank is passed on as a plain hyphen
    // whatever it was, and being one byte long it gets no pause word below.
    if (word && separator && whole.find(',') == std::string::npos)
        word = "-";
    reserveReadings(list, getReadingCount(list) + n);
    int count = 0;
    size_t at = 0;
    // Leading separators are skipped without a word or a span.
    while (at < n && word && isSeparator(text[at]))
        at++;
    while (at < n) {
        size_t end = at;
        while (end < n && !(word && isSeparator(text[end])))
            end++;
        openGroup(list);
        // from is the first byte of the segment not yet read; each comma or fraction flushes the
        // digits before it and moves from past itself.
        size_t from = at;
        int marks = 0;
        for (size_t i = at; i < end; i++) {
            // When the comma is the separator it never occurs within a segment, so it cannot be a
            // decimal mark as well.
            const bool comma = text[i] == ',' && separator != ',';
            if (!comma && !numread::isFraction(text[i]))
                continue;
            const bool before = i > from;
            if (before)
                count += ar_spellNumber(list, text + from, i - from, ArForm::CARDINAL);
            if (comma) {
                if (before)
                    sayNext(list, arwords::COMMA);
                else
                    newReadingPiece(list);
                say(list, arwords::DECIMAL_COMMA, text + i, 1);
                newReadingPiece(list);
                count++;
            } else {
                if (before) {
                    sayNext(list, arwords::AND);
                    count++;
                }
                count += ar_readFraction(module, list, text + i);
                newReadingPiece(list);
            }
            marks++;
            from = i + 1;
        }
        // What follows the last mark depends on how many there were: a plain segment may be
        // spelled or grouped, the digits after one mark are read in threes like decimals, and
        // after more marks they are spelled.
        if (end > from) {
            if (marks == 0)
                count += readDigits(list, text + from, end - from, sayAs);
            else if (marks == 1)
                count += ar_readDigitGroups(list, text + from, end - from, 3);
            else
                count += ar_spellNumber(list, text + from, end - from, ArForm::CARDINAL);
        }
        closeGroup(list);
        at = end;
        if (at >= n)
            break;
        newReadingPiece(list);
        // A separator found as a word of more than one byte gets a comma in front, and this one is
        // counted. The word cannot be null here, since a segment ends before the text does only at
        // a separator.
        if (std::strlen(word) > 1) {
            say(list, arwords::COMMA);
            newReadingPiece(list);
            count++;
        }
        // Blanks are voiced by the pause word without input; another separator gives its first
        // byte as the span.
        if (separator)
            say(list, word, text + at, 1);
        else
            say(list, word);
        newReadingPiece(list);
        // A run of separators counts as one. A separator at the end of the text has already been
        // said by now, with no segment after it.
        while (at < n && isSeparator(text[at]))
            at++;
    }
    return count;
}

// Reads an optional article, digits and any trailing bytes, of which only the digits are said.
// Without digits the count is 0, leaving an open and a closed bracket for attempt to clear.
int ar_readOrdinal(ReadingList &list, const char *text, size_t n) {
    openGroup(list);
    size_t at = 0;
    if (n >= 2 && text[0] == '\xC7' && text[1] == '\xE1') { // the article
        while (at < n && !numread::isDigit(text[at]))
            at++;
        // The bytes before the digits become part of the first ordinal word's input.
        silent(list, text, at);
    }
    size_t end = at;
    while (end < n && numread::isDigit(text[end]))
        end++;
    reserveReadings(list, getReadingCount(list) + (end - at) + 2);
    size_t zeros = at;
    while (zeros + 1 < end && text[zeros] == '0')
        zeros++;
    int count;
    // The number 1, also written 01 or 001, has a word of its own that takes the rest of the text
    // as its span. The length test comes first, so text[zeros] is not read when there is no digit.
    if (end == zeros + 1 && text[zeros] == '1') {
        say(list, AR_ORDINAL_FIRST, text + at, n - at);
        count = 1;
    } else {
        // The leading zeros are passed along, since ar_spellNumber makes them silent itself.
        count = ar_spellNumber(list, text + at, end - at, ArForm::ORDINAL);
        if (end < n) {
            newReadingPiece(list);
            silent(list, text + end, n - end);
        }
    }
    closeGroup(list);
    return count;
}

namespace {

// Single-byte Arabic letters as in Windows-1256. Heh and meem mark the calendar of a date, and
// tatweel is the stretching stroke that may follow them.
constexpr char HEH = '\xE5';
constexpr char MEEM = '\xE3';
constexpr char TATWEEL = '\xDC';

// A null text means that the date has no such field.
struct DateField {
    const char *text = nullptr;
    size_t length = 0;
};

} // namespace

// Collects up to three digit fields, sorts them by the say-as format and says them as day, month,
// year whatever their order in the text: 2024/3/5 with ymd starts with the 5. Fields whose format
// letter is none of d, m and y come last.
int ar_readDate(ReadingList &list, const char *text, size_t n, int country,
                const SayAsItem *sayAs) {
    const char *format = sayAs && sayAs->format ? sayAs->format.get() : "dmy";
    const size_t formatLength = std::strlen(format);
    enum Calendar { NONE, HIJRI, GREGORIAN } calendar = NONE;
    const char *letter = nullptr;
    const std::string whole(text, n);
    // A heh in the text is looked for before a meem, and either one outweighs the format, where
    // the calendar may stand from the fourth letter on. In that last case letter stays null and
    // the calendar word is said without input.
    if (size_t at = whole.find(HEH); at != std::string::npos) {
        calendar = HIJRI;
        letter = text + at;
    } else if (at = whole.find(MEEM); at != std::string::npos) {
        calendar = GREGORIAN;
        letter = text + at;
    } else if (formatLength > 3) {
        const std::string rest(format + 3);
        calendar = rest.find(HEH) != std::string::npos    ? HIJRI
                   : rest.find(MEEM) != std::string::npos ? GREGORIAN
                                                          : NONE;
    }

    DateField day, month, year, aside[3];
    size_t asideCount = 0;
    size_t at = 0;
    for (int field = 0; field < 3 && at < n; field++) {
        if (field > 0) {
            while (at < n && isBlankByte(text[at]))
                at++;
            if (at >= n)
                break;
        }
        const size_t start = at;
        while (at < n && numread::isDigit(text[at]))
            at++;
        // Each field must start with a digit. Nothing has been appended yet, so returning 0 is
        // enough.
        if (at == start)
            return 0;
        DateField f{text + start, at - start};
        // A field beyond the end of a short format gets no kind and goes to aside, which has room
        // for all three fields.
        const char kind = static_cast<size_t>(field) < formatLength ? format[field] : '\0';
        if (kind == 'd')
            day = f;
        else if (kind == 'm')
            month = f;
        else if (kind == 'y')
            year = f;
        else
            aside[asideCount++] = f;
        while (at < n && isBlankByte(text[at]))
            at++;
        if (at < n && !numread::isDigit(text[at])) {
            // A calendar letter may trail tatweels.
            const bool mark = text[at] == HEH || text[at] == MEEM;
            at++;
            while (mark && at < n && text[at] == TATWEEL)
                at++;
        }
        // Text left over after the third field and its separator means that this is no date.
        if (field == 2 && at < n)
            return 0;
    }

    reserveReadings(list, getReadingCount(list) + 8);
    openGroup(list);
    int count = 0;
    bool said = false;
    if (day.text) {
        // Read as a digit group, so the zero of a day such as 05 is said, whereas the year's
        // leading zeros are silent.
        count += ar_readDigitGroups(list, day.text, day.length, 3);
        said = true;
    }
    if (month.text) {
        const bool bracket = said;
        if (said) {
            newReadingPiece(list);
            say(list, "(");
            newReadingPiece(list);
        }
        // More than three digits count as 0 and fail the range test, so a long run cannot overflow
        // value. By then the bracket and perhaps the day are in the list, which is why the refusal
        // clears it.
        const int v = month.length <= 3 ? value(month.text, month.length) : 0;
        if (v < 1 || v > 12) {
            clearReadings(list);
            return 0;
        }
        // The Hijri calendar decides before the country does, so Egypt's own names apply only to
        // dates that are not Hijri.
        const char *name = calendar == HIJRI     ? ar_hijriMonthNames[v - 1]
                           : country == AR_EGYPT ? ar_egyptianMonthNames[v - 1]
                                                 : ar_monthNames[v - 1];
        // A month name of two words is split at its blank into two pieces; the digits are the
        // input of the first.
        const char *blank = std::strchr(name, ' ');
        appendReading(list, name, blank ? static_cast<size_t>(blank - name) : std::strlen(name),
                      month.text, month.length);
        count++;
        if (blank) {
            newReadingPiece(list);
            say(list, blank + 1);
            count++;
        }
        if (bracket)
            closeGroup(list);
        said = true;
    }
    if (year.text) {
        // The year gets brackets of its own only if a calendar word follows it and something was
        // said before it.
        const bool bracket = said && calendar != NONE;
        if (said) {
            newReadingPiece(list);
            if (bracket) {
                say(list, "(");
                newReadingPiece(list);
            }
            say(list, arwords::COMMA);
            newReadingPiece(list);
            count++;
        }
        count += ar_spellNumber(list, year.text, year.length, ArForm::CARDINAL);
        if (calendar != NONE) {
            newReadingPiece(list);
            say(list, calendar == HIJRI ? arwords::HIJRI : arwords::GREGORIAN, letter,
                letter ? 1 : 0);
            count++;
        }
        if (bracket)
            closeGroup(list);
        said = true;
    }
    for (size_t i = 0; i < asideCount; i++) {
        if (said)
            newReadingPiece(list);
        count += ar_spellNumber(list, aside[i].text, aside[i].length, ArForm::CARDINAL);
        said = true;
    }
    closeGroup(list);
    return count;
}

namespace {

// A field of a time: its text, and its value (the number of one to three digits, else 0).
struct TimeField {
    const char *text = nullptr;
    size_t length = 0;
    int value = 0;
    bool plain = true; // digits only: a count with a sign or decimals takes the singular unit
    // A field counts as present if it has text, even when its value is 0.
    explicit operator bool() const { return text != nullptr; }
};

// The period phrase, word by word in pieces of their own.
int sayPhrase(ReadingList &list, const char *phrase) {
    // The words are cut out of the phrase by length, since only the last one ends in a null byte.
    // They have no input, as the period is worked out from the hour and not written.
    int count = 0;
    for (const char *p = phrase; *p;) {
        const char *blank = std::strchr(p, ' ');
        const size_t length = blank ? static_cast<size_t>(blank - p) : std::strlen(p);
        newReadingPiece(list);
        appendReading(list, p, length, nullptr, 0);
        count++;
        p += length;
        while (*p == ' ')
            p++;
    }
    return count;
}

} // namespace

// Reads a clock time, or a duration if the format is a single letter. It splits the text into
// fields, works out the spoken hour and the period, chooses the unit words and only then appends
// pieces, so a refused text leaves the list untouched. 14:30 becomes hour 2 with the half form and
// the period EVENING, provided the format has an m.
int ar_readTime(const Reporter *module, ReadingList &list, const char *text, size_t n,
                const SayAsItem *sayAs) {
    using namespace arwords::artime;
    const char *format = sayAs && sayAs->format ? sayAs->format.get() : "hms12";
    const bool duration = std::strlen(format) == 1;
    DurationText rewritten;
    bool rewrote = false;
    // After a rewrite text and format belong to rewritten, a local, and so do the spans made from
    // them. That is why attachReadingInput has to run before the end.
    if (duration && normaliseDuration(rewritten, text, n, format[0]) == 0) {
        text = rewritten.text.data();
        n = rewritten.text.size();
        format = rewritten.format;
        rewrote = true;
    }
    const size_t formatLength = std::strlen(format);
    char kinds[3] = {0, 0, 0};
    for (size_t i = 0; i < 3 && i < formatLength; i++)
        kinds[i] = format[i];
    auto hasKind = [&kinds](char k) { return kinds[0] == k || kinds[1] == k || kinds[2] == k; };
    const std::string whole(text, n);
    // A clock says its hour word only if the text holds the hour mark; a duration needs just the h
    // in its format.
    const bool hourWord = hasKind('h') && (duration || whole.find(HOUR_MARK) != std::string::npos);
    const bool minuteWordWanted = hasKind('m');
    const bool secondWordWanted = hasKind('s');
    int mode = 0; // 12, 24 or unspecified
    for (size_t i = 0; i + 1 < formatLength; i++) {
        if (format[i] == '1' && format[i + 1] == '2')
            mode = 12;
        else if (format[i] == '2' && format[i + 1] == '4')
            mode = 24;
    }

    TimeField hours, minutes, seconds, aside[3];
    size_t asideCount = 0;
    struct Span {
        const char *text = nullptr;
        size_t length = 0;
    } separators[3];
    size_t at = 0;
    for (int field = 0; field < 3 && at < n; field++) {
        TimeField f;
        const size_t start = at;
        if (duration && text[at] == '-')
            at++;
        while (at < n && numread::isDigit(text[at]))
            at++;
        // Decimals are accepted only in a duration and only at the end of the text, so just its
        // last field can have them.
        if (duration && at > start && at < n && (text[at] == ',' || text[at] == '.')) {
            at++;
            while (at < n && numread::isDigit(text[at]))
                at++;
            if (at < n)
                return 0;
        }
        if (at == start || (at == start + 1 && text[start] == '-'))
            return 0;
        f.text = text + start;
        f.length = at - start;
        for (size_t i = 0; i < f.length; i++)
            f.plain = f.plain && numread::isDigit(f.text[i]);
        // A field with a sign or decimals, or with more than three digits, has the value 0; plain
        // then tells the first two cases from a written zero.
        f.value = f.plain && f.length <= 3 ? value(f.text, f.length) : 0;
        TimeField *slot = kinds[field] == 'h'   ? &hours
                          : kinds[field] == 'm' ? &minutes
                          : kinds[field] == 's' ? &seconds
                                                : &aside[asideCount++];
        *slot = f;
        while (at < n && isBlankByte(text[at]))
            at++;
        if (at >= n)
            break;
        const size_t from = at;
        while (at < n && !numread::isDigit(text[at]))
            at++;
        separators[field] = {text + from, at - from};
        if (field == 2 && at < n)
            return 0;
    }
    // Fields without a letter of their own fill the free places in the order hours, minutes,
    // seconds.
    for (size_t i = 0; i < asideCount; i++) {
        TimeField *slot = !hours ? &hours : !minutes ? &minutes : !seconds ? &seconds : nullptr;
        if (slot)
            *slot = aside[i];
    }

    int hour = hours.value;
    const char *period = nullptr;
    enum { PLAIN, QUARTER, HALF, QUARTER_BEFORE } minuteForm = PLAIN;
    if (!duration && hours) {
        // A leading zero, an hour above 12 or a 24 in the format shows a 24-hour clock, and only
        // then is a period said. 19 becomes 7 with NIGHT, 13 becomes 1 with EVENING, and 0 is
        // voiced by the midnight phrases alone.
        if (hours.text[0] == '0' || hour > 12 || mode == 24) {
            if (hour > 18) {
                period = NIGHT;
                hour -= 12;
            } else if (hour > 12) {
                period = EVENING;
                hour -= 12;
            } else if (hour >= 1) {
                period = MORNING;
            } else {
                period = minutes.value == 0 && seconds.value == 0 ? MIDNIGHT : AFTER_MIDNIGHT;
            }
        }
        if (minuteWordWanted && hour != 0 && minutes) {
            if (minutes.value == 15) {
                minuteForm = QUARTER;
            } else if (minutes.value == 30) {
                minuteForm = HALF;
            } else if (minutes.value == 45) {
                // A quarter to is told from the next hour: 14:45 becomes 3 except a quarter, and
                // 12 wraps to 1. The period was chosen before this step and stays that of the
                // written hour.
                minuteForm = QUARTER_BEFORE;
                hour = hour == 12 ? 1 : hour + 1;
            }
        }
    }
    // A field with a sign or decimals counts as 1 and so takes the singular.
    auto unitCount = [](const TimeField &f) { return f.plain ? f.value : 1; };
    const char *hourText = nullptr;
    if (hourWord)
        hourText = !duration                                         ? CLOCK_HOUR
                   : unitCount(hours) >= 3 && unitCount(hours) <= 10 ? HOURS
                                                                     : HOUR;
    const char *minuteText = nullptr;
    if (minuteWordWanted) {
        // Two has a word of its own, 3 to 10 take the plural and other counts the singular.
        const int v = unitCount(minutes);
        minuteText = minuteForm == QUARTER          ? QUARTER_PAST
                     : minuteForm == HALF           ? HALF_PAST
                     : minuteForm == QUARTER_BEFORE ? QUARTER_TO
                     : v == 2                       ? TWO_MINUTES
                     : v >= 3 && v <= 10            ? MINUTES
                                                    : MINUTE;
    }
    const char *secondText = nullptr;
    if (secondWordWanted) {
        const int v = unitCount(seconds);
        secondText = v == 2 ? TWO_SECONDS : v >= 3 && v <= 10 ? SECONDS : SECOND;
    }
    bool sayMinutes = static_cast<bool>(minutes);
    bool saySeconds = static_cast<bool>(seconds);
    // A whole hour says the hour alone, in a duration too. The plain tests keep a field such as
    // 0,5, whose value is also 0.
    if (hours && minutes.value == 0 && seconds.value == 0 && minutes.plain && seconds.plain)
        sayMinutes = saySeconds = false;
    // A clock's zero minutes before its seconds (10:00:02) and its zero seconds (12:30:00) are
    // not said.
    if (!duration && hours && seconds && minutes.value == 0 && minutes.plain)
        sayMinutes = false;
    if (!duration && hours && seconds.value == 0 && seconds.plain)
        saySeconds = false;

    reserveReadings(list, getReadingCount(list) + 14);
    // Tells the parts how to bracket themselves: after CLOSED the next part opens a new bracket,
    // with NO_BRACKET none was ever used, and OPEN lets a bracket run on from one part into the
    // next.
    enum { NO_BRACKET, OPEN, CLOSED } state = NO_BRACKET;
    int count = 0;
    bool said = false;
    auto openBracket = [&]() {
        newReadingPiece(list);
        say(list, "(");
        newReadingPiece(list);
        state = OPEN;
    };
    auto closeBracket = [&]() {
        closeGroup(list);
        state = CLOSED;
    };
    // The minutes or seconds as a number: a decimal in a duration, else digit groups whose
    // leading zeros are silent.
    auto readField = [&](const TimeField &field) {
        // ar_readDecimal handles the sign and decimals that only durations may have, and adds its
        // own brackets.
        if (duration) {
            count += ar_readDecimal(module, list, field.text, field.length);
            return;
        }
        // A clock's 05 is said as 5 with the zero in its span; ar_readDigitGroups would say that
        // zero, so it is taken off first.
        size_t zeros = 0;
        while (zeros + 1 < field.length && field.text[zeros] == '0')
            zeros++;
        if (zeros)
            silent(list, field.text, zeros);
        count += ar_readDigitGroups(list, field.text + zeros, field.length - zeros, 3);
    };
    if (sayMinutes && (saySeconds || !hourWord || minuteText)) {
        say(list, "(");
        newReadingPiece(list);
        state = OPEN;
    }
    if (hours) {
        if (duration) {
            count += ar_readDecimal(module, list, hours.text, hours.length);
            if (hourText) {
                newReadingPiece(list);
                say(list, hourText, separators[0].text, separators[0].length);
                count++;
            }
            said = true;
        } else {
            // Set if the hour opened brackets for itself and its word, which then have to be
            // closed here, as state knows nothing of them.
            bool own = false;
            if (hourText) {
                if (state == NO_BRACKET && hour != 0) {
                    say(list, "(");
                    newReadingPiece(list);
                    own = true;
                }
                say(list, hourText);
                newReadingPiece(list);
                count++;
                said = true;
            }
            if (hour == 1) {
                say(list, ONE_OCLOCK, hours.text, hours.length);
                count++;
            } else if (hour >= 2 && hour <= 12) {
                // Clock hours are ordinals, apart from 1, which has its own word; 11 and 12 need
                // the completion word as in spellUnits. Hour 0 says nothing here.
                say(list, ar_unitOrdinalKeys[hour], hours.text, hours.length);
                count++;
                if (hour >= 11) {
                    sayNext(list, AR_TEEN_COMPLETION);
                    count++;
                }
            } else if (hour > 12) {
                count += ar_spellNumber(list, hours.text, hours.length, ArForm::ORDINAL);
            }
            said = said || hour != 0;
            if (own)
                closeGroup(list);
        }
        // The bracket stays open only if the hour has its word, the minutes have none and are
        // still to come.
        if (state == OPEN && !(hourText && !minuteText && sayMinutes))
            closeBracket();
    }
    const bool quarterOrHalf = minuteForm != PLAIN;
    if (sayMinutes) {
        if (state == CLOSED)
            openBracket();
        newReadingPiece(list);
        if (hour > 0 && !quarterOrHalf && said) {
            say(list, arwords::AND);
            newReadingPiece(list);
        }
        // One and two are not read as numbers, because the singular and the dual word already say
        // them; a quarter or half replaces the number altogether.
        if (!quarterOrHalf && (minutes.value == 0 || minutes.value >= 3 || !minutes.plain)) {
            readField(minutes);
        }
        if (minuteText) {
            newReadingPiece(list);
            if (minuteForm == QUARTER_BEFORE) {
                say(list, arwords::artime::EXCEPT);
                newReadingPiece(list);
            }
            // When the unit word stands in for the number it takes the field as its input.
            // Otherwise the number has that span and the word takes the separator after it.
            const bool onField =
                (minutes.plain && (minutes.value == 1 || minutes.value == 2)) || quarterOrHalf;
            if (onField)
                say(list, minuteText, minutes.text, minutes.length);
            else
                say(list, minuteText, separators[1].text, separators[1].length);
            count++;
        }
        said = true;
        if (state == OPEN && !(minuteText && !secondText && saySeconds))
            closeBracket();
    }
    if (saySeconds) {
        if (state == CLOSED)
            openBracket();
        newReadingPiece(list);
        if (said) {
            say(list, arwords::AND);
            newReadingPiece(list);
        }
        // As for the minutes, 1 and 2 are left to the unit word.
        if (seconds.value == 0 || seconds.value >= 3 || !seconds.plain) {
            readField(seconds);
        }
        if (secondText) {
            newReadingPiece(list);
            const bool onField = seconds.plain && (seconds.value == 1 || seconds.value == 2);
            if (onField)
                say(list, secondText, seconds.text, seconds.length);
            else
                say(list, secondText, separators[2].text, separators[2].length);
            count++;
        }
        if (state != NO_BRACKET)
            closeGroup(list);
        said = true;
    }
    // The period comes last, after whichever of the fields were said.
    if (period)
        count += sayPhrase(list, period);
    if (rewrote)
        attachReadingInput(list);
    return count;
}

namespace {

// Compared with interpretAs, like SAY_AS_TELEPHONE above; changing a number here alone would send
// words to the wrong reader.
constexpr int SAY_AS_DATE = 1;
constexpr int SAY_AS_TIME = 2;
constexpr int SAY_AS_CARDINAL = 5;
constexpr int SAY_AS_ORDINAL = 6;

void warnIncompatible(const Reporter *module, const char *text, size_t n, const char *kind,
                      const SayAsItem *sayAs) {
    if (module)
        module->reportWarning("text \"%.*s\" (%s) is incompatible with \"%s\" value of the "
                              "<say-as> 'interpret-as' attribute",
                              static_cast<int>(n), text, kind,
                              sayAs && sayAs->sayAs ? sayAs->sayAs.get() : "");
}

// Runs one reader of a row; a reader that read nothing leaves no piece for the next one.
template <class Reader> int attempt(ReadingList &list, Reader reader) {
    // Clearing drops the whole list and not just this reader's pieces, so nothing worth keeping
    // may be in it beforehand.
    const int r = reader();
    if (r == 0)
        clearReadings(list);
    return r;
}

// The Roman numeral at the start of the word rewritten in digits, then read by reader; the
// whole word becomes the input of the first piece. A word without numeral, a rewrite longer
// than the buffer, or a reader that reads nothing leaves the word unread and without kinds.
template <class Reader>
int readRomanWith(ReadingList &list, const char *text, size_t n, uint32_t &kinds, Reader reader) {
    // The rewrite gets room for the word and the buffer size on top. readRoman is given no length,
    // so the word must mark its own end.
    std::string rewrite(n + AR_ROMAN_REWRITE, '\0');
    const size_t length = readRoman(text, rewrite.data());
    int r = 0;
    if (length > 0 && length < AR_ROMAN_REWRITE) {
        char buffer[AR_ROMAN_REWRITE];
        // The extra byte is the closing null; the length test above leaves room for it.
        std::memcpy(buffer, rewrite.data(), length + 1);
        // The reader's spans point into buffer, which ends with this block, so the input has to be
        // attached anew before leaving it.
        r = attempt(list, [&] { return reader(buffer, length); });
        if (r)
            attachReadingInput(list);
    }
    if (r == 0)
        kinds = 0;
    return r;
}

} // namespace

// Tests the token kinds from the most specific down and takes the first that is set, as a word may
// have several. kinds starts as the word's own and is narrowed when another kind's reader
// succeeds, so the caller learns how the word was read; 0 with no words means it is not read as a
// number.
int ar_readNumbers(const Reporter *module, ReadingList &list, const LexiqueWord &word, int country,
                   uint32_t &kinds) {
    kinds = static_cast<uint32_t>(word.tokenKinds);
    const char *text = list.inputCopy;
    const size_t n = static_cast<size_t>(list.inputLength);
    if (!kinds || !text)
        return 0;
    const SayAsItem *sayAs = word.sayAs;
    const int code = sayAs ? sayAs->interpretAs : 0;
    int r = 0;
    auto date = [&] { return ar_readDate(list, text, n, country, sayAs); };
    auto time = [&] { return ar_readTime(module, list, text, n, sayAs); };
    auto sequence = [&] { return ar_readNumberSequence(module, list, text, n, sayAs); };
    auto digits = [&] { return ar_readDigitString(list, text, n, sayAs); };
    auto integer = [&] { return ar_readInteger(list, text, n, sayAs); };
    auto ordinal = [&] { return ar_readOrdinal(list, text, n); };
    auto decimal = [&] { return ar_readDecimal(module, list, text, n); };
    // The kind changes only on success, so a failed attempt leaves the word's kinds for the next
    // test.
    auto as = [&](int result, uint32_t kind) {
        if (result)
            kinds = kind;
        return result;
    };

    if (kinds & TOKEN_DATE)
        return attempt(list, date);
    if (kinds & TOKEN_TIME) {
        // A say-as that does not ask for a time puts the other readings first: 10:30 is then read
        // as a sequence of numbers.
        if (sayAs && code != SAY_AS_TIME) {
            if ((r = as(attempt(list, sequence), TOKEN_NUMBER_SEQUENCE)))
                return r;
            if ((r = as(attempt(list, digits), TOKEN_ALPHANUM)))
                return r;
            warnIncompatible(module, text, n, "TIME", sayAs);
        }
        return attempt(list, time);
    }
    if (kinds & TOKEN_REAL_NUMBER) {
        if (code == SAY_AS_TELEPHONE) {
            if ((r = as(attempt(list, sequence), TOKEN_NUMBER_SEQUENCE)))
                return r;
            warnIncompatible(module, text, n, "REAL_NUMBER", sayAs);
        }
        return attempt(list, [&] { return ar_readRealNumber(module, list, text, n); });
    }
    if (kinds & TOKEN_NUMBER_SEQUENCE) {
        if (code == SAY_AS_DATE) {
            if ((r = attempt(list, date)))
                return r;
            warnIncompatible(module, text, n, "NUMBER_SEQUENCE", sayAs);
        } else if (code == SAY_AS_TIME) {
            if ((r = as(attempt(list, time), TOKEN_TIME)))
                return r;
            warnIncompatible(module, text, n, "NUMBER_SEQUENCE", sayAs);
        }
        if ((r = attempt(list, sequence)))
            return r;
        // The digit string reader takes any text that is not empty, so the word then counts as
        // alphanumeric.
        return as(attempt(list, digits), TOKEN_ALPHANUM);
    }
    if (kinds & TOKEN_ORDINAL)
        return attempt(list, ordinal);
    if (kinds & TOKEN_ROMAN_ORDINAL)
        return readRomanWith(list, text, n, kinds,
                             [&](const char *t, size_t m) { return ar_readOrdinal(list, t, m); });
    if (kinds & TOKEN_ALPHANUM)
        return attempt(list, digits);
    if (kinds & TOKEN_NUMBER) {
        if (code == SAY_AS_DATE) {
            if ((r = attempt(list, date)))
                return r;
            warnIncompatible(module, text, n, "NUMBER", sayAs);
        } else if (code == SAY_AS_TIME) {
            if ((r = as(attempt(list, time), TOKEN_TIME)))
                return r;
            // After the warning the word is still read, as a plain integer.
            warnIncompatible(module, text, n, "NUMBER", sayAs);
        } else if (code == SAY_AS_ORDINAL) {
            if ((r = attempt(list, ordinal)))
                return r;
        }
        if ((r = attempt(list, integer)))
            return r;
        return as(attempt(list, digits), TOKEN_ALPHANUM);
    }
    if (kinds & TOKEN_DECIMAL) {
        if (code == SAY_AS_TIME) {
            if ((r = as(attempt(list, time), TOKEN_TIME)))
                return r;
            warnIncompatible(module, text, n, "DECIMAL", sayAs);
        }
        return attempt(list, decimal);
    }
    if (kinds & TOKEN_ROMAN) {
        if (code == SAY_AS_CARDINAL)
            return readRomanWith(list, text, n, kinds, [&](const char *t, size_t m) {
                return ar_readInteger(list, t, m, sayAs);
            });
        if (code == SAY_AS_ORDINAL)
            return readRomanWith(list, text, n, kinds, [&](const char *t, size_t m) {
                return ar_readOrdinal(list, t, m);
            });
        // A Roman numeral is read as a number only if say-as asks for a cardinal or an ordinal.
        // Otherwise its kinds are cleared.
        kinds = 0;
        return 0;
    }
    return 0;
}

} // namespace tessivane
