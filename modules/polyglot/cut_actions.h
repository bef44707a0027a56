#pragma once
// The token actions of the cut scanners that read numbers, dates, times, units and titles out as
// words: the run state they share and the ring stores (cut_driver.h runs their scanners). A
// language's cut state derives from CutActionState and its actions call these with their own
// readers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "modules/polyglot/cutter.h"
#include "modules/polyglot/heap_text.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

class SayAsItem;

// The SAY_AS interpretations the cutters tell apart.
namespace sayas {
constexpr int DATE = 1;
constexpr int TIME = 2;
constexpr int TELEPHONE = 3;
constexpr int CHARACTERS = 4;
constexpr int CARDINAL = 5;
constexpr int ORDINAL = 6;
} // namespace sayas

// A match needing this many ring slots can never fit the ring.
constexpr int CUT_NEVER_FITS = 127;

// The run state every such cut scanner keeps. The cut context comes first: the fatal-error hook
// reports through its module.
struct CutActionState {
    CutScannerContext context;
    const char *end;         // the end of the window's text
    bool singular;           // the last number read was exactly one
    bool abbreviationPeriod; // a full stop ended the last unit, initials, cluster or time mark
    // The match that was refused for want of room, kept for the driver.
    const char *pending;
    int pendingLength;
};

// Whether a rule storing n tokens must wait for room in the ring.
bool cutNeedsRoom(const CutActionState *s, int n);
// Stores a word token (or, with punct set, a punctuation token) of [text, text + length).
void cutWord(CutActionState *s, const char *text, int length, uint32_t kind,
             const char *kindName = nullptr, bool punct = false);
// Stores a token that speaks word for [text, text + length), its input text.
void cutSpoken(CutActionState *s, const char *text, int length, const char *word, uint32_t kind);
// Gives the last token stored the sentence-end mark (null for none).
void cutMarkLast(CutActionState *s, const char *mark);

// The SAY_AS in force, or null, and its interpretation (0 for none).
const SayAsItem *cutSayAs(const CutActionState *s);
int cutInterpretAs(const CutActionState *s);

// The actions below return 0 when they stored their tokens, else the number of ring slots they
// need (the match is then left unconsumed).

// Stores a reading of count items over [input, input + length).
int cutStoreReading(CutActionState *s, const HeapText &reading, int count, const char *input,
                    size_t length, uint32_t kind);
// The fallback of a reading that read nothing: the text as one word.
int cutStoreWord(CutActionState *s, const char *text, int length, uint32_t kind);
// The reading when it read anything (count > 0), else the text as one word of fallbackKind.
int cutStoreReadingOrWord(CutActionState *s, const HeapText &reading, int count, const char *text,
                          int length, uint32_t kind, uint32_t fallbackKind = TOKEN_ALPHANUM);
// Stores a token speaking word for the first cut bytes at text, named kindName; *kept = cut.
int cutAbbreviation(CutActionState *s, const char *text, int cut, const char *word,
                    const char *kindName, int *kept);
// The title of titles whose abbreviation is the n bytes at text, stored over its cut bytes (its
// full stop included); -1 when none is.
template <class Title, size_t N>
int cutTitle(CutActionState *s, const Title (&titles)[N], const char *text, int n, int cut,
             int *kept) {
    for (const Title &title : titles)
        if (std::strlen(title.abbreviation) == static_cast<size_t>(n) &&
            std::strncmp(title.abbreviation, text, n) == 0)
            return cutAbbreviation(s, text, cut, title.word, "_TITLE_", kept);
    return -1;
}
// A unit abbreviation of the length bytes at text read as words: one word, or a phrase in
// "( ... ) " of several. A full stop after it is an abbreviation's. *kept: the bytes it covers.
// name: the module named when memory runs out.
int cutUnit(CutActionState *s, const char *text, int length, const char *abbreviation,
            const char *words, const char *name, int *kept);
// A number's reading of count items over the n bytes after its sign, or over the whole text
// when it has none. A "-" sign is spoken "minus", or kept as a hyphen where hyphenSign holds.
int cutSignedReading(CutActionState *s, const char *text, int length, const HeapText &reading,
                     int count, uint32_t kind, bool hyphenSign);
// The digits of the Roman numeral [text, text + length) into digits: their count, 0 for none.
size_t cutRomanDigits(const char *text, int length, std::string &digits);
// The text as one word, TOKEN_UC or TOKEN_LC by its first letter's case.
int cutCasedWord(CutActionState *s, const char *text, int length);

// The number actions below take the language's readers as a type with these members, each
// appending to reading and returning the items it appended (0 when it does not read the text):
// date, time, ordinal, integer, decimal, sequence (a number sequence) and grouped (a number with
// group separators), all of them (HeapText &reading, const char *text, size_t length).

// A date: a number sequence under a cardinal SAY_AS, else the date, else the text as one word.
template <class Readers>
int cutDate(CutActionState *s, const char *text, int length, const Readers &read) {
    HeapText reading;
    int count = 0;
    if (cutInterpretAs(s) == sayas::CARDINAL) {
        count = read.sequence(reading, text, length);
        if (count > 0)
            return cutStoreReading(s, reading, count, text, length, TOKEN_NUMBER_SEQUENCE);
    }
    count = read.date(reading, text, length);
    return cutStoreReadingOrWord(s, reading, count, text, length, TOKEN_DATE);
}

