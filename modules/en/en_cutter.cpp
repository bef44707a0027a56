#include "modules/en/en_cutter.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "en/en_cut_yy.h"
#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/en/en_cut_scanner.h"
#include "modules/en/en_reading_tokens.h"
#include "modules/en/en_readnums.h"
#include "modules/polyglot/roman.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

constexpr int ENGLISH = 44;
constexpr int SAY_DATE = 1;
constexpr int SAY_TIME = 2;
constexpr int SAY_TELEPHONE = 3;
constexpr int SAY_CHARACTERS = 4;
constexpr int SAY_CARDINAL = 5;
constexpr int SAY_ORDINAL = 6;
// A match needing this many slots can never fit the ring.
constexpr int NEVER_FITS = 127;

struct ScannerDeleter {
    void operator()(void *scanner) const { en_cut_yy_lex_destroy(scanner); }
};

struct Title {
    const char *abbreviation;
    const char *word;
};
constexpr Title TITLES[] = {
    {"Cllr", "Councillor"},  {"Dr", "Doctor"},      {"Drs", "Doctors"},   {"Ld", "Lord"},
    {"Lieut", "Lieutenant"}, {"Mr", "Mister"},      {"Mrs", "Misses"},    {"Ms", "Miz"},
    {"Mt", "Mount"},         {"Prof", "Professor"}, {"Revd", "Reverend"}, {"St", "Saint"},
};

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

bool isPhrase(int unit) {
    return unit == EN_UNIT_MS || unit == EN_UNIT_KMH || unit == EN_UNIT_CELSIUS ||
           unit == EN_UNIT_FAHRENHEIT;
}

const SayAsItem *sayAsOf(const EnCutState *s) {
    return static_cast<const SayAsItem *>(s->context.sayAs);
}
int interpretAs(const EnCutState *s) {
    const SayAsItem *sayAs = sayAsOf(s);
    return sayAs ? sayAs->interpretAs : 0;
}
const Reporter *moduleOf(const EnCutState *s) {
    return s->context.module;
}

CutterToken &nextToken(EnCutState *s) {
    CutScannerContext &c = s->context;
    CutterToken &t = c.ring[c.writeIndex];
    t.clear();
    c.writeIndex = (c.writeIndex + 1) % CUT_RING_SIZE;
    c.count++;
    return t;
}

void bracketToken(EnCutState *s, const char *bracket, const char *at) {
    CutterToken &t = nextToken(s);
    t.bracket = bracket;
    t.start = t.end = at;
}

// Stores a reading of count items over [input, input + length), or asks for the room it needs.
int storeReading(EnCutState *s, const HeapText &reading, int count, const char *input,
                 size_t length, uint32_t kind) {
    if (enCutNeedsRoom(s, count))
        return count;
    pushReadingTokens(s->context, reading.get(), input, length, kind);
    return 0;
}

// The fallback of a reading that read nothing: the text as one word.
int storeWord(EnCutState *s, const char *text, int length, uint32_t kind) {
    if (enCutNeedsRoom(s, 1))
        return 1;
    enCutWord(s, text, length, kind);
    return 0;
}

bool isLetter(const EnCutState *s, char c) {
    return uisalpha(charToUnicode(s->context.charset, static_cast<uint8_t>(c)));
}

} // namespace

bool enCutNeedsRoom(const EnCutState *s, int n) {
    return s->context.count >= NEVER_FITS - n;
}

void enCutWord(EnCutState *s, const char *text, int length, uint32_t kind, const char *kindName,
               bool punct) {
    CutterToken &t = nextToken(s);
    t.start = text;
    t.end = text + length;
    (punct ? t.punct : t.word).set(text, static_cast<size_t>(length));
    t.kind = kind;
    if (kindName)
        t.kindName = kindName;
}

void enCutSpoken(EnCutState *s, const char *text, int length, const char *word, uint32_t kind) {
    CutterToken &t = nextToken(s);
    t.start = text;
    t.end = text + length;
    t.word = word;
    t.inputText.set(text, static_cast<size_t>(length));
    t.kind = kind;
}

