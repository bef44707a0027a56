#pragma once
// What the number readers that write into a ReadingList share: one word a piece, the runs of
// digits and zeros, the Roman rewrite of a token, the say-as warning, spans moved back from a
// work copy, and the fields of dates and clock times.
#include <cstddef>
#include <cstdint>
#include <string>

#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/roman.h"

namespace tessivane {

class Reporter;
class SayAsItem;

namespace numread {

// A piece of its own: text (null for none) with the input span [span, span + length).
void emitWord(ReadingList &list, const char *text, const char *span = nullptr, size_t length = 0);
// The zeros, or the digits, that open p, at most most of them.
size_t zerosAt(const char *p, size_t most);
size_t digitsAt(const char *p, size_t most);
// The run that opens text[0, length): its digits, or its bytes other than digits.
size_t runAt(const char *text, size_t length);
// The runs of digits and of other bytes that text[0, length) is made of.
size_t countRuns(const char *text, size_t length);

// The Roman rewrite's room: its digits, an ordinal ending or class marker and the terminator.
inline constexpr size_t ROMAN_BUFFER = 16;
// The list's input with its Roman numeral in decimal digits, in buffer; 0 when it has no
// numeral or the rewrite would not fit.
size_t romanDigits(const ReadingList &list, char (&buffer)[ROMAN_BUFFER]);

// A Roman ordinal of two characters (a capital numeral and an ending: "Mi", "La") is taken for
// a word, not a number, unless an ordinal say-as governs it.
bool romanOrdinalIsWord(const ReadingList &list, const SayAsItem *sayAs);

// The kind a Roman numeral not read as a number leaves with: TOKEN_UC when its first character
// (UTF-8, else the byte of cp1252) is a capital, else TOKEN_LC.
uint32_t romanWordKind(const ReadingList &list, bool utf8);

// A Roman numeral under a cardinal or ordinal say-as (code 5 or 6), read by read(digits,
// length, ordinal) from its decimal rewrite; the whole input is then the span of its first word
// with one. Otherwise, or when it reads nothing, kinds becomes romanWordKind and the result is
// 0 (with no pieces).
template <class Read>
int readRomanNumeral(ReadingList &list, const SayAsItem *sayAs, bool utf8, uint32_t &kinds,
                     Read read);

// "text ... (kind) is incompatible with ... 'interpret-as' attribute", for the list's input.
void warnIncompatible(const Reporter *module, const ReadingList &list, const char *kind,
                      const SayAsItem *sayAs);

// The pieces from first on whose spans lie in copy (text[0, length) without its separators)
// get spans on text instead, laid end to end from text, each reaching past the separators up
// to where its last character stands in text.
void moveSpansBack(ReadingList &list, size_t first, const std::string &copy, const char *text,
                   size_t length, bool (*separator)(char));

// One field of a date or time: its text, or null when absent.
struct Field {
    const char *text = nullptr;
    size_t length = 0;
    // The value of a field of one to three digits; 0 for any other.
    int value() const;
};

// A field whose value counts each of its one to three bytes as its code less that of "0", a sign
// or a decimal mark as well as a digit.
struct ByteField : Field {
    explicit operator bool() const { return text != nullptr; }
    int value() const;
};

// i moved past the blanks of text[i, length).
size_t skipBlanks(const char *text, size_t i, size_t length);

// Up to three runs of digits that make the text, blanks and then one byte other than a digit
// (or none) after each; a run takes the name ('d', 'm', 'y') of the format letter in its place, a
// later run of that name replacing it, and the runs of no name go to extra in their written
// order. False for a text of another form.
bool splitDateFields(const char *text, size_t length, const char *format, ByteField &day,
                     ByteField &month, ByteField &year, ByteField (&extra)[3], int &extras);

// Up to three digit fields, their roles taken from format's letters ('d', 'm', 'y'); the fields
// of no role in extras, in their written order. Blanks and one separator byte between fields.
struct DateFields {
    Field day, month, year, extras[3];
    size_t extraCount = 0;
};
// False for a text of another form.
bool readDateFields(DateFields &date, const char *text, size_t length, const char *format);

// What a time's format says of its text: under a format of one letter the text is a duration,
// its count of minutes or seconds rewritten into hours, minutes and seconds when it can be (text
// and format are then the rewrite's); which of 'h', 'm' and 's' the first three letters name; the
// clock, 12 or 24, the format asks for. Not to be copied: text may point into work.
struct TimeFormat {
    const char *format = nullptr;
    const char *text = nullptr;
    size_t length = 0;
    bool hourLetter = false, minuteLetter = false, secondLetter = false;
    bool duration = false;
    bool rewritten = false; // the whole input is to be attached to the reading
    int clock = 0;          // 12 or 24 from the format, else 0
    DurationText work;
};
// format is not null.
void readTimeFormat(TimeFormat &time, const char *text, size_t length, const char *format);

// Up to three fields of time's text, each a run of digits (under a duration a sign before it, and
// a decimal part that ends the text), with blanks and one separator byte between fields. A field
// takes the name of the format letter in its place, a later field of that name replacing it; the
// fields of no name then fill the free names in turn, the last filling the seconds. signAlone: a
// sign with no digits is a field. False for a text of another form.
bool splitTimeFields(const TimeFormat &time, bool signAlone, Field &hour, Field &minute,
                     Field &second);
// readTimeFormat, then splitTimeFields.
bool readTimeFields(TimeFormat &time, const char *text, size_t length, const char *format,
                    bool signAlone, Field &hour, Field &minute, Field &second);

// A clock time or a duration in up to three fields named by the format's first three letters
// ('h', 'm', 's'); a field of no name takes the first free slot.
struct TimeFields : TimeFormat {
    Field hour, minute, second;
};
// format null or empty: defaultFormat. False for a text of another form.
bool readTimeFields(TimeFields &time, const char *text, size_t length, const char *format,
                    const char *defaultFormat);

// The say-as interpret-as codes the number readers tell apart.
inline constexpr int SAY_AS_DATE = 1;
inline constexpr int SAY_AS_TIME = 2;
inline constexpr int SAY_AS_TELEPHONE = 3;
inline constexpr int SAY_AS_CARDINAL = 5;
inline constexpr int SAY_AS_ORDINAL = 6;

// The say-as's interpret-as code, 0 for none.
int interpretAsOf(const SayAsItem *sayAs);

template <class Read>
int readRomanNumeral(ReadingList &list, const SayAsItem *sayAs, bool utf8, uint32_t &kinds,
                     Read read) {
    const int code = interpretAsOf(sayAs);
    char digits[ROMAN_BUFFER];
    const size_t m = code == 5 || code == 6 ? romanDigits(list, digits) : 0;
    if (m) {
        if (const int n = read(digits, m, code == 6)) {
            attachReadingInput(list);
            return n;
        }
        clearReadings(list);
    }
    kinds = romanWordKind(list, utf8);
    return 0;
}

} // namespace numread
} // namespace tessivane
