/*
 * Turns number text into English words, appended to a reading as blank-separated items with
 * brackets around groups. Whole numbers go to the recursive spell and digit strings to
 * enReadDigits; the decimal, grouped, sequence, date and time readers split their text into
 * fields, hand these on and place brackets and joining words around the results. Ordinals,
 * plurals, alphanumerics, sequences, dates and times call fresh first and count from the start of
 * the holder. The other readers append and count from where they began, so they can be used inside
 * a larger reading.
 */
#include "modules/en/en_readnums.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_number_words.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/roman.h"

namespace tessivane {

namespace {

constexpr const char *READNUMS_SOURCE = "en_cutter_readnums";
constexpr int FRACTION_LINE = 367;
// The interpretAs value that has even short numbers read digit by digit, where they would
// otherwise be spelled.
constexpr int TELEPHONE = 3;

using namespace numread;
TESSIVANE_NUMBER_READER_APPENDS(READNUMS_SOURCE)

bool nonEmptyText(const char *text) {
    return text && *text;
}
const char *fixed(EnFixedText t) {
    return enFixedTexts[t];
}

// The index must stay within one row of enNumberWords: 0 to 19 are the numbers themselves and 20 +
// t is the ten t, so 80 is entry 28 of the plain, ordinal and plural rows alike. If both flags are
// set, the plural wins.
const char *wordOf(int index, int flags) {
    if (flags & EN_PLURAL)
        return enNumberWords[EN_PLURAL_ROW + index];
    if (flags & EN_ORDINAL)
        return enNumberWords[EN_ORDINAL_ROW + index];
    return enNumberWords[index];
}
// group: 0 billion, 1 million, 2 thousand, 3 hundred.
const char *groupWord(int group, int flags) {
    if (flags & EN_PLURAL)
        return enFixedTexts[EN_BILLIONS + group];
    if (flags & EN_ORDINAL)
        return enFixedTexts[EN_BILLIONTH + group];
    return enFixedTexts[EN_BILLION + group];
}

// The value of a run of digits, with an optional decimal part, saturated far above any field.
double valueOf(const char *text, size_t length) {
    double v = 0, scale = 0;
    for (size_t i = 0; i < length; i++) {
        char c = text[i];
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (isDigit(c)) {
            if (scale > 0) {
                scale /= 10;
                v += (c - '0') * scale;
            } else if (v < 1e9) {
                // No digit is taken once v has reached 1e9, so a run of any length stays below
                // 1e10 and still compares as above 12, the limit for months and hours.
                v = v * 10 + (c - '0');
            }
        }
    }
    return v;
}

// Encloses what the reading holds from start in one more group unless it already is one.
int wrap(const Reporter *module, HeapText &reading, size_t start) {
    int count = itemsFrom(reading, start);
    if (count == 1)
        return count;
    const char *t = reading.get() + start;
    size_t length = std::strlen(t);
    if (length <= 4 || (t[0] == '(' && t[length - 2] == ')'))
        return count;
    // The copy has to come first, because t points into the very buffer that the next step cuts at
    // start. The brackets are items of their own, hence count + 2.
    std::string enclosed = "( " + std::string(t) + ") ";
    reading.get()[start] = '\0';
    put(module, reading, enclosed);
    return count + 2;
}

// Needs m digits without a leading zero, unless m is 1, as enSpellNumber prepares them. High
// groups are taken off the front and spelled by a recursive call without flags, so that only the
// last word takes the ordinal or plural form: "21000" gives "( twenty-one thousand ) ", and its
// ordinal differs in the group word alone.
int spell(const Reporter *module, HeapText &reading, const char *p, size_t m, int flags) {
    size_t start = lengthOf(reading);
    ensure(module, reading);
    // Billions, millions, thousands: the digits before the group's last ones, then its word.
    static constexpr size_t sizes[3] = {9, 6, 3};
    for (int group = 0; group < 3; group++) {
        size_t size = sizes[group];
        if (m <= size)
            continue;
        // Reading in hundreds skips the thousand group, so "1900" falls through to the hundreds
        // step as nineteen hundred. With 0 as the second digit, as in "2005", the thousand is
        // kept.
        if (group == 2 && (flags & EN_HUNDREDS) && m == 4 && p[1] != '0')
            continue;
        // After a billion or million a rest of four digits is read in thousands: "1002500" ends in
        // two thousand five hundred, not in twenty-five hundred.
        if (group != 2)
            flags &= ~EN_HUNDREDS;
        put(module, reading, "( ");
        spell(module, reading, p, m - size, 0);
        p += m - size;
        m = size;
        // Only zeros follow, so the group word is the last word and must carry the ordinal or
        // plural form.
        if (allZeros(p, m)) {
            put(module, reading, groupWord(group, flags));
            put(module, reading, ") ");
            return wrap(module, reading, start);
        }
        put(module, reading, fixed(static_cast<EnFixedText>(EN_BILLION + group)));
        put(module, reading, ") ");
        // The test above has ruled out a rest of zeros, so a digit stops this loop before m is 0.
        // "2005" leaves "5", and a rest of under three digits is joined by EN_AND: two thousand
        // and five.
        while (m > 0 && *p == '0') {
            p++;
            m--;
        }
        if (m < 3)
            put(module, reading, fixed(EN_AND));
    }
    if (m >= 3) {
        // m is 3 or 4 here, and 4 only when the thousand group was skipped. Pairs need four
        // digits, so "984" loses the flag and is read in hundreds.
        if (m == 3)
            flags &= ~EN_YEAR_PAIRS;
        put(module, reading, "( ");
        spell(module, reading, p, m - 2, 0);
        p += m - 2;
        m = 2;
        if (p[0] == '0' && p[1] == '0') {
            put(module, reading, groupWord(3, flags));
            put(module, reading, ") ");
            return wrap(module, reading, start);
        }
        // In pairs the bracket opened above stays open until the second pair is written, so "1984"
        // becomes "( nineteen eighty-four ) ". Otherwise the hundred closes its group here and
        // EN_AND follows.
        if (!(flags & EN_YEAR_PAIRS)) {
            put(module, reading, fixed(EN_HUNDRED));
            put(module, reading, ") ");
            put(module, reading, fixed(EN_AND));
        }
        if (*p == '0') {
            p++;
            m = 1;
        }
    } else {
        flags &= ~EN_YEAR_PAIRS;
    }
    int e = m == 1 ? p[0] - '0' : (p[0] - '0') * 10 + (p[1] - '0');
    if (e >= 20 && e % 10 == 0) {
        // A round ten after a group word closes no group of its own.
        put(module, reading, wordOf(20 + e / 10, flags));
        if (flags & EN_YEAR_PAIRS)
            put(module, reading, ") ");
        return itemsFrom(reading, start);
    }
    if (e >= 20) {
        // The last character of the tens word gives way to a hyphen, which makes tens and unit a
        // single item. Only the unit takes the flags, as in twenty-first.
        std::string tens = enNumberWords[20 + e / 10];
        tens.back() = '-';
        put(module, reading, tens + wordOf(e % 10, flags));
    } else {
        if (e < 10 && (flags & EN_YEAR_PAIRS))
            put(module, reading, fixed(EN_O));
        put(module, reading, wordOf(e, flags));
    }
    if (flags & EN_YEAR_PAIRS)
        put(module, reading, ") ");
    return wrap(module, reading, start);
}

const char *digitWord(char c, int flags) {
    int index = c - '0';
    if (index == 0 && (flags & EN_ZERO_O))
        index = EN_LETTER_O;
    return wordOf(index, flags);
}

// The reading of the digits of a number sequence group that end it.
void readFinalDigits(const Reporter *module, HeapText &reading, const char *text, size_t length,
                     int pieces, bool tokenZero, bool telephone, int voiceCountry) {
    // pieces is the number of digit runs already read in this group. With none before it, the run
    // is a number of its own and its length and zeros decide how it is read; after one run, like
    // the 25 of "3.25", it is read as decimals, digit by digit; after more it is spelled.
    if (pieces == 0) {
        // tokenZero says that the whole text began with 0. In "020-794" it has 794 read digit by
        // digit, though alone those three digits would be spelled.
        if (length > 4 || (tokenZero && length > 2) || (text[0] == '0' && length > 1) || telephone)
            enReadDigits(module, reading, text, length,
                         voiceCountry == EN_COUNTRY_US ? EN_ZERO_O : EN_ZERO_O | EN_DOUBLE);
        else if (length == 1 && text[0] == '0')
            enReadDigits(module, reading, text, 1, 0);
        else
            enSpellNumber(module, reading, text, length, EN_HUNDREDS);
    } else if (pieces == 1) {
        enReadDigits(module, reading, text, length, 0);
    } else {
        enSpellNumber(module, reading, text, length, 0);
    }
}

void readSequenceGroup(const Reporter *module, HeapText &reading, const char *text, size_t length,
                       bool tokenZero, bool telephone, int voiceCountry) {
    int pieces = 0;
    size_t i = 0;
    // A pass takes a digit run or one other character, so the loop keeps moving. The caller has
    // let only digits, points and fraction characters into the group, so what is neither digit nor
    // point here must be a fraction.
    while (i < length) {
        size_t j = i;
        while (j < length && isDigit(text[j]))
            j++;
        if (j > i) {
            if (j == length)
                readFinalDigits(module, reading, text + i, j - i, pieces, tokenZero, telephone,
                                voiceCountry);
            else
                enSpellNumber(module, reading, text + i, j - i, 0);
            pieces++;
            i = j;
            continue;
        }
        if (text[i] == '.') {
            put(module, reading, fixed(EN_POINT));
        } else if (i > 0 && isDigit(text[i - 1])) {
            put(module, reading, fixed(EN_OPEN_AND));
            enReadFraction(module, reading, text + i);
            put(module, reading, ") ");
        } else {
            enReadFraction(module, reading, text + i);
        }
        i++;
    }
}

// A stretch of text owned elsewhere; a null text marks an absent field.
struct Span {
    const char *text = nullptr;
    size_t length = 0;
    bool present() const { return text != nullptr; }
};

} // namespace

int enSpellNumber(const Reporter *module, HeapText &reading, const char *text, size_t length,
                  int flags) {
    if (!text || length == 0 || !allDigits(text, length))
        return 0;
    // One digit is kept, so "000" is spelled as "0" and "007" as "7". spell relies on there being
    // no other leading zeros.
    while (length > 1 && *text == '0') {
        text++;
        length--;
    }
    return spell(module, reading, text, length, flags);
}

int enReadDigits(const Reporter *module, HeapText &reading, const char *text, size_t length,
                 int flags) {
    if (!text || length == 0 || !isDigit(text[0]))
        return 0;
    size_t start = lengthOf(reading);
    ensure(module, reading);
    size_t last = 0, digits = 0;
    for (size_t i = 0; i < length; i++)
        if (isDigit(text[i])) {
            last = i;
            digits++;
        }
    // Digits before the last stay in their plain form; only the last one may be ordinal or plural.
    const int inner = flags & ~(EN_ORDINAL | EN_PLURAL);
    if (digits >= 2)
        put(module, reading, "( ");
    for (size_t i = 0; i < length; i++) {
        char c = text[i];
        if (!isDigit(c))
            continue;
        if (i == last) {
            put(module, reading, digitWord(c, flags));
            break;
        }
        // Pairs are counted from the end of the text: "4477" is double four double seven, but in
        // "1442" the two fours belong to different pairs and are read singly. Reading text[i + 1]
        // stays in range because i is before last.
        if ((flags & EN_DOUBLE) && text[i + 1] == c && (length - i) % 2 == 0) {
            put(module, reading, fixed(EN_DOUBLE_WORD));
            i++;
            put(module, reading, digitWord(c, i == last ? flags : inner));
            if (i == last)
                break;
            continue;
        }
        put(module, reading, digitWord(c, inner));
    }
    if (digits >= 2)
        put(module, reading, ") ");
    return itemsFrom(reading, start);
}

int enReadFraction(const Reporter *module, HeapText &reading, const char *text) {
    // Where char is signed, 0xBC would be negative and match no case without the cast. A null text
    // counts as 0 and ends in the warning.
    const uint8_t c = text ? static_cast<uint8_t>(*text) : 0;
    EnFixedText word;
    switch (c) {
    case 0xBC:
        word = EN_QUARTER;
        break;
    case 0xBD:
        word = EN_HALF;
        break;
    case 0xBE:
        word = EN_THREE_QUARTERS;
        break;
    default:
        if (module)
            module->reportWarning("%s (%d): unknown fraction '%c'", READNUMS_SOURCE, FRACTION_LINE,
                                  static_cast<char>(c));
        return 0;
    }
    size_t start = lengthOf(reading);
    put(module, reading, fixed(word));
    return itemsFrom(reading, start);
}

int enReadDecimal(const Reporter *module, HeapText &reading, const char *text, size_t length) {
    if (!text || length == 0)
        return 0;
    ensure(module, reading);
    size_t start = lengthOf(reading);
    size_t p = 0;
    while (p < length && text[p] != '.' && !isFraction(text[p]))
        p++;
    // A point with no digit after it is dropped.
    const bool point = p < length && text[p] == '.' && p + 1 < length && isDigit(text[p + 1]);
    const bool fraction = p < length && isFraction(text[p]);
    // The outer group is needed only when a whole part comes first: "2.5" gives two nested groups,
    // ".5" just the one that EN_OPEN_POINT begins.
    const bool outer = p > 0 && (point || fraction);
    if (outer)
        put(module, reading, "( ");
    if (p > 0)
        enSpellNumber(module, reading, text, p, 0);
    if (point) {
        put(module, reading, fixed(EN_OPEN_POINT));
        enReadDigits(module, reading, text + p + 1, length - p - 1, 0);
        put(module, reading, ") ");
    } else if (fraction) {
        if (p > 0)
            put(module, reading, fixed(EN_OPEN_AND));
        enReadFraction(module, reading, text + p);
        if (p > 0)
            put(module, reading, ") ");
    }
    if (outer)
        put(module, reading, ") ");
    return itemsFrom(reading, start);
}

int enReadGroupedNumber(const Reporter *module, HeapText &reading, const char *text,
                        size_t length) {
    if (!text || length == 0)
        return 0;
    size_t end = 0;
    while (end < length &&
           (isDigit(text[end]) || text[end] == ',' || text[end] == '.' || isFraction(text[end])))
        end++;
    // Commas are dropped first because enSpellNumber refuses anything but digits: "1,234.5" is
    // spelled as 1234 and then gets point five.
    std::string digits;
    size_t p = 0;
    for (; p < end && text[p] != '.' && !isFraction(text[p]); p++)
        if (text[p] != ',')
            digits += text[p];
    const bool point = p < end && text[p] == '.' && p + 1 < end && isDigit(text[p + 1]);
    const bool fraction = p < end && isFraction(text[p]);
    ensure(module, reading);
    size_t start = lengthOf(reading);
    if (point || fraction)
        put(module, reading, "( ");
    enSpellNumber(module, reading, digits.data(), digits.size(), 0);
    if (point) {
        put(module, reading, fixed(EN_OPEN_POINT));
        enReadDigits(module, reading, text + p + 1, end - p - 1, 0);
        put(module, reading, ") ) ");
    } else if (fraction) {
        put(module, reading, fixed(EN_OPEN_AND));
        enReadFraction(module, reading, text + p);
        put(module, reading, ") ) ");
    }
    return itemsFrom(reading, start);
}

int enReadInteger(const Reporter *module, HeapText &reading, const char *text, size_t length,
                  int voiceCountry, const SayAsItem *sayAs) {
    if (!text || length == 0)
        return 0;
    ensure(module, reading);
    const bool american = voiceCountry == EN_COUNTRY_US;
    const bool telephone = sayAs && sayAs->interpretAs == TELEPHONE;
    // Up to four digits without a leading zero are spelled: "1984" is nineteen eighty-four with a
    // US voice and nineteen hundred and eighty-four with others. Longer runs such as "12345" are
    // read digit by digit.
    if (length <= 4 && (text[0] != '0' || length == 1) && !telephone) {
        // A lone 0 keeps the word for zero; the flags of the last call would turn it into the
        // letter O.
        if (length == 1 && text[0] == '0')
            return enReadDigits(module, reading, text, 1, 0);
        return enSpellNumber(module, reading, text, length,
                             american ? EN_YEAR_PAIRS | EN_HUNDREDS : EN_HUNDREDS);
    }
    return enReadDigits(module, reading, text, length,
                        american ? EN_ZERO_O : EN_ZERO_O | EN_DOUBLE);
}

int enReadOrdinal(const Reporter *module, HeapText &reading, const char *text, size_t length) {
    fresh(module, reading);
    return enSpellNumber(module, reading, text, length, EN_ORDINAL);
}

int enReadPlural(const Reporter *module, HeapText &reading, const char *text, size_t length) {
    fresh(module, reading);
    if (!text || length == 0)
        return 0;
    // Spelling would drop the leading zero, so such a text is read digit by digit.
    if (text[0] == '0')
        return enReadDigits(module, reading, text, length, EN_PLURAL);
    return enSpellNumber(module, reading, text, length, EN_YEAR_PAIRS | EN_HUNDREDS | EN_PLURAL);
}

int enReadAlphanumeric(const Reporter *module, HeapText &reading, const char *text, size_t length) {
    fresh(module, reading);
    if (!text)
        return 0;
    size_t i = 0;
    while (i < length) {
        size_t j = i;
        if (isDigit(text[i])) {
            while (j < length && isDigit(text[j]))
                j++;
            // Up to three digits are spelled, so "A380" ends in three hundred and eighty; four or
            // more are read singly.
            if (j - i <= 3)
                enSpellNumber(module, reading, text + i, j - i, 0);
            else
                enReadDigits(module, reading, text + i, j - i, 0);
        } else {
            while (j < length && !isDigit(text[j]) && text[j] != '\0')
                j++;
            if (j == i) { // a NUL byte ends nothing the reading can hold
                i++;
                continue;
            }
            // The run is one item: blanks would split it, and brackets of its own would
            // unbalance the reading's groups.
            std::string run;
            for (size_t k = i; k < j; k++)
                if (text[k] != ' ' && text[k] != '(' && text[k] != ')')
                    run += text[k];
            if (!run.empty())
                put(module, reading, run + " ");
        }
        i = j;
    }
    return itemsFrom(reading, 0);
}

int enReadNumberSequence(const Reporter *module, HeapText &reading, const char *text, size_t length,
                         int voiceCountry, const SayAsItem *sayAs) {
    fresh(module, reading);
    if (!text || length == 0)
        return 0;
    auto has = [&](char c) { return std::memchr(text, c, length) != nullptr; };
    const char *separators = "";
    EnFixedText word = EN_PAUSE;
    bool kept = false; // the separator word is kept without a point in the text
    // The first kind of separator found, in this order, is the only one allowed: "1-2,3" is to be
    // split at the hyphen and is then refused for its comma.
    if (has('-')) {
        separators = "-";
        word = EN_HYPHEN_WORD;
    } else if (has(',')) {
        separators = ",";
        word = EN_COMMA_WORD;
    } else if (has(':')) {
        separators = ":";
        word = EN_COLON_WORD;
    } else if (has('/')) {
        separators = "/";
        word = EN_SLASH_WORD;
    } else if (has('.')) {
        separators = ".";
        word = EN_DOT_WORD;
        kept = true;
    } else if (has(' ') || has('\t') || has('\xA0')) {
        separators = " \t\xA0";
    }
    // strchr also finds the terminator of separators, so a NUL byte has to be ruled out first.
    auto isSeparator = [&](char c) { return c != '\0' && std::strchr(separators, c); };
    for (size_t i = 0; i < length; i++) {
        char c = text[i];
        if (!isSeparator(c) && c != '.' && !isDigit(c) && !isFraction(c))
            return 0;
    }
    // Without a point in the text the separator is not spoken: "10-20" gets only a pause,
    // "1.5-2.5" a pause and the hyphen word. A point that is itself the separator keeps its word.
    if (!kept && word != EN_PAUSE && !has('.'))
        word = EN_PAUSE;
    std::vector<Span> groups;
    for (size_t i = 0; i < length;) {
        while (i < length && isSeparator(text[i]))
            i++;
        size_t j = i;
        while (j < length && !isSeparator(text[j]))
            j++;
        if (j > i)
            groups.push_back({text + i, j - i});
        i = j;
    }
    if (groups.empty())
        return 0;
    const bool enclosed = *separators != '\0';
    const bool tokenZero = text[0] == '0';
    const bool telephone = sayAs && sayAs->interpretAs == TELEPHONE;
    if (enclosed)
        put(module, reading, "( ");
    for (size_t g = 0; g < groups.size(); g++) {
        const bool last = g + 1 == groups.size();
        if (!last)
            put(module, reading, "( ");
        readSequenceGroup(module, reading, groups[g].text, groups[g].length, tokenZero, telephone,
                          voiceCountry);
        if (!last) {
            put(module, reading, ") ");
            put(module, reading, fixed(EN_PAUSE));
            if (word != EN_PAUSE)
                put(module, reading, fixed(word));
        }
    }
    if (enclosed)
        put(module, reading, ") ");
    return itemsFrom(reading, 0);
}

int enReadDate(const Reporter *module, HeapText &reading, const char *text, size_t length,
               int voiceCountry, int languageCountry, const SayAsItem *sayAs) {
    fresh(module, reading);
    if (!text)
        return 0;
    const char *format = sayAs && nonEmptyText(sayAs->format.get()) ? sayAs->format.get() : nullptr;
    // A given format wins. Without one the language's country decides, and the voice's country
    // only when the language has none (0).
    const char *order = format ? format
                        : (languageCountry == EN_COUNTRY_US ||
                           (languageCountry == 0 && voiceCountry == EN_COUNTRY_US))
                            ? "mdy"
                            : "dmy";
    Span fields[3];
    int count = 0;
    size_t pos = 0;
    while (count < 3) {
        while (pos < length && isBlank(text[pos]))
            pos++;
        if (pos >= length && count > 0)
            break;
        size_t start = pos;
        while (pos < length && isDigit(text[pos]))
            pos++;
        if (pos == start)
            return 0;
        fields[count++] = {text + start, pos - start};
        while (pos < length && isBlank(text[pos]))
            pos++;
        // One non-digit of whatever kind parts two fields. A second in a row, as in "1//2", meets
        // the check for digits on the next pass and gives 0.
        if (pos < length && !isDigit(text[pos]))
            pos++;
    }
    while (pos < length && isBlank(text[pos]))
        pos++;
    if (pos < length)
        return 0;
    Span day, month, year;
    std::vector<Span> extras;
    const size_t orderLength = std::strlen(order);
    for (int i = 0; i < count; i++) {
        // Fields take their role by position. One beyond the order, or whose letter is unknown or
        // already used, becomes an extra and is spelled after the date.
        char role = static_cast<size_t>(i) < orderLength ? order[i] : 0;
        Span *slot = role == 'd' ? &day : role == 'm' ? &month : role == 'y' ? &year : nullptr;
        if (slot && !slot->present())
            *slot = fields[i];
        else
            extras.push_back(fields[i]);
    }
    // Without a format, a month above 12 is taken for the day: "25/12/2004" read as "mdy" has
    // month 25 and day 12, which change places.
    if (!format && month.present() && day.present() && valueOf(month.text, month.length) > 12)
        std::swap(month, day);
    int monthValue = 0;
    if (month.present()) {
        double v = valueOf(month.text, month.length);
        // The range is tested after the exchange, because in "25/13" neither number can be a
        // month.
        if (v < 1 || v > 12) {
            reading.reset();
            return 0;
        }
        monthValue = static_cast<int>(v);
    }
    const bool american = voiceCountry == EN_COUNTRY_US;
    const bool enclosed = count >= 2;
    if (enclosed)
        put(module, reading, "( ");
    const char *monthName = monthValue ? enNumberWords[EN_MONTHS + monthValue - 1] : nullptr;
    // A US voice puts the month first, as in December twenty-fifth. Otherwise the day leads and
    // the month goes into an inner group that EN_OPEN_OF begins. A US reading without a month
    // takes the day branch below.
    if (american && month.present()) {
        if (day.present()) {
            put(module, reading, "( ");
            put(module, reading, monthName);
            enSpellNumber(module, reading, day.text, day.length, EN_ORDINAL);
            put(module, reading, ") ");
        } else {
            put(module, reading, monthName);
        }
    } else if (day.present()) {
        if (month.present()) {
            put(module, reading, "( ");
            enSpellNumber(module, reading, day.text, day.length, EN_ORDINAL);
            put(module, reading, fixed(EN_OPEN_OF));
            put(module, reading, monthName);
            put(module, reading, ") ) ");
        } else {
            enSpellNumber(module, reading, day.text, day.length, EN_ORDINAL);
        }
    } else if (month.present()) {
        put(module, reading, monthName);
    }
    if (year.present()) {
        if (year.text[0] == '0')
            enReadDigits(module, reading, year.text, year.length, 0);
        else
            enSpellNumber(module, reading, year.text, year.length,
                          american ? EN_YEAR_PAIRS | EN_HUNDREDS : EN_HUNDREDS);
    }
    for (const Span &extra : extras)
        enSpellNumber(module, reading, extra.text, extra.length, 0);
    if (enclosed)
        put(module, reading, ") ");
    return itemsFrom(reading, 0);
}

int enReadTime(const Reporter *module, HeapText &reading, const char *text, size_t length,
               char next, int voiceCountry, const SayAsItem *sayAs) {
    fresh(module, reading);
    if (!text)
        return 0;
    const bool hasFormat = sayAs && nonEmptyText(sayAs->format.get());
    std::string format = hasFormat ? sayAs->format.get() : "hms12";
    std::string input(text, length);
    // A format of one letter asks for a duration. On result 0 both text and format are replaced
    // together, so that the roles still match the fields; a positive result leaves them as given.
    const bool duration = format.size() == 1;
    if (duration) {
        DurationText rewritten;
        int result = normaliseDuration(rewritten, text, length, format[0]);
        if (result == -1)
            fail(module, ERR_MEMORY, "%s (%d): memory exhausted", READNUMS_SOURCE, __LINE__);
        if (result == 0) {
            input = rewritten.text;
            format = rewritten.format;
        }
    }
    int clock = -1;
    if (format.find("12") != std::string::npos)
        clock = EN_OCLOCK;
    if (format.find("24") != std::string::npos)
        clock = EN_HUNDRED_HOURS;

    // The fields point into input, so it must not change from here on.
    const char *s = input.c_str();
    const size_t n = input.size();
    Span fields[3];
    int count = 0;
    size_t pos = 0;
    while (pos < n && count < 3) {
        size_t start = pos;
        if (duration && s[pos] == '-')
            pos++;
        size_t digitsStart = pos;
        while (pos < n && isDigit(s[pos]))
            pos++;
        bool decimal = false;
        if (duration && pos < n && s[pos] == '.') {
            decimal = true;
            pos++;
            while (pos < n && isDigit(s[pos]))
                pos++;
        }
        if (pos == digitsStart)
            return 0;
        fields[count++] = {s + start, pos - start};
        while (pos < n && isBlank(s[pos]))
            pos++;
        // A decimal field has to be the last one: "1.5:30" gives 0.
        if (decimal && pos < n)
            return 0;
        if (pos < n)
            pos++;
    }
    if (pos < n || count == 0)
        return 0;

    Span slots[3]; // hours, minutes, seconds
    std::vector<Span> extras;
    for (int i = 0; i < count; i++) {
        // The digits of a format count as positions too: with "hm12" a third field meets the "1",
        // becomes an extra and then fills the free seconds slot.
        char role = static_cast<size_t>(i) < format.size() ? format[i] : 0;
        int slot = role == 'h' ? 0 : role == 'm' ? 1 : role == 's' ? 2 : -1;
        if (slot >= 0 && !slots[slot].present())
            slots[slot] = fields[i];
        else
            extras.push_back(fields[i]);
    }
    size_t nextExtra = 0;
    for (Span &slot : slots)
        if (!slot.present() && nextExtra < extras.size())
            slot = extras[nextExtra++];

    // Without a format the hour itself tells the clock: "07:00" and "14:00" both count as 24-hour
    // times.
    if (!hasFormat && slots[0].present() &&
        (slots[0].text[0] == '0' || valueOf(slots[0].text, slots[0].length) > 12))
        clock = EN_HUNDRED_HOURS;
    bool unitWord[3] = {true, true, true};
    if (clock >= 0)
        unitWord[0] = unitWord[1] = false;

    auto value = [](const Span &f) { return f.present() ? valueOf(f.text, f.length) : 0.0; };
    const bool enclosed = count >= 2;
    if (enclosed)
        put(module, reading, "( ");
    auto readDecimal = [&](const Span &f) {
        const char *t = f.text;
        size_t l = f.length;
        if (*t == '-') { // a signed duration field
            put(module, reading, "minus ");
            t++;
            l--;
        }
        enReadDecimal(module, reading, t, l);
    };
    // This is the full hour. Absent minutes and seconds have the value 0, so "10" and "10:00" read
    // alike. The clock words are left out when an a.m. or p.m. mark follows.
    if (clock >= 0 && slots[0].present() && value(slots[1]) == 0 && value(slots[2]) == 0) {
        readDecimal(slots[0]);
        if (!next)
            put(module, reading, fixed(static_cast<EnFixedText>(clock)));
    } else {
        auto readField = [&](int k) {
            const Span &f = slots[k];
            if (unitWord[k] || duration) {
                readDecimal(f);
                if (unitWord[k]) {
                    put(module, reading, fixed(static_cast<EnFixedText>(EN_HOUR + k)));
                    // The ending completes the unit word and closes the item. valueOf skips a
                    // sign, so -1 takes the singular as well.
                    put(module, reading, value(f) == 1 ? " " : "s ");
                }
            } else {
                // This keeps the zero of the minutes: "10:05" ends in O five.
                enReadInteger(module, reading, f.text, f.length, voiceCountry, sayAs);
            }
        };
        const bool grouped =
            slots[1].present() &&
            (slots[2].present() || !(slots[0].present() && unitWord[0]) || unitWord[1]);
        for (int k = 0; k < 3; k++) {
            if (!slots[k].present())
                continue;
            if (!grouped) {
                readField(k);
                continue;
            }
            put(module, reading, "( ");
            readField(k);
            int j = k + 1;
            while (j < 3 && !slots[j].present())
                j++;
            if (unitWord[k] && j < 3 && !unitWord[j]) {
                readField(j);
                k = j;
            }
            put(module, reading, ") ");
        }
        for (size_t e = nextExtra; e < extras.size(); e++)
            enReadInteger(module, reading, extras[e].text, extras[e].length, voiceCountry, sayAs);
    }
    if (enclosed)
        put(module, reading, ") ");
    return itemsFrom(reading, 0);
}

} // namespace tessivane