void enCutMarkLast(EnCutState *s, const char *mark) {
    CutScannerContext &c = s->context;
    c.ring[(c.writeIndex + CUT_RING_SIZE - 1) % CUT_RING_SIZE].eos = mark;
}

int enCutTitle(EnCutState *s, const char *text, int length, int *kept) {
    int n = 0;
    while (n < length && text[n] != '.' && text[n] != ' ' && isLetter(s, text[n]))
        n++;
    const int cut = n < length && text[n] == '.' ? n + 1 : n;
    for (const Title &title : TITLES) {
        if (std::strlen(title.abbreviation) != static_cast<size_t>(n) ||
            std::strncmp(title.abbreviation, text, n) != 0)
            continue;
        if (enCutNeedsRoom(s, 1))
            return 1;
        CutterToken &t = nextToken(s);
        t.start = text;
        t.end = text + cut;
        t.word = title.word;
        t.inputText.set(text, cut);
        t.kindName = "_TITLE_";
        *kept = cut;
        return 0;
    }
    // Only the scanner's title names reach here.
    *kept = length;
    return storeWord(s, text, length, TOKEN_IC);
}

int enCutUnit(EnCutState *s, const char *text, int length, int unit, int *kept) {
    const Unit &u = UNITS[unit];
    const int n = static_cast<int>(std::strlen(u.abbreviation));
    *kept = n < length ? n : length;
    const char *words = s->singular ? u.singular : u.plural;
    if (isPhrase(unit)) {
        HeapText reading;
        if (!appendString(reading, words))
            fail(moduleOf(s), ERR_MEMORY, "en_cutter: memory exhausted");
        int r = storeReading(s, reading, enCountItems(words), text, *kept, TOKEN_SYMBOL);
        if (r)
            return r;
    } else {
        if (enCutNeedsRoom(s, 1))
            return 1;
        CutterToken &t = nextToken(s);
        t.start = text;
        t.end = text + *kept;
        t.word = words;
        t.inputText.set(text, *kept);
        t.kindName = "_UNIT_";
    }
    if (n < length && text[n] == '.')
        s->abbreviationPeriod = true;
    return 0;
}

int enCutCurrency(EnCutState *s, const char *text, int length, int *kept) {
    static const char *const exceptions[] = {"cotillion", "modillion", "pillion", "tourbillion",
                                             "vermillion"};
    const Reporter *module = moduleOf(s);
    const auto sign = static_cast<uint8_t>(text[0]);
    *kept = length;
    const char *magnitude = nullptr;
    int magnitudeLength = 0;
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
    if (p + 3 <= amountEnd && p[0] == '.' && p[1] >= '0' && p[1] <= '9' && p[2] >= '0' &&
        p[2] <= '9' && (p + 3 == amountEnd || !(p[3] >= '0' && p[3] <= '9')))
        decimals = p + 1;
    if (sign == 0xA5 && digits[0] == '0')
        decimals = nullptr;
    const bool singular = integerLength == 1 && digits[0] == '1';
    const bool cent = decimals && decimals[0] == '0' && decimals[1] == '1';
    const char *unitWord;
    const char *smallWord;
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
        const char *d = decimals;
        int n = 2;
        if (*d == '0') {
            d++;
            n = 1;
        }
        enSpellNumber(module, reading, d, n, 0);
    };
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
            if (decimals[0] == '0')
                add("and ");
            readCents();
            add(smallWord);
        }
    }
    int r = storeReading(s, reading, enCountItems(reading.get()), text, *kept, TOKEN_REAL_NUMBER);
    if (r)
        return r;
    s->singular = s->amountSingular = singular;
    return 0;
}

int enCutDate(EnCutState *s, const char *text, int length) {
    HeapText reading;
    int count = 0;
    if (interpretAs(s) == SAY_CARDINAL) {
        count =
            enReadNumberSequence(moduleOf(s), reading, text, length, s->voiceCountry, sayAsOf(s));
        if (count > 0)
            return storeReading(s, reading, count, text, length, TOKEN_NUMBER_SEQUENCE);
    }
    count = enReadDate(moduleOf(s), reading, text, length, s->voiceCountry, s->languageCountry,
                       sayAsOf(s));
    if (count > 0)
        return storeReading(s, reading, count, text, length, TOKEN_DATE);
    return storeWord(s, text, length, TOKEN_ALPHANUM);
}

