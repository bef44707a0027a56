/*
 * Turns matched pieces of English text into tokens whose reading is spelled out in words. cutText
 * sets up the state of one run and starts the scanner; the enCut actions pick the English wording
 * and leave number reading to the enRead functions and token storing to the shared cut helpers,
 * several of them through the Readers adapter. A nonzero return asks for ring slots and leaves the
 * match unconsumed, which is why enCutCurrency and enCutInteger write the singular flags only
 * after their tokens are stored. Those flags choose between the singular and plural name of a
 * unit.
 */
#include "modules/en/en_cutter.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "kernel/text/unicode.h"
#include "modules/en/en_cut_scanner.h"
#include "modules/en/en_readnums.h"
#include "modules/polyglot/cut_driver.h"
#include "modules/polyglot/reading_tokens.h"
#include "modules/polyglot/token_kinds.h"

TESSIVANE_SCANNER(en_cut_yy, tessivane::EnCutState *)

namespace tessivane {

namespace {

using language_code::ENGLISH;
constexpr int TOO_COMPLEX_LINE = 931;

// The abbreviation is held without its full stop, because enCutTitle passes the count of letters
// before it as the length to look up.
struct Title {
    const char *abbreviation;
    const char *word;
};
constexpr Title TITLES[] = {
    {"Cllr", "Councillor"},  {"Dr", "Doctor"},      {"Drs", "Doctors"},   {"Ld", "Lord"},
    {"Lieut", "Lieutenant"}, {"Mr", "Mister"},      {"Mrs", "Misses"},    {"Ms", "Miz"},
    {"Mt", "Mount"},         {"Prof", "Professor"}, {"Revd", "Reverend"}, {"St", "Saint"},
};

// Rows are found by position, so a new EnUnit enumerator needs its row at the same index. A row
// forgotten at the end would still compile, leaving null strings, since the array takes its size
// from EN_UNITS.
struct Unit {
    const char *abbreviation;
    const char *singular;
    const char *plural; // the phrase's plural reading for the unit phrases
};
// In EnUnit order; a phrase's words are its reading.
constexpr Unit UNITS[EN_UNITS] = {
    {"cd", "candela", "candela"},
    {"mol", "mole", "moles"},
    {"m", "metre", "metres"},
    {"cm", "centimetre", "centimetres"},
    {"mm", "millimetre", "millimetres"},
    {"km", "kilometre", "kilometres"},
    {"kg", "kilogram", "kilograms"},
    {"mg", "milligram", "milligrams"},
    {"g", "gram", "grams"},
    {"t", "tonne", "tonnes"},
    {"s", "second", "seconds"},
    {"min", "minute", "minutes"},
    {"h", "hour", "hours"},
    {"ha", "hectare", "hectares"},
    {"l", "litre", "litres"},
    {"ml", "millilitre", "millilitres"},
    {"kl", "kilolitre", "kilolitres"},
    {"kn", "knot", "knots"},
    {"N", "newton", "newtons"},
    {"J", "joule", "joules"},
    {"W", "watt", "watts"},
    {"K", "kelvin", "kelvins"},
    {"A", "ampere", "amperes"},
    {"V", "volt", "volts"},
    {"m/s", "( metre per second ) ", "( metres per second ) "},
    {"km/h", "( kilometre per hour ) ", "( kilometres per hour ) "},
    {"kN", "kilonewton", "kilonewtons"},
    {"kJ", "kilojoule", "kilojoules"},
    {"kW", "kilowatt", "kilowatts"},
    {"Pa", "pascal", "pascals"},
    {"kPa", "kilopascal", "kilopascals"},
    {"MPa", "megapascal", "megapascals"},
    {"mA", "milliampere", "milliamperes"},
    {"mV", "millivolt", "millivolts"},
    {"kV", "kilovolt", "kilovolts"},
    {"Hz", "hertz", "hertz"},
    {"kHz", "kilohertz", "kilohertz"},
    {"MHz", "megahertz", "megahertz"},
    {"GHz", "gigahertz", "gigahertz"},
    {"\xB0"
     "C",
     "( degree centigrade ) ", "( degrees centigrade ) "},
    {"\xB0"
     "F",
     "( degree fahrenheit ) ", "( degrees fahrenheit ) "},
};

// Stores a bracket that covers no input, start and end being the same place. Ring room is not
// tested here, so the caller must have made sure of it.
void bracketToken(EnCutState *s, const char *bracket, const char *at) {
    CutterToken &t = cutNextToken(s->context);
    t.bracket = bracket;
    t.start = t.end = at;
}

// The English readers of the shared number actions.
struct Readers {
    EnCutState *s;
    const Reporter *module() const { return s->context.module; }
    int date(HeapText &r, const char *text, size_t n) const {
        return enReadDate(module(), r, text, n, s->voiceCountry, s->languageCountry, cutSayAs(s));
    }
    int time(HeapText &r, const char *text, size_t n) const {
        // The 0 stands where enCutTime passes the first letter of an a.m. or p.m. mark, so a time
        // read through this adapter has none.
        return enReadTime(module(), r, text, n, 0, s->voiceCountry, cutSayAs(s));
    }
    int ordinal(HeapText &r, const char *text, size_t n) const {
        return enReadOrdinal(module(), r, text, n);
    }
    int integer(HeapText &r, const char *text, size_t n) const {
        return enReadInteger(module(), r, text, n, s->voiceCountry, cutSayAs(s));
    }
    int decimal(HeapText &r, const char *text, size_t n) const {
        return enReadDecimal(module(), r, text, n);
    }
    int sequence(HeapText &r, const char *text, size_t n) const {
        return enReadNumberSequence(module(), r, text, n, s->voiceCountry, cutSayAs(s));
    }
    int grouped(HeapText &r, const char *text, size_t n) const {
        return enReadGroupedNumber(module(), r, text, n);
    }
};

// The cast keeps bytes from 0x80 up from turning negative, where char is signed, before they go
// through the character set.
bool isLetter(const EnCutState *s, char c) {
    return uisalpha(charToUnicode(s->context.charset, static_cast<uint8_t>(c)));
}

} // namespace

// Counts the letters up to a full stop or blank and looks them up in TITLES. "Dr." gives n = 2 for
// the lookup but cut = 3, so the full stop goes with the title; "Dr " gives 2 for both.
int enCutTitle(EnCutState *s, const char *text, int length, int *kept) {
    int n = 0;
    while (n < length && text[n] != '.' && text[n] != ' ' && isLetter(s, text[n]))
        n++;
    const int cut = n < length && text[n] == '.' ? n + 1 : n;
    const int r = cutTitle(s, TITLES, text, n, cut, kept);
    if (r >= 0)
        return r;
    // Only the scanner's title names reach here.
    *kept = length;
    return cutStoreWord(s, text, length, TOKEN_IC);
}

int enCutUnit(EnCutState *s, const char *text, int length, int unit, int *kept) {
    const Unit &u = UNITS[unit];
    // The form follows s->singular, so km reads "kilometre" when it is set and "kilometres" when
    // not; the flag must still be that of the number before the unit.
    return cutUnit(s, text, length, u.abbreviation, s->singular ? u.singular : u.plural,
                   "en_cutter", kept);
}

// Splits the match into sign, digits, two decimals and a magnitude word, then builds the reading
// in spoken order: number, magnitude, unit, small unit. "$3 million " becomes "three million
// dollars", its last blank left unconsumed.
int enCutCurrency(EnCutState *s, const char *text, int length, int *kept) {
    static const char *const exceptions[] = {"cotillion", "modillion", "pillion", "tourbillion",
                                             "vermillion"};
    const Reporter *module = s->context.module;
    const auto sign = static_cast<uint8_t>(text[0]);
    *kept = length;
    const char *magnitude = nullptr;
    int magnitudeLength = 0;
    // The letter i tells an amount followed by a word from a bare one. Walking back from the final
    // blank finds the word, then the blanks before it: in "$3 million " end is 10, wordStart 3 and
    // blanks 2.
    if (std::memchr(text + 1, 'i', length - 1)) {
        int end = length - 1; // the blank after the word is given back
        int wordStart = end;
        while (wordStart > 1 && isLetter(s, text[wordStart - 1]))
            wordStart--;
        int blanks = wordStart;
        while (blanks > 1 && (text[blanks - 1] == ' ' || text[blanks - 1] == '\t' ||
                              static_cast<uint8_t>(text[blanks - 1]) == 0xA0))
            blanks--;
        *kept = end;
        magnitude = text + wordStart;
        magnitudeLength = end - wordStart;
        // These nouns are no magnitudes, so the match is cut back to before the blanks: of "$3
        // pillion " only "$3" is kept and the word is left for the next match. Only the
        // exception's own length is compared, so "pillions" is caught too.
        for (const char *e : exceptions)
            if (static_cast<size_t>(magnitudeLength) >= std::strlen(e) &&
                strncasecmp(magnitude, e, std::strlen(e)) == 0) {
                magnitude = nullptr;
                *kept = blanks;
                break;
            }
    }
    const char *digits = text + 1;
    const char *amountEnd = text + *kept;
    const char *p = digits;
    while (p < amountEnd && *p >= '0' && *p <= '9')
        p++;
    const int integerLength = static_cast<int>(p - digits);
    const char *decimals = nullptr;
    // Decimals count only as exactly two digits: "3.50" has them, "3.505" does not. The byte after
    // them is looked at only while it lies inside the amount.
    if (p + 3 <= amountEnd && p[0] == '.' && p[1] >= '0' && p[1] <= '9' && p[2] >= '0' &&
        p[2] <= '9' && (p + 3 == amountEnd || !(p[3] >= '0' && p[3] <= '9')))
        decimals = p + 1;
    // Without decimals a yen amount that starts with 0 takes the whole-number branch below instead
    // of the one that speaks the small unit alone.
    if (sign == 0xA5 && digits[0] == '0')
        decimals = nullptr;
    // The decimals play no part in this: "$1.50" takes "dollar", "$11" takes "dollars".
    const bool singular = integerLength == 1 && digits[0] == '1';
    const bool cent = decimals && decimals[0] == '0' && decimals[1] == '1';
    const char *unitWord;
    const char *smallWord;
    // These are cp1252 bytes: 0xA3 is the pound sign, 0xA5 the yen sign and 0x80 the euro sign.
    // Any other sign byte is read as dollars.
    switch (sign) {
    case 0xA3:
        unitWord = singular ? "pound " : "pounds ";
        smallWord = "pence ";
        break;
    case 0xA5:
        unitWord = "yen ";
        smallWord = "yen ";
        break;
    case 0x80:
        unitWord = singular ? "euro " : "euros ";
        smallWord = cent ? "cent " : "cents ";
        break;
    default:
        unitWord = singular ? "dollar " : "dollars ";
        smallWord = cent ? "cent " : "cents ";
        break;
    }
    HeapText reading;
    appendString(reading, "");
    auto add = [&](const char *words) {
        if (!appendString(reading, words))
            fail(module, ERR_MEMORY, "en_cutter: memory exhausted");
    };
    auto readCents = [&]() {
        // A leading zero is skipped, so "05" is spelled from "5" alone while "50" is spelled from
        // both digits.
        const char *d = decimals;
        int n = 2;
        if (*d == '0') {
            d++;
            n = 1;
        }
        enSpellNumber(module, reading, d, n, 0);
    };
    // With no whole units only the small unit is spoken: "$0.50" and "$.50" both read "fifty
    // cents".
    if (decimals && (integerLength == 0 || digits[0] == '0')) {
        readCents();
        add(smallWord);
    } else {
        enReadGroupedNumber(module, reading, digits, integerLength);
        if (magnitude) {
            add(std::string(magnitude, magnitudeLength).c_str());
            add(" ");
        }
        add(unitWord);
        if (decimals) {
            // The "and" joins amounts below ten: "$3.05" reads "three dollars and five cents",
            // "$3.50" reads "three dollars fifty cents".
            if (decimals[0] == '0')
                add("and ");
            readCents();
            add(smallWord);
        }
    }
    int r =
        cutStoreReading(s, reading, enCountItems(reading.get()), text, *kept, TOKEN_REAL_NUMBER);
    if (r)
        return r;
    // Set only once the tokens are stored, as a nonzero return means the match has not been
    // consumed. amountSingular is the copy that enSentenceMark restores from.
    s->singular = s->amountSingular = singular;
    return 0;
}

int enCutDate(EnCutState *s, const char *text, int length) {
    return cutDate(s, text, length, Readers{s});
}

// Splits the match at the first a or p into a time and its mark. "5 p.m." gives mark = 2,
// timeLength = 1 and *kept = 5, and is stored as a bracketed group: the words of the time, then
// "P.M" as initials.
int enCutTime(EnCutState *s, const char *text, int length, int *kept) {
    const Reporter *module = s->context.module;
    int mark = 1;
    auto markLetter = [](char c) { return c == 'a' || c == 'p' || c == 'A' || c == 'P'; };
    while (mark < length && !markLetter(text[mark]))
        mark++;
    const bool marked = mark < length;
    *kept = length;
    if (marked && text[length - 1] == '.') {
        // The final full stop is left to the sentence-end rule, doubtful after "a.m.".
        *kept = length - 1;
        // In "5 p.m." the last full stop may belong to the abbreviation or end the sentence; in "5
        // pm." the letter after p is no full stop, so the flag stays as it was.
        if (text[mark + 1] == '.')
            s->abbreviationPeriod = true;
    }
    int timeLength = mark;
    while (timeLength > 0 && (text[timeLength - 1] == ' ' || text[timeLength - 1] == '\t' ||
                              static_cast<uint8_t>(text[timeLength - 1]) == 0xA0))
        timeLength--;
    HeapText reading;
    int count = 0;
    uint32_t kind = TOKEN_TIME;
    // A say-as other than time is tried as a number sequence first; when that yields no items, the
    // text is still read as a time.
    if (cutSayAs(s) && cutInterpretAs(s) != sayas::TIME) {
        count =
            enReadNumberSequence(module, reading, text, timeLength, s->voiceCountry, cutSayAs(s));
        kind = TOKEN_NUMBER_SEQUENCE;
    }
    if (count == 0) {
        count = enReadTime(module, reading, text, timeLength, marked ? text[mark] : 0,
                           s->voiceCountry, cutSayAs(s));
        kind = TOKEN_TIME;
    }
    if (count == 0) {
        *kept = length;
        // Neither reader took the text, so the whole match, with any full stop held back above,
        // becomes one plain word.
        return cutStoreWord(s, text, length, TOKEN_ALPHANUM);
    }
    if (!marked)
        return cutStoreReading(s, reading, count, text, timeLength, kind);
    // Room for the reading, both brackets and the mark is checked before the first token goes in,
    // so a refusal leaves no half-stored group.
    if (cutNeedsRoom(s, count + 3))
        return count + 3;
    bracketToken(s, "(", text);
    pushReadingTokens(s->context, reading.get(), text, timeLength, kind);
    CutterToken &t = cutNextToken(s->context);
    t.word = text[mark] == 'a' || text[mark] == 'A' ? "A.M" : "P.M";
    t.inputText.set(text + mark, *kept - mark);
    t.kind = TOKEN_INITIALS;
    t.start = text + mark;
    t.end = text + *kept;
    bracketToken(s, ")", text + *kept);
    return 0;
}

int enCutGroups(EnCutState *s, const char *text, int length, int *real) {
    bool asSequence = false;
    // asSequence starts false, so the result counts as a real number unless cutGroups reports a
    // sequence.
    const int r = cutGroups(s, text, length, Readers{s}, &asSequence);
    *real = !asSequence;
    return r;
}

int enCutSequence(EnCutState *s, const char *text, int length) {
    return cutSequence(s, text, length, Readers{s});
}

int enCutOrdinal(EnCutState *s, const char *text, int length) {
    HeapText reading;
    // The last two bytes are the ordinal ending: "21st" is read from "21", though the token covers
    // all four bytes.
    int count = enReadOrdinal(s->context.module, reading, text, length - 2);
    return cutStoreReadingOrWord(s, reading, count, text, length, TOKEN_ORDINAL);
}

// Reads only the leading digits, as a plural: "1980s" passes "1980" to enReadPlural, and what
// follows the digits is covered by the token without being read.
int enCutDecade(EnCutState *s, const char *text, int length) {
    int digits = 0;
    while (digits < length && text[digits] >= '0' && text[digits] <= '9')
        digits++;
    HeapText reading;
    int count = enReadPlural(s->context.module, reading, text, digits);
    return cutStoreReadingOrWord(s, reading, count, text, length, TOKEN_ALPHANUM);
}

int enCutInteger(EnCutState *s, const char *text, int length, int *afterInt) {
    const int r = cutInteger(s, text, length, Readers{s}, afterInt);
    // Copied only on success, so a match that still waits for ring room leaves the earlier
    // amount's flag in place.
    if (r == 0)
        s->amountSingular = s->singular;
    return r;
}

int enCutDecimal(EnCutState *s, const char *text, int length) {
    return cutDecimal(s, text, length, Readers{s});
}

int enCutRoman(EnCutState *s, const char *text, int length, int *ordinalRead) {
    CutRomanRead how = CUT_ROMAN_WORD;
    const int r = cutRoman(s, text, length, Readers{s}, &how);
    *ordinalRead = how == CUT_ROMAN_ORDINAL;
    return r;
}

int enCutAlphanumeric(EnCutState *s, const char *text, int length) {
    HeapText reading;
    int count = enReadAlphanumeric(s->context.module, reading, text, length);
    return cutStoreReadingOrWord(s, reading, count, text, length, TOKEN_ALPHANUM);
}

const char *enSentenceMark(EnCutState *s, const char *text, int n) {
    const char *mark = cutSentenceMark(s, text, n, true);
    // Puts back the flag of the last amount or integer, so a value that s->singular took on since
    // then does not last past the mark.
    s->singular = s->amountSingular;
    return mark;
}

// The table index is the character set number less one, as the numbering of the sets starts at 1.
EnCutterModule::EnCutterModule(const Reporter *owner)
    : CutterModule(owner, LanguageCode(ENGLISH), TESSIVANE_CP1252,
                   &charsetTable[TESSIVANE_CP1252 - 1]) {}

int EnCutterModule::cutText() {
    EnCutState state{{cutContext(), window() + windowFill(), false, false, nullptr, 0},
                     voiceCountry(),
                     languageCountry(),
                     0,
                     false};
    // For a say-as of characters the whole window is marked for spelling before the scanner
    // starts.
    if (cutInterpretAs(&state) == sayas::CHARACTERS)
        state.spell = static_cast<int>(windowFill());
    // The size takes in two bytes past the fill, the room a flex buffer scanned in place needs for
    // its two closing NUL bytes.
    const char *stoppedAt = runNumberCutScanner<en_cut_yy_traits>(
        &state, window(), windowFill() + 2, this, "en_cutter", "en_cutter_flex", TOO_COMPLEX_LINE);
    return finishCut(state.context, stoppedAt);
}

// Returns null instead of throwing when the allocation fails.
ProcessingModule *EnCutterModule::create(const Reporter *owner) {
    return new (std::nothrow) EnCutterModule(owner);
}

ProcessingModule *createEnCutterModule(const Reporter *owner) {
    return EnCutterModule::create(owner);
}

} // namespace tessivane