// Digits in groups: a number sequence under a telephone SAY_AS (*asSequence then holds), else
// the grouped number.
template <class Readers>
int cutGroups(CutActionState *s, const char *text, int length, const Readers &read,
              bool *asSequence) {
    HeapText reading;
    s->singular = false;
    *asSequence = false;
    if (cutInterpretAs(s) == sayas::TELEPHONE) {
        int count = read.sequence(reading, text, length);
        if (count > 0) {
            *asSequence = true;
            return cutStoreReading(s, reading, count, text, length, TOKEN_NUMBER_SEQUENCE);
        }
    }
    int count = read.grouped(reading, text, length);
    return cutStoreReadingOrWord(s, reading, count, text, length, TOKEN_REAL_NUMBER);
}

// A number sequence, read as a date or a time first where the SAY_AS asks for one.
template <class Readers>
int cutSequence(CutActionState *s, const char *text, int length, const Readers &read) {
    HeapText reading;
    int count = 0;
    if (cutInterpretAs(s) == sayas::DATE) {
        count = read.date(reading, text, length);
        if (count > 0)
            return cutStoreReading(s, reading, count, text, length, TOKEN_DATE);
    } else if (cutInterpretAs(s) == sayas::TIME) {
        count = read.time(reading, text, length);
        if (count > 0)
            return cutStoreReading(s, reading, count, text, length, TOKEN_TIME);
    }
    count = read.sequence(reading, text, length);
    return cutStoreReadingOrWord(s, reading, count, text, length, TOKEN_NUMBER_SEQUENCE);
}

// An integer with an optional "-", read as the SAY_AS's date, time or ordinal where it asks for
// one, else as an integer. singular tells a bare 1; *afterInteger: a short number not led by 0.
template <class Readers>
int cutInteger(CutActionState *s, const char *text, int length, const Readers &read,
               int *afterInteger) {
    const bool minus = text[0] == '-';
    const char *digits = text + (minus ? 1 : 0);
    const int n = length - (minus ? 1 : 0);
    HeapText reading;
    int count = 0;
    uint32_t kind = TOKEN_NUMBER;
    switch (cutInterpretAs(s)) {
    case sayas::DATE:
        count = read.date(reading, digits, n);
        kind = TOKEN_DATE;
        break;
    case sayas::TIME:
        count = read.time(reading, digits, n);
        kind = TOKEN_TIME;
        break;
    case sayas::ORDINAL:
        count = read.ordinal(reading, digits, n);
        kind = TOKEN_ORDINAL;
        break;
    default:
        break;
    }
    if (count == 0) {
        reading.reset();
        count = read.integer(reading, digits, n);
        kind = TOKEN_NUMBER;
    }
    const int r = cutSignedReading(s, text, length, reading, count, kind,
                                   cutInterpretAs(s) == sayas::TELEPHONE);
    if (r)
        return r;
    s->singular = n == 1 && digits[0] == '1';
    *afterInteger = length <= 3 && text[0] != '0';
    return 0;
}

// A decimal number with an optional "-", read as a time first under a time SAY_AS.
template <class Readers>
int cutDecimal(CutActionState *s, const char *text, int length, const Readers &read) {
    const bool minus = text[0] == '-';
    const char *digits = text + (minus ? 1 : 0);
    const int n = length - (minus ? 1 : 0);
    HeapText reading;
    int count = 0;
    uint32_t kind = TOKEN_DECIMAL;
    if (cutInterpretAs(s) == sayas::TIME) {
        count = read.time(reading, digits, n);
        kind = TOKEN_TIME;
    }
    if (count == 0) {
        reading.reset();
        count = read.decimal(reading, digits, n);
        kind = TOKEN_DECIMAL;
    }
    if (count == 0)
        return cutStoreWord(s, text, length, TOKEN_ALPHANUM);
    const int r = cutSignedReading(s, text, length, reading, count, kind, false);
    if (r)
        return r;
    s->singular = false;
    return 0;
}

// How cutRoman read its numeral.
enum CutRomanRead { CUT_ROMAN_WORD, CUT_ROMAN_CARDINAL, CUT_ROMAN_ORDINAL };

// A Roman numeral, read as a number under a cardinal or ordinal SAY_AS, else kept as a word.
template <class Readers>
int cutRoman(CutActionState *s, const char *text, int length, const Readers &read,
             CutRomanRead *how) {
    *how = CUT_ROMAN_WORD;
    const int say = cutInterpretAs(s);
    std::string out;
    const size_t digits =
        say == sayas::CARDINAL || say == sayas::ORDINAL ? cutRomanDigits(text, length, out) : 0;
    if (digits > 0) {
        HeapText reading;
        const bool ordinal = say == sayas::ORDINAL;
        int count = ordinal ? read.ordinal(reading, out.data(), digits)
                            : read.integer(reading, out.data(), digits);
        if (count > 0) {
            *how = ordinal ? CUT_ROMAN_ORDINAL : CUT_ROMAN_CARDINAL;
            return cutStoreReading(s, reading, count, text, length,
                                   ordinal ? TOKEN_ROMAN_ORDINAL : TOKEN_ROMAN);
        }
    }
    return cutCasedWord(s, text, length);
}

// The sentence-end mark for a run of n final punctuation bytes at text: "yes", else after an
// abbreviation's full stop or before a lower-case word that follows blanks (or, with
// lowerAdjacent, follows at once), a single dot gives "maybe" before a capital or an opening
// sign and none before anything else.
const char *cutSentenceMark(CutActionState *s, const char *text, int n, bool lowerAdjacent);

} // namespace tessivane