int enCutTime(EnCutState *s, const char *text, int length, int *kept) {
    const Reporter *module = moduleOf(s);
    int mark = 1;
    auto markLetter = [](char c) { return c == 'a' || c == 'p' || c == 'A' || c == 'P'; };
    while (mark < length && !markLetter(text[mark]))
        mark++;
    const bool marked = mark < length;
    *kept = length;
    if (marked && text[length - 1] == '.') {
        // The final full stop is left to the sentence-end rule, doubtful after "a.m.".
        *kept = length - 1;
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
    if (sayAsOf(s) && interpretAs(s) != SAY_TIME) {
        count =
            enReadNumberSequence(module, reading, text, timeLength, s->voiceCountry, sayAsOf(s));
        kind = TOKEN_NUMBER_SEQUENCE;
    }
    if (count == 0) {
        count = enReadTime(module, reading, text, timeLength, marked ? text[mark] : 0,
                           s->voiceCountry, sayAsOf(s));
        kind = TOKEN_TIME;
    }
    if (count == 0) {
        *kept = length;
        return storeWord(s, text, length, TOKEN_ALPHANUM);
    }
    if (!marked)
        return storeReading(s, reading, count, text, timeLength, kind);
    if (enCutNeedsRoom(s, count + 3))
        return count + 3;
    bracketToken(s, "(", text);
    pushReadingTokens(s->context, reading.get(), text, timeLength, kind);
    CutterToken &t = nextToken(s);
    t.word = text[mark] == 'a' || text[mark] == 'A' ? "A.M" : "P.M";
    t.inputText.set(text + mark, *kept - mark);
    t.kind = TOKEN_INITIALS;
    t.start = text + mark;
    t.end = text + *kept;
    bracketToken(s, ")", text + *kept);
    return 0;
}

int enCutGroups(EnCutState *s, const char *text, int length, int *real) {
    HeapText reading;
    s->singular = false;
    *real = 1;
    if (interpretAs(s) == SAY_TELEPHONE) {
        int count =
            enReadNumberSequence(moduleOf(s), reading, text, length, s->voiceCountry, sayAsOf(s));
        if (count > 0) {
            *real = 0;
            return storeReading(s, reading, count, text, length, TOKEN_NUMBER_SEQUENCE);
        }
    }
    int count = enReadGroupedNumber(moduleOf(s), reading, text, length);
    if (count > 0)
        return storeReading(s, reading, count, text, length, TOKEN_REAL_NUMBER);
    return storeWord(s, text, length, TOKEN_ALPHANUM);
}

int enCutSequence(EnCutState *s, const char *text, int length) {
    const Reporter *module = moduleOf(s);
    HeapText reading;
    int count = 0;
    if (interpretAs(s) == SAY_DATE) {
        count = enReadDate(module, reading, text, length, s->voiceCountry, s->languageCountry,
                           sayAsOf(s));
        if (count > 0)
            return storeReading(s, reading, count, text, length, TOKEN_DATE);
    } else if (interpretAs(s) == SAY_TIME) {
        count = enReadTime(module, reading, text, length, 0, s->voiceCountry, sayAsOf(s));
        if (count > 0)
            return storeReading(s, reading, count, text, length, TOKEN_TIME);
    }
    count = enReadNumberSequence(module, reading, text, length, s->voiceCountry, sayAsOf(s));
    if (count > 0)
        return storeReading(s, reading, count, text, length, TOKEN_NUMBER_SEQUENCE);
    return storeWord(s, text, length, TOKEN_ALPHANUM);
}

int enCutOrdinal(EnCutState *s, const char *text, int length) {
    HeapText reading;
    int count = enReadOrdinal(moduleOf(s), reading, text, length - 2);
    if (count > 0)
        return storeReading(s, reading, count, text, length, TOKEN_ORDINAL);
    return storeWord(s, text, length, TOKEN_ALPHANUM);
}

int enCutDecade(EnCutState *s, const char *text, int length) {
    int digits = 0;
    while (digits < length && text[digits] >= '0' && text[digits] <= '9')
        digits++;
    HeapText reading;
    int count = enReadPlural(moduleOf(s), reading, text, digits);
    if (count > 0)
        return storeReading(s, reading, count, text, length, TOKEN_ALPHANUM);
    return storeWord(s, text, length, TOKEN_ALPHANUM);
}

int enCutInteger(EnCutState *s, const char *text, int length, int *afterInt) {
    const Reporter *module = moduleOf(s);
    const bool minus = text[0] == '-';
    const char *digits = text + (minus ? 1 : 0);
    const int n = length - (minus ? 1 : 0);
    HeapText reading;
    int count = 0;
    uint32_t kind = TOKEN_NUMBER;
    switch (interpretAs(s)) {
    case SAY_DATE:
        count =
            enReadDate(module, reading, digits, n, s->voiceCountry, s->languageCountry, sayAsOf(s));
        kind = TOKEN_DATE;
        break;
    case SAY_TIME:
        count = enReadTime(module, reading, digits, n, 0, s->voiceCountry, sayAsOf(s));
        kind = TOKEN_TIME;
        break;
    case SAY_ORDINAL:
        count = enReadOrdinal(module, reading, digits, n);
        kind = TOKEN_ORDINAL;
        break;
    default:
        break;
    }
    if (count == 0) {
        reading.reset();
        count = enReadInteger(module, reading, digits, n, s->voiceCountry, sayAsOf(s));
        kind = TOKEN_NUMBER;
    }
    const int needed = count + (minus ? 1 : 0);
    if (enCutNeedsRoom(s, needed))
        return needed;
    if (minus) {
        // The sign covers itself only, so that the spans of the number's words follow it.
        CutterToken &t = nextToken(s);
        t.start = text;
        t.end = text + 1;
        if (interpretAs(s) == SAY_TELEPHONE) {
            t.punct = "-";
            t.inputText = "-";
            t.kind = TOKEN_HYPHEN;
        } else {
            t.word = "minus";
            t.inputText = "-";
            t.kind = TOKEN_SYMBOL;
        }
    }
    pushReadingTokens(s->context, reading.get(), digits, n, kind);
    s->singular = s->amountSingular = n == 1 && digits[0] == '1';
    *afterInt = length <= 3 && text[0] != '0';
    return 0;
}

int enCutDecimal(EnCutState *s, const char *text, int length) {
    const Reporter *module = moduleOf(s);
    const bool minus = text[0] == '-';
    const char *digits = text + (minus ? 1 : 0);
    const int n = length - (minus ? 1 : 0);
    HeapText reading;
    int count = 0;
    uint32_t kind = TOKEN_DECIMAL;
    if (interpretAs(s) == SAY_TIME) {
        count = enReadTime(module, reading, digits, n, 0, s->voiceCountry, sayAsOf(s));
        kind = TOKEN_TIME;
    }
    if (count == 0) {
        reading.reset();
        count = enReadDecimal(module, reading, digits, n);
        kind = TOKEN_DECIMAL;
    }
    const int needed = count + (minus ? 1 : 0);
    if (count == 0)
        return storeWord(s, text, length, TOKEN_ALPHANUM);
    if (enCutNeedsRoom(s, needed))
        return needed;
    if (minus) {
        CutterToken &t = nextToken(s);
        t.start = text;
        t.end = text + 1;
        t.word = "minus";
        t.inputText = "-";
        t.kind = TOKEN_SYMBOL;
    }
    pushReadingTokens(s->context, reading.get(), digits, n, kind);
    s->singular = false;
    return 0;
}

int enCutRoman(EnCutState *s, const char *text, int length, int *ordinalRead) {
    *ordinalRead = 0;
    const int say = interpretAs(s);
    if (say == SAY_CARDINAL || say == SAY_ORDINAL) {
        std::string numeral(text, length);
        std::string out(numeral.size() * 4 + 8, '\0');
        if (readRoman(numeral.c_str(), out.data()) > 0) {
            size_t digits = 0;
            while (out[digits] >= '0' && out[digits] <= '9')
                digits++;
            HeapText reading;
            int count = say == SAY_ORDINAL ? enReadOrdinal(moduleOf(s), reading, out.data(), digits)
                                           : enReadInteger(moduleOf(s), reading, out.data(), digits,
                                                           s->voiceCountry, sayAsOf(s));
            if (count > 0) {
                *ordinalRead = say == SAY_ORDINAL;
                return storeReading(s, reading, count, text, length,
                                    say == SAY_ORDINAL ? TOKEN_ROMAN_ORDINAL : TOKEN_ROMAN);
            }
        }
    }
    const bool upper = uisupper(charToUnicode(s->context.charset, static_cast<uint8_t>(*text)));
    return storeWord(s, text, length, upper ? TOKEN_UC : TOKEN_LC);
}

int enCutAlphanumeric(EnCutState *s, const char *text, int length) {
    HeapText reading;
    int count = enReadAlphanumeric(moduleOf(s), reading, text, length);
    if (count > 0)
        return storeReading(s, reading, count, text, length, TOKEN_ALPHANUM);
    return storeWord(s, text, length, TOKEN_ALPHANUM);
}

const char *enSentenceMark(EnCutState *s, const char *text, int n) {
    const Charset *charset = s->context.charset;
    const char *p = text + n;
    uint32_t c = p < s->end ? charToUnicode(charset, static_cast<uint8_t>(*p)) : 0;
    if (c != '\n' && c != 0 && uisspace(c)) {
        while (p < s->end && *p != '\n' &&
               uisspace(charToUnicode(charset, static_cast<uint8_t>(*p))))
            p++;
        c = p < s->end ? charToUnicode(charset, static_cast<uint8_t>(*p)) : 0;
    }
    const char *mark = "yes";
    if (s->abbreviationPeriod || uislower(c)) {
        if (n == 1 && c != '\n')
            mark = uisupper(c) || c == '(' || c == '[' || c == '{' || c == '`' ? "maybe" : nullptr;
    }
    s->abbreviationPeriod = false;
    s->singular = s->amountSingular;
    return mark;
}

EnCutterModule::EnCutterModule(const Reporter *owner)
    : CutterModule(owner, LanguageCode(ENGLISH), TESSIVANE_CP1252,
                   &charsetTable[TESSIVANE_CP1252 - 1]) {}

int EnCutterModule::cutText() {
    EnCutState state{cutContext(),
                     voiceCountry(),
                     languageCountry(),
                     window() + windowFill(),
                     0,
                     false,
                     false,
                     false,
                     nullptr,
                     0};
    if (interpretAs(&state) == SAY_CHARACTERS)
        state.spell = static_cast<int>(windowFill());

    void *raw = nullptr;
    if (en_cut_yy_lex_init_extra(&state, &raw) != 0)
        fail(this, ERR_MEMORY, "en_cutter: cannot create the scanner");
    std::unique_ptr<void, ScannerDeleter> scanner(raw);
    YY_BUFFER_STATE buffer = en_cut_yy__scan_buffer(window(), windowFill() + 2, raw);
    if (!buffer)
        fail(this, ERR_MEMORY, "en_cutter: cannot set up the scanner buffer");
    const int result = en_cut_yy_lex(raw);
    const char *stoppedAt = result ? en_cut_yy_get_text(raw) : nullptr;
    if (result >= NEVER_FITS && state.pending) {
        reportWarning("%s (%d): warning - input too complex", "en_cutter_flex", 931);
        CutterToken &t = nextToken(&state);
        t.start = state.pending;
        t.end = state.pending + state.pendingLength;
        t.word.set(state.pending, static_cast<size_t>(state.pendingLength));
        t.inputText.set(state.pending, static_cast<size_t>(state.pendingLength));
        t.kind = TOKEN_TOO_COMPLEX;
        stoppedAt = t.end;
    }
    en_cut_yy__delete_buffer(buffer, raw);
    scanner.reset();
    return finishCut(state.context, stoppedAt);
}

ProcessingModule *EnCutterModule::create(const Reporter *owner) {
    return new (std::nothrow) EnCutterModule(owner);
}

ProcessingModule *createEnCutterModule(const Reporter *owner) {
    return EnCutterModule::create(owner);
}

} // namespace tessivane
