/*
 * Turns digit text into German reading text, whose words are grouped by "( " and ") ". The readers
 * for decimals, dates, times and sequences split their input into digit runs and pass each to
 * deSpellNumber, which builds number words recursively, or to deReadDigits, which names the digits
 * one by one. The plain number readers append to the reading they are given and count items from
 * where they began, so they can be nested inside the larger ones. Input that a reader cannot parse
 * yields 0.
 */
#include "modules/de/de_readnums.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/de/de_tables.h"
#include "modules/en/en_readnums.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/roman.h"

namespace tessivane {

namespace {

constexpr const char *SOURCE = "de_cutter_readnums";
constexpr int FRACTION_LINE = 410;
constexpr int TELEPHONE = 3;
// Twelve digits of the largest group plus a lead of up to three. A longer lead would itself need a
// group above a million in front of the Billion word.
constexpr size_t MAX_SPELLED = 15;

using namespace numread;
TESSIVANE_NUMBER_READER_APPENDS(SOURCE)

const char *fixed(DeFixedText t) {
    return deFixedTexts[t];
}
// The value of a run of digits, saturated far above any field.
long valueOf(const char *p, size_t m) {
    long v = 0;
    // Characters other than digits are skipped, so "-5" has the value 5. Once the value reaches
    // 1000000000 further digits are ignored.
    for (size_t i = 0; i < m; i++)
        if (isDigit(p[i]) && v < 1000000000L)
            v = v * 10 + (p[i] - '0');
    return v;
}
// The ending is made by editing the last character of the reading, so the word must be the last
// thing written; callers add the blank or bracket afterwards.
void ordinalWord(const Reporter *module, HeapText &reading, const char *word, int flags) {
    put(module, reading, word);
    deOrdinalEnding(module, reading, flags);
}

// The digits p[0..m) without leading zeros, m at most 15.
void spell(const Reporter *module, HeapText &reading, const char *p, size_t m, int flags) {
    struct Group {
        size_t size;
        DeFixedText one, many, ordinal;
    };
    static constexpr Group groups[] = {
        {12, DE_BILLION, DE_BILLIONEN, DE_BILLIONSTEN},
        {9, DE_MILLIARDE, DE_MILLIARDEN, DE_MILLIARDENSTEN},
        {6, DE_MILLION, DE_MILLIONEN, DE_MILLIONSTEN},
    };
    auto skipZeros = [&]() {
        while (m > 1 && *p == '0') {
            p++;
            m--;
        }
    };
    // Takes off one group per round, largest first. For 1234567 the lead "1" gives the "eine" form
    // with the singular, and 234567 is left for the thousands below; for 2000000 the lead is
    // spelled, the plural follows and the zeros end the number.
    for (const Group &g : groups) {
        if (m <= g.size)
            continue;
        put(module, reading, "( ");
        // Once a large group has been read, the rest must not be read in hundreds: the 1234 of
        // 1001234 is a thousand and 234, not twelve hundred.
        flags &= ~DE_HUNDREDS;
        const size_t lead = m - g.size;
        DeFixedText word = g.many;
        if (lead == 1 && p[0] == '1') {
            put(module, reading, fixed(DE_EINE));
            word = g.one;
        } else {
            spell(module, reading, p, lead, 0);
        }
        p += lead;
        m = g.size;
        if (allZeros(p, m)) {
            // The ordinal form falls on the last word spoken, which is the group word when nothing
            // but zeros follows. Otherwise the flag is kept for the remaining digits.
            if (flags & DE_ORDINAL) {
                ordinalWord(module, reading, fixed(g.ordinal), flags);
                put(module, reading, " ");
            } else {
                put(module, reading, fixed(word));
            }
            put(module, reading, ") ");
            return;
        }
        put(module, reading, fixed(word));
        put(module, reading, ") ");
        // 1000005 leaves "000005", which shrinks to "5" and so passes by the thousands and
        // hundreds. One digit is kept, so m does not reach 0.
        skipZeros();
    }
    // With DE_HUNDREDS, 1984 skips this branch and is read as 19 hundreds and 84. 2005 has a 0 in
    // second place and is still read as thousands.
    if (m > 3 && !((flags & DE_HUNDREDS) && m == 4 && p[1] != '0')) {
        put(module, reading, "( ");
        // DE_COMPOUND replaces the brackets around the lead by a closing "_", so that it joins the
        // thousand word. The ordinal flag is not passed on, because the lead is not the end of the
        // number.
        spell(module, reading, p, m - 3, DE_COMPOUND);
        p += m - 3;
        m = 3;
        if (allZeros(p, 3)) {
            if (flags & DE_ORDINAL) {
                ordinalWord(module, reading, fixed(DE_TAUSENDSTEN), flags);
                put(module, reading, " ");
            } else {
                put(module, reading, fixed(DE_TAUSEND));
            }
            put(module, reading, ") ");
            return;
        }
        put(module, reading, fixed(DE_TAUSEND));
        put(module, reading, ") ");
        skipZeros();
    }
    const bool compound = flags & DE_COMPOUND;
    if (!compound)
        put(module, reading, "( ");
    if (m >= 3) {
        // m is 3, or 4 when the thousands were skipped, so the lead has one or two digits and the
        // recursion ends in the part below.
        spell(module, reading, p, m - 2, DE_COMPOUND);
        p += m - 2;
        m = 2;
        if (p[0] == '0' && p[1] == '0') {
            if (flags & DE_ORDINAL)
                ordinalWord(module, reading, fixed(DE_HUNDERTSTEN), flags);
            else
                put(module, reading, fixed(DE_HUNDERT));
            put(module, reading, compound ? "_" : " ) ");
            return;
        }
        put(module, reading, fixed(DE_HUNDERT_PART));
        if (*p == '0') {
            p++;
            m = 1;
        }
    }
    const int e = static_cast<int>(valueOf(p, m));
    const int row = flags & DE_ORDINAL ? DE_ORDINAL_ROW : 0;
    // German puts the units before the tens: 42 is the word for 2, the "und" part and the tens
    // word. Just the tens word comes from the ordinal row, as it is the last one; 21 has its own
    // joined form and 40 has no units.
    if (e >= 20) {
        const int units = e % 10;
        if (units == 1)
            put(module, reading, fixed(DE_EIN_UND));
        else if (units > 1) {
            put(module, reading, deNumberWords[units]);
            put(module, reading, fixed(DE_UND));
        }
        put(module, reading, deNumberWords[row + DE_TENS + e / 10]);
    } else if (e == 1 && compound && !(flags & DE_ORDINAL)) {
        put(module, reading, fixed(DE_EIN_PART));
    } else {
        put(module, reading, deNumberWords[row + e]);
    }
    if (flags & DE_ORDINAL)
        deOrdinalEnding(module, reading, flags);
    put(module, reading, compound ? "_" : " ) ");
}

} // namespace

// Works in place on the end of the reading and expects a word in the -n form there. From "zweiten"
// it makes "zweitens", "zweiten", "zweite" or "zweiter"; the first flag that matches in this order
// decides, and an empty reading is left alone.
void deOrdinalEnding(const Reporter *module, HeapText &reading, int flags) {
    if (!reading || !*reading.get())
        return;
    char *text = reading.get();
    const size_t n = std::strlen(text);
    if (flags & DE_ENDING_S)
        put(module, reading, "s");
    else if (flags & DE_ENDING_N)
        return;
    else if (flags & DE_ENDING_E)
        text[n - 1] = '\0';
    else if (flags & DE_ENDING_R)
        text[n - 1] = 'r';
}

int deSpellNumber(const Reporter *module, HeapText &reading, const char *text, size_t length,
                  int flags) {
    if (!text || length == 0)
        return 0;
    // "007" becomes "7" and "000" becomes "0". The length limit is tested afterwards, so leading
    // zeros do not push a number into digit reading.
    while (length > 1 && *text == '0') {
        text++;
        length--;
    }
    if (length > MAX_SPELLED)
        return deReadDigits(module, reading, text, length, flags);
    ensure(module, reading);
    const size_t start = lengthOf(reading);
    spell(module, reading, text, length, flags);
    // A compound ends in "_" and runs on into the text that follows, so it is not counted as items
    // of its own.
    return flags & DE_COMPOUND ? 0 : itemsFrom(reading, start);
}

int deReadDigits(const Reporter *module, HeapText &reading, const char *text, size_t length,
                 int flags) {
    if (!text || length == 0 || !isDigit(*text))
        return 0;
    ensure(module, reading);
    const size_t start = lengthOf(reading);
    // The last digit is located beforehand because other characters may follow it, and it alone
    // takes the ordinal form. Two or more digits are enclosed as one group.
    size_t digits = 0, last = 0;
    for (size_t i = 0; i < length; i++)
        if (isDigit(text[i])) {
            digits++;
            last = i;
        }
    if (digits >= 2)
        put(module, reading, "( ");
    for (size_t i = 0; i < length; i++) {
        if (!isDigit(text[i]))
            continue;
        const int d = text[i] - '0';
        if (i == last && (flags & DE_ORDINAL))
            ordinalWord(module, reading, deNumberWords[DE_ORDINAL_ROW + d], flags);
        else
            put(module, reading, deNumberWords[d]);
        put(module, reading, " ");
    }
    if (digits >= 2)
        put(module, reading, ") ");
    return itemsFrom(reading, start);
}

int deReadFraction(const Reporter *module, HeapText &reading, const char *text) {
    if (!text)
        return 0;
    // The cast is needed where char is signed: 0xBC would then be negative and match none of the
    // cases.
    switch (static_cast<uint8_t>(*text)) {
    case 0xBC:
        put(module, reading, fixed(DE_QUARTER));
        return 4;
    case 0xBD:
        put(module, reading, fixed(DE_HALF));
        return 4;
    case 0xBE:
        put(module, reading, fixed(DE_THREE_QUARTERS));
        return 4;
    default:
        // Only the scanner's fraction class reaches here; a direct caller gets a warning.
        if (module)
            module->reportWarning("%s (%d): unknown fraction '%c'", SOURCE, FRACTION_LINE, *text);
        return 0;
    }
}

int deReadDecimal(const Reporter *module, HeapText &reading, const char *text, size_t length) {
    if (!text || length == 0)
        return 0;
    ensure(module, reading);
    const size_t start = lengthOf(reading);
    size_t k = 0;
    while (k < length && text[k] != ',' && !isFraction(text[k]))
        k++;
    // Brackets are needed when a whole part and a remainder both exist. "3,14" is enclosed and
    // read as 3, the comma word and the digits 1 and 4; a fraction sign alone is not enclosed.
    const bool enclose = k > 0 && k < length;
    if (enclose)
        put(module, reading, "( ");
    if (k > 0)
        deSpellNumber(module, reading, text, k, 0);
    if (k < length) {
        if (text[k] == ',') {
            put(module, reading, fixed(DE_OPEN_KOMMA));
            deReadDigits(module, reading, text + k + 1, length - k - 1, 0);
            put(module, reading, ") ");
        } else {
            deReadFraction(module, reading, text + k);
        }
    }
    if (enclose)
        put(module, reading, ") ");
    return itemsFrom(reading, start);
}

int deReadGroupedNumber(const Reporter *module, HeapText &reading, const char *text,
                        size_t length) {
    if (!text || length == 0)
        return 0;
    ensure(module, reading);
    const size_t start = lengthOf(reading);
    std::string digits;
    size_t k = 0;
    // Grouping periods and blanks are dropped up to the comma or fraction sign, so "1.234.567,5"
    // spells 1234567 and then reads the 5 as a decimal digit.
    for (; k < length && text[k] != ',' && !isFraction(text[k]); k++)
        if (text[k] != '.' && !isBlank(text[k]))
            digits += text[k];
    const bool rest = k < length;
    if (rest)
        put(module, reading, "( ");
    deSpellNumber(module, reading, digits.data(), digits.size(), 0);
    if (rest) {
        if (text[k] == ',') {
            put(module, reading, fixed(DE_OPEN_KOMMA));
            deReadDigits(module, reading, text + k + 1, length - k - 1, 0);
            put(module, reading, ") ");
        } else {
            deReadFraction(module, reading, text + k);
        }
        put(module, reading, ") ");
    }
    return itemsFrom(reading, start);
}

int deReadInteger(const Reporter *module, HeapText &reading, const char *text, size_t length,
                  const SayAsItem *sayAs) {
    if (!text || length == 0)
        return 0;
    ensure(module, reading);
    // Long runs, leading zeros and telephone numbers are read digit by digit. What remains has at
    // most four digits and is read in hundreds where possible.
    if (length > 4 || text[0] == '0' || (sayAs && sayAs->interpretAs == TELEPHONE))
        return deReadDigits(module, reading, text, length, 0);
    return deSpellNumber(module, reading, text, length, DE_HUNDREDS);
}

int deReadOrdinal(const Reporter *module, HeapText &reading, const char *text, size_t length,
                  const char *previous) {
    fresh(module, reading);
    // The word before picks the ending: none gives the "-s" form of an enumeration, "an" the "-r"
    // form, a word ending in m such as "am" or "dem" the "-n" form, and any other, the empty word
    // included, the "-e" form.
    int flags = DE_ORDINAL | DE_ENDING_E;
    if (!previous)
        flags = DE_ORDINAL | DE_ENDING_S;
    else if (strcasecmp(previous, "an") == 0)
        flags = DE_ORDINAL | DE_ENDING_R;
    else if (*previous && (previous[std::strlen(previous) - 1] == 'm' ||
                           previous[std::strlen(previous) - 1] == 'M'))
        flags = DE_ORDINAL | DE_ENDING_N;
    return deSpellNumber(module, reading, text, length, flags);
}

int deReadAlphanumeric(const Reporter *module, HeapText &reading, const char *text, size_t length) {
    fresh(module, reading);
    if (!text)
        return 0;
    int count = 0;
    size_t i = 0;
    // Alternates between runs of digits and runs of other characters. "A380b" gives "A", the
    // number 380 and "b"; runs of more than three digits are read as digits. A run without digits
    // counts as one item whatever its length.
    while (i < length) {
        size_t j = i;
        if (isDigit(text[i])) {
            while (j < length && isDigit(text[j]))
                j++;
            count += j - i <= 3 ? deSpellNumber(module, reading, text + i, j - i, 0)
                                : deReadDigits(module, reading, text + i, j - i, 0);
        } else {
            while (j < length && !isDigit(text[j]))
                j++;
            put(module, reading, std::string(text + i, j - i) + " ");
            count++;
        }
        i = j;
    }
    return count;
}

int deReadNumberSequence(const Reporter *module, HeapText &reading, const char *text, size_t length,
                         const SayAsItem *sayAs) {
    fresh(module, reading);
    if (!text || length == 0)
        return 0;
    const std::string t(text, length);
    struct Class {
        char separator;
        DeFixedText word;
    };
    static constexpr Class classes[] = {{'-', DE_SEP_HYPHEN},
                                        {'.', DE_SEP_PERIOD},
                                        {':', DE_SEP_COLON},
                                        {'/', DE_SEP_SLASH},
                                        {',', DE_SEP_COMMA}};
    char separator = 0;
    const char *word = nullptr;
    // The order of the table decides when several separators occur: in "1,5-2,5" the hyphen
    // separates and the commas are decimal. Blanks count as the separator when none of the five
    // characters is present.
    for (const Class &c : classes)
        if (t.find(c.separator) != std::string::npos) {
            separator = c.separator;
            word = fixed(c.word);
            break;
        }
    const bool blankClass = !separator && (t.find_first_of(" \t\xA0") != std::string::npos);
    if (blankClass)
        word = fixed(DE_SEP_BLANK);
    auto isSeparator = [&](char c) {
        return blankClass ? isBlank(c) : separator && c == separator;
    };
    // Rejects a second kind of separator, as in "12-34/5". It also guarantees that the piece loop
    // below advances, since it meets just commas, fraction signs and digits there.
    for (char c : t)
        if (!isSeparator(c) && c != ',' && !isDigit(c) && !isFraction(c))
            return 0;
    const bool hasComma = t.find(',') != std::string::npos;
    // The separator is spoken when the text has a comma: "1,5-2,5" keeps the hyphen word, while
    // "12-34" is merely parted by the blank text.
    if (separator && !hasComma)
        word = fixed(DE_SEP_BLANK);
    const bool telephone = sayAs && sayAs->interpretAs == TELEPHONE;
    const bool enclosed = word != nullptr;
    size_t start = lengthOf(reading);
    if (enclosed)
        put(module, reading, "( ");
    size_t i = 0;
    while (i < length) {
        size_t end = i;
        while (end < length && !isSeparator(text[end]))
            end++;
        // A run of separators counts as one, so "12--34" has two pieces.
        size_t next = end;
        while (next < length && isSeparator(text[next]))
            next++;
        const bool last = next >= length;
        if (!last)
            put(module, reading, "( ");
        int piece = 0;
        for (size_t k = i; k < end;) {
            if (text[k] == ',') {
                put(module, reading, fixed(DE_KOMMA));
                k++;
                continue;
            }
            if (isFraction(text[k])) {
                deReadFraction(module, reading, text + k);
                k++;
                continue;
            }
            size_t d = k;
            while (d < end && isDigit(text[d]))
                d++;
            const size_t n = d - k;
            // Counts digit runs within one piece: the first is the whole number, the second is
            // read as decimals digit by digit, and later ones are spelled as numbers.
            if (piece == 0) {
                // A 0 at the start of the whole text makes later runs of three or more digits be
                // read digit by digit too. In "0221-4711" the 4711 is therefore not spelled in
                // hundreds, while a run of two digits still is spelled.
                if (n > 4 || (text[0] == '0' && n > 2) || text[k] == '0' || telephone)
                    deReadDigits(module, reading, text + k, n, 0);
                else
                    deSpellNumber(module, reading, text + k, n, DE_HUNDREDS);
            } else if (piece == 1) {
                deReadDigits(module, reading, text + k, n, 0);
            } else {
                deSpellNumber(module, reading, text + k, n, 0);
            }
            piece++;
            k = d;
        }
        if (!last) {
            put(module, reading, ") ");
            put(module, reading, fixed(DE_SEP_BLANK));
            // word is set here: a piece that is not the last was ended by a separator. The
            // comparison avoids writing the blank text twice.
            if (std::strcmp(word, fixed(DE_SEP_BLANK)) != 0)
                put(module, reading, word);
        }
        i = next;
    }
    if (enclosed)
        put(module, reading, ") ");
    return itemsFrom(reading, start);
}

namespace {

// Points into the text it was read from and owns nothing, so that text must outlive the field and
// stay unchanged.
struct Field {
    const char *text = nullptr;
    size_t length = 0;
    bool present() const { return text != nullptr; }
    long value() const { return valueOf(text, length); }
};

// Up to three digit fields of a date or time; false when the text does not parse. sign and
// decimals admit a leading "-" and a decimal part that ends the text (durations).
bool readFields(const char *text, size_t length, Field fields[3], int &count, bool durations,
                bool dateStyle) {
    size_t i = 0;
    count = 0;
    while (i < length && count < 3) {
        while (i < length && isBlank(text[i]))
            i++;
        if (i >= length)
            break;
        const size_t begin = i;
        if (durations && text[i] == '-')
            i++;
        while (i < length && isDigit(text[i]))
            i++;
        // A period or comma is a decimal sign just when a digit follows. The decimal must end the
        // text: "1,5" is accepted, "1,5:3" is not.
        if (durations && i < length && (text[i] == ',' || text[i] == '.') && i + 1 < length &&
            isDigit(text[i + 1])) {
            i++;
            while (i < length && isDigit(text[i]))
                i++;
            fields[count++] = {text + begin, i - begin};
            while (i < length && isBlank(text[i]))
                i++;
            return i >= length;
        }
        // Refuses an empty field and a "-" without digits.
        if (i == begin || (i == begin + 1 && text[begin] == '-'))
            return false;
        fields[count++] = {text + begin, i - begin};
        while (i < length && isBlank(text[i]))
            i++;
        // Steps over one separator of whatever kind, which also takes the last period of "3.10.".
        // In date style blanks alone may part two fields, so a digit found here is kept.
        if (i < length && (!dateStyle || !isDigit(text[i])))
            i++;
    }
    while (i < length && isBlank(text[i]))
        i++;
    // A fourth field leaves text over and makes the whole parse fail.
    return count > 0 && i >= length;
}

const char *formatOf(const SayAsItem *sayAs, const char *otherwise) {
    return sayAs && sayAs->format.get() && *sayAs->format.get() ? sayAs->format.get() : otherwise;
}

} // namespace

int deReadDate(const Reporter *module, HeapText &reading, const char *text, size_t length,
               const SayAsItem *sayAs, const char *previous) {
    fresh(module, reading);
    if (!text || length == 0)
        return 0;
    const Charset *charset = &charsetTable[TESSIVANE_CP1252 - 1];
    // The ending agrees with the word before: "am dritten" is the default, "dritter" stands at the
    // start or after punctuation, and "der" asks for "dritte".
    int flags = DE_ORDINAL | DE_ENDING_N;
    if (!previous || !*previous ||
        uispunct(charToUnicode(charset, static_cast<uint8_t>(*previous))))
        flags = DE_ORDINAL | DE_ENDING_R;
    else if (strcasecmp(previous, "der") == 0)
        flags = DE_ORDINAL | DE_ENDING_E;
    const char *order = formatOf(sayAs, "dmy");
    Field fields[3];
    int count = 0;
    if (!readFields(text, length, fields, count, false, true))
        return 0;
    Field day, month, year;
    bool monthByName = false;
    Field extras[3];
    int extraCount = 0;
    const size_t orderLength = std::strlen(order);
    // The format says what the fields mean, not the order of speech: a date in "ymd" order is
    // still read day, month, year. Fields beyond the format, or under an unknown letter, become
    // extras.
    for (int i = 0; i < count; i++) {
        const char letter = static_cast<size_t>(i) < orderLength ? order[i] : 0;
        if (letter == 'd')
            day = fields[i];
        else if (letter == 'm')
            month = fields[i];
        else if (letter == 'M') {
            month = fields[i];
            monthByName = true;
        } else if (letter == 'y')
            year = fields[i];
        else
            extras[extraCount++] = fields[i];
    }
    const bool enclose = extraCount >= 2;
    if (enclose)
        put(module, reading, "( ");
    if (day.present())
        deSpellNumber(module, reading, day.text, day.length, flags);
    if (month.present()) {
        if (monthByName) {
            const long m = month.value();
            // The day may already have been written by now, so the reading is discarded and not
            // just left off. The check also keeps the index within the twelve month names.
            if (m < 1 || m > 12) {
                reading.reset();
                return 0;
            }
            put(module, reading, std::string(deNumberWords[DE_MONTHS + m - 1]) + " ");
        } else {
            deSpellNumber(module, reading, month.text, month.length, flags);
        }
    }
    if (year.present()) {
        // A year such as "05" keeps its zero by being read as digits; 1999 is read in hundreds and
        // 2005 in thousands.
        if (year.text[0] == '0')
            deReadDigits(module, reading, year.text, year.length, 0);
        else
            deSpellNumber(module, reading, year.text, year.length, DE_HUNDREDS);
    }
    if (enclose)
        put(module, reading, ") ");
    for (int i = 0; i < extraCount; i++)
        deSpellNumber(module, reading, extras[i].text, extras[i].length, 0);
    return itemsFrom(reading, 0);
}

int deReadTime(const Reporter *module, HeapText &reading, const char *text, size_t length,
               const SayAsItem *sayAs) {
    fresh(module, reading);
    if (!text || length == 0)
        return 0;
    // Without a format a time is a clock time; a one-letter format names the unit of a duration.
    const char *format = formatOf(sayAs, nullptr);
    // Settled before the rewriting below, which may put a longer format in place of the single
    // letter.
    const bool duration = format && std::strlen(format) == 1;
    DurationText rewritten;
    std::string source(text, length);
    if (!format) {
        format = "h";
    } else if (duration) {
        const int r = normaliseDuration(rewritten, text, length, format[0]);
        if (r < 0)
            fail(module, ERR_MEMORY, "%s (%d): memory exhausted", SOURCE, __LINE__);
        if (r == 0) {
            // The fields read next point into source, so it must have its final content before
            // readFields runs.
            source = rewritten.text;
            format = rewritten.format;
        }
    }
    Field fields[3];
    int count = 0;
    if (!readFields(source.data(), source.size(), fields, count, duration, false))
        return 0;
    enum { HOUR, MINUTE, SECOND };
    Field slot[3];
    bool word[3] = {false, false, false};
    Field extras[3];
    int extraCount = 0;
    int formatFields = 0;
    const size_t formatLength = std::strlen(format);
    for (int i = 0; i < count; i++) {
        const char letter = static_cast<size_t>(i) < formatLength && i < 3 ? format[i] : 0;
        const int at = letter == 'h' ? HOUR : letter == 'm' ? MINUTE : letter == 's' ? SECOND : -1;
        // A field whose letter is missing, unknown or already used goes to the extras, which then
        // fill the free slots in the order hour, minute, second. "10:30" under "h" puts 10 in the
        // hour with its unit word and 30 in the minute without one.
        if (at >= 0 && !slot[at].present()) {
            slot[at] = fields[i];
            word[at] = true;
            formatFields++;
        } else {
            extras[extraCount++] = fields[i];
        }
    }
    int used = 0;
    for (int at = HOUR; at <= SECOND && used < extraCount; at++)
        if (!slot[at].present())
            slot[at] = extras[used++];
    auto zero = [](const Field &f) {
        return f.present() && f.value() == 0 && !std::memchr(f.text, ',', f.length) &&
               !std::memchr(f.text, '.', f.length);
    };
    // Zero parts after a spoken unit are left out, so "10:00" is read as the hour alone. A field
    // with a decimal sign does not count as zero, not even "0,0".
    if (word[HOUR]) {
        if (zero(slot[MINUTE]))
            slot[MINUTE] = Field{};
        if (zero(slot[SECOND]))
            slot[SECOND] = Field{};
    } else if (word[MINUTE] && zero(slot[SECOND])) {
        slot[SECOND] = Field{};
    }
    const bool outer = formatFields + (extraCount - used) >= 2;
    // Decides whether units get groups of their own. "10:30" under "hm" has two unit words, so
    // each part is bracketed inside the outer pair; under "h" it needs neither, and the 30 simply
    // follows the hour.
    const bool own =
        slot[MINUTE].present() && (slot[SECOND].present() || !word[HOUR] || word[MINUTE]);
    static constexpr DeFixedText unitWords[3] = {DE_STUNDE, DE_MINUTE, DE_SEKUNDE};
    if (outer)
        put(module, reading, "( ");
    bool open = false;
    for (int at = HOUR; at <= SECOND; at++) {
        const Field &f = slot[at];
        if (!f.present())
            continue;
        if (own && !open) {
            put(module, reading, "( ");
            open = true;
        }
        const bool negative = f.text[0] == '-';
        const char *digits = f.text + (negative ? 1 : 0);
        const size_t n = f.length - (negative ? 1 : 0);
        if (negative)
            put(module, reading, "minus ");
        // Tested after the sign is removed, so "-1" also takes the singular. The hour of a clock
        // time uses a different form of "one" from the units of a duration.
        const bool one = n == 1 && digits[0] == '1';
        if (one)
            put(module, reading,
                at == HOUR && !duration ? fixed(DE_TIME_EIN) : fixed(DE_TIME_EINE));
        else if (!word[at] && !duration)
            deReadInteger(module, reading, digits, n, sayAs);
        else {
            std::string d(digits, n);
            // deReadDecimal splits at a comma, so "1.5" has to become "1,5" first.
            for (char &c : d)
                if (c == '.')
                    c = ',';
            deReadDecimal(module, reading, d.data(), d.size());
        }
        if (word[at]) {
            const char *unit = at == HOUR && !duration ? fixed(DE_UHR) : fixed(unitWords[at]);
            put(module, reading, unit);
            // The clock word stays the same for any hour, while a duration's hours, and minutes
            // and seconds, take the plural ending unless the number is 1. The blank written
            // otherwise ends the unit word.
            const bool plural = !one && (at != HOUR || duration);
            put(module, reading, plural ? fixed(DE_PLURAL_N) : " ");
        }
        if (open) {
            // A field with its unit word shares its group with a following field without one.
            int next = at + 1;
            while (next <= SECOND && !slot[next].present())
                next++;
            const bool share = word[at] && next <= SECOND && !word[next];
            if (!share) {
                put(module, reading, ") ");
                open = false;
            }
        }
    }
    if (open)
        put(module, reading, ") ");
    if (outer)
        put(module, reading, ") ");
    for (int i = used; i < extraCount; i++)
        deReadInteger(module, reading, extras[i].text, extras[i].length, sayAs);
    return itemsFrom(reading, 0);
}

} // namespace tessivane
