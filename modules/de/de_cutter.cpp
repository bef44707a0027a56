#include "modules/de/de_cutter.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "de/de_cut_yy.h"
#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/de/de_cut_scanner.h"
#include "modules/de/de_readnums.h"
#include "modules/de/de_tables.h"
#include "modules/en/en_reading_tokens.h"
#include "modules/en/en_readnums.h"
#include "modules/polyglot/roman.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

constexpr int GERMAN = 49;
constexpr int SAY_DATE = 1;
constexpr int SAY_TIME = 2;
constexpr int SAY_TELEPHONE = 3;
constexpr int SAY_CHARACTERS = 4;
constexpr int SAY_CARDINAL = 5;
constexpr int SAY_ORDINAL = 6;
// A match needing this many slots can never fit the ring.
constexpr int NEVER_FITS = 127;
constexpr int TOO_COMPLEX_LINE = 926;

struct ScannerDeleter {
    void operator()(void *scanner) const { de_cut_yy_lex_destroy(scanner); }
};

const SayAsItem *sayAsOf(const DeCutState *s) {
    return static_cast<const SayAsItem *>(s->context.sayAs);
}
int interpretAs(const DeCutState *s) {
    const SayAsItem *sayAs = sayAsOf(s);
    return sayAs ? sayAs->interpretAs : 0;
}
const Reporter *moduleOf(const DeCutState *s) {
    return s->context.module;
}

CutterToken &nextToken(DeCutState *s) {
    CutScannerContext &c = s->context;
    CutterToken &t = c.ring[c.writeIndex];
    t.clear();
    c.writeIndex = (c.writeIndex + 1) % CUT_RING_SIZE;
    c.count++;
    return t;
}

// Stores a reading of count items over [input, input + length), or asks for the room it needs.
int storeReading(DeCutState *s, const HeapText &reading, int count, const char *input,
                 size_t length, uint32_t kind) {
    if (deCutNeedsRoom(s, count))
        return count;
    pushReadingTokens(s->context, reading.get(), input, length, kind);
    return 0;
}

// The fallback of a reading that read nothing: the text as one word.
int storeWord(DeCutState *s, const char *text, int length, uint32_t kind) {
    if (deCutNeedsRoom(s, 1))
        return 1;
    deCutWord(s, text, length, kind);
    return 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool deCutNeedsRoom(const DeCutState *s, int n) {
    return s->context.count >= NEVER_FITS - n;
}

void deCutWord(DeCutState *s, const char *text, int length, uint32_t kind, const char *kindName,
               bool punct) {
    CutterToken &t = nextToken(s);
    t.start = text;
    t.end = text + length;
    (punct ? t.punct : t.word).set(text, static_cast<size_t>(length));
    t.kind = kind;
    if (kindName)
        t.kindName = kindName;
}

void deCutSpoken(DeCutState *s, const char *text, int length, const char *word, uint32_t kind) {
    CutterToken &t = nextToken(s);
    t.start = text;
    t.end = text + length;
    t.word = word;
    t.inputText.set(text, static_cast<size_t>(length));
    t.kind = kind;
}

void deCutDash(DeCutState *s, const char *text) {
    CutterToken &t = nextToken(s);
    t.start = text;
    t.end = text + 1;
    t.punct = "-";
}

void deCutMarkLast(DeCutState *s, const char *mark) {
    CutScannerContext &c = s->context;
    if (mark)
        c.ring[(c.writeIndex + CUT_RING_SIZE - 1) % CUT_RING_SIZE].eos = mark;
}

const char *previousTokenText(const CutScannerContext &context) {
    for (int i = context.writeIndex - 1; i >= 0; i--) {
        const CutterToken &t = context.ring[i];
        if (!t.word.isNull())
            return t.word.get();
        if (!t.punct.isNull())
            return t.punct.get();
    }
    return nullptr;
}

int deCutUrlNumber(DeCutState *s, const char *text, int length) {
    HeapText reading;
    int count = deReadInteger(moduleOf(s), reading, text, length, sayAsOf(s));
    if (count > 0)
        return storeReading(s, reading, count, text, length, TOKEN_NUMBER);
    return storeWord(s, text, length, TOKEN_NUMBER);
}

int deCutTitle(DeCutState *s, const char *text, int length, int *kept) {
    int n = 0;
    while (n < length && text[n] != '.' && text[n] != ' ' && text[n] != '\t' &&
           static_cast<uint8_t>(text[n]) != 0xA0)
        n++;
    const int cut = n < length && text[n] == '.' ? n + 1 : n;
    for (const DeTitle &title : deTitles) {
        if (std::strlen(title.abbreviation) != static_cast<size_t>(n) ||
            std::strncmp(title.abbreviation, text, n) != 0)
            continue;
        if (deCutNeedsRoom(s, 1))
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
    *kept = n;
    return storeWord(s, text, n, TOKEN_IC);
}

int deCutUnit(DeCutState *s, const char *text, int length, int rule, int *kept) {
    const DeUnit &u = deUnits[rule - DE_FIRST_UNIT_RULE];
    const int n = static_cast<int>(std::strlen(u.abbreviation));
    *kept = n < length ? n : length;
    const char *words = s->singular ? u.singular : u.plural;
    if (words[0] == '(') {
        HeapText reading;
        if (!appendString(reading, words))
            fail(moduleOf(s), ERR_MEMORY, "de_cutter: memory exhausted");
        int r = storeReading(s, reading, enCountItems(words), text, *kept, TOKEN_SYMBOL);
        if (r)
            return r;
    } else {
        if (deCutNeedsRoom(s, 1))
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

int deCutCurrency(DeCutState *s, const char *text, int length) {
    const Reporter *module = moduleOf(s);
    const auto sign = static_cast<uint8_t>(text[length - 1]);
    const int amountLength = length - 1;
    const char *comma = static_cast<const char *>(std::memchr(text, ',', amountLength));
    if (sign == 0xA5 && text[0] == '0')
        comma = nullptr;
    const bool smallSingular =
        comma && comma + 2 < text + amountLength && comma[1] == '0' && comma[2] == '1';
    const char *mainWord = "";
    const char *smallWord = "";
    switch (sign) {
    case 0x80:
        mainWord = "euro ";
        smallWord = smallSingular ? "cent " : "cents ";
        break;
    case 0xA3:
        mainWord = "pfund ";
        smallWord = smallSingular ? "penny " : "pennys ";
        break;
    case 0xA5:
        mainWord = "yen ";
        smallWord = "yen ";
        break;
    case '$':
        mainWord = "dollar ";
        smallWord = smallSingular ? "cent " : "cents ";
        break;
    default:
        break;
    }
    HeapText reading;
    auto add = [&](const char *words) {
        if (!appendString(reading, words))
            fail(module, ERR_MEMORY, "de_cutter: memory exhausted");
    };
    add("");
    bool mainRead = false;
    if (!(text[0] == ',' || (text[0] == '0' && comma))) {
        const size_t n = comma ? static_cast<size_t>(comma - text) : amountLength;
        deReadGroupedNumber(module, reading, text, n);
        add(mainWord);
        mainRead = true;
    }
    if (comma) {
        const char *digits = comma + 1;
        size_t n = text + amountLength - digits;
        if (n > 0 && digits[0] == '0') {
            digits++;
            n--;
            if (mainRead)
                add("und ");
        }
        if (n > 0)
            deReadGroupedNumber(module, reading, digits, n);
        add(smallWord);
    }
    return storeReading(s, reading, enCountItems(reading.get()), text, length, TOKEN_REAL_NUMBER);
}

int deCutDate(DeCutState *s, const char *text, int length) {
    HeapText reading;
    int count = 0;
    if (interpretAs(s) == SAY_CARDINAL) {
        count = deReadNumberSequence(moduleOf(s), reading, text, length, sayAsOf(s));
        if (count > 0)
            return storeReading(s, reading, count, text, length, TOKEN_NUMBER_SEQUENCE);
    }
    count =
        deReadDate(moduleOf(s), reading, text, length, sayAsOf(s), previousTokenText(s->context));
    if (count > 0)
        return storeReading(s, reading, count, text, length, TOKEN_DATE);
    return storeWord(s, text, length, TOKEN_ALPHANUM);
}

int deCutTime(DeCutState *s, const char *text, int length) {
    HeapText reading;
    int count = 0;
    uint32_t kind = TOKEN_TIME;
    if (sayAsOf(s) && interpretAs(s) != SAY_TIME) {
        count = deReadNumberSequence(moduleOf(s), reading, text, length, sayAsOf(s));
        kind = TOKEN_NUMBER_SEQUENCE;
    }
    if (count == 0) {
        // A time read by hours: "12h30", "12 h" and "12:30" all give their hour and minutes.
        std::string clock;
        for (int i = 0; i < length; i++)
            clock += text[i] == 'h' ? ':' : text[i];
        count = deReadTime(moduleOf(s), reading, clock.data(), clock.size(), sayAsOf(s));
        kind = TOKEN_TIME;
    }
    if (count == 0)
        return storeWord(s, text, length, TOKEN_ALPHANUM);
    return storeReading(s, reading, count, text, length, kind);
}

int deCutGroups(DeCutState *s, const char *text, int length, int *sequence) {
    HeapText reading;
    s->singular = false;
    *sequence = 0;
    if (interpretAs(s) == SAY_TELEPHONE) {
        int count = deReadNumberSequence(moduleOf(s), reading, text, length, sayAsOf(s));
        if (count > 0) {
            *sequence = 1;
            return storeReading(s, reading, count, text, length, TOKEN_NUMBER_SEQUENCE);
        }
    }
    int count = deReadGroupedNumber(moduleOf(s), reading, text, length);
    if (count > 0)
        return storeReading(s, reading, count, text, length, TOKEN_REAL_NUMBER);
    return storeWord(s, text, length, TOKEN_ALPHANUM);
}

int deCutSequence(DeCutState *s, const char *text, int length) {
    const Reporter *module = moduleOf(s);
    HeapText reading;
    int count = 0;
    if (interpretAs(s) == SAY_DATE) {
        count =
            deReadDate(module, reading, text, length, sayAsOf(s), previousTokenText(s->context));
        if (count > 0)
            return storeReading(s, reading, count, text, length, TOKEN_DATE);
    } else if (interpretAs(s) == SAY_TIME) {
        count = deReadTime(module, reading, text, length, sayAsOf(s));
        if (count > 0)
            return storeReading(s, reading, count, text, length, TOKEN_TIME);
    }
    count = deReadNumberSequence(module, reading, text, length, sayAsOf(s));
    if (count > 0)
        return storeReading(s, reading, count, text, length, TOKEN_NUMBER_SEQUENCE);
    return storeWord(s, text, length, TOKEN_ALPHANUM);
}

int deCutOrdinal(DeCutState *s, const char *text, int length) {
    HeapText reading;
    int count =
        deReadOrdinal(moduleOf(s), reading, text, length - 1, previousTokenText(s->context));
    if (count > 0)
        return storeReading(s, reading, count, text, length, TOKEN_ORDINAL);
    return storeWord(s, text, length, TOKEN_ALPHANUM);
}

int deCutAlphanumeric(DeCutState *s, const char *text, int length) {
    HeapText reading;
    int count = deReadAlphanumeric(moduleOf(s), reading, text, length);
    if (count > 0)
        return storeReading(s, reading, count, text, length, TOKEN_ALPHANUM);
    return storeWord(s, text, length, TOKEN_ALPHANUM);
}

int deCutInteger(DeCutState *s, const char *text, int length, int *afterInteger) {
    const Reporter *module = moduleOf(s);
    const bool minus = text[0] == '-';
    const char *digits = text + (minus ? 1 : 0);
    const int n = length - (minus ? 1 : 0);
    HeapText reading;
    int count = 0;
    uint32_t kind = TOKEN_NUMBER;
    switch (interpretAs(s)) {
    case SAY_DATE:
        count = deReadDate(module, reading, digits, n, sayAsOf(s), previousTokenText(s->context));
        kind = TOKEN_DATE;
        break;
    case SAY_TIME:
        count = deReadTime(module, reading, digits, n, sayAsOf(s));
        kind = TOKEN_TIME;
        break;
    case SAY_ORDINAL:
        count = deReadOrdinal(module, reading, digits, n, previousTokenText(s->context));
        kind = TOKEN_ORDINAL;
        break;
    default:
        break;
    }
    if (count == 0) {
        reading.reset();
        count = deReadInteger(module, reading, digits, n, sayAsOf(s));
        kind = TOKEN_NUMBER;
    }
    const int needed = count + (minus ? 1 : 0);
    if (deCutNeedsRoom(s, needed))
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
    s->singular = n == 1 && digits[0] == '1';
    *afterInteger = length <= 3 && text[0] != '0';
    return 0;
}

int deCutDecimal(DeCutState *s, const char *text, int length) {
    const Reporter *module = moduleOf(s);
    const bool minus = text[0] == '-';
    const char *digits = text + (minus ? 1 : 0);
    const int n = length - (minus ? 1 : 0);
    HeapText reading;
    int count = 0;
    uint32_t kind = TOKEN_DECIMAL;
    if (interpretAs(s) == SAY_TIME) {
        count = deReadTime(module, reading, digits, n, sayAsOf(s));
        kind = TOKEN_TIME;
    }
    if (count == 0) {
        reading.reset();
        count = deReadDecimal(module, reading, digits, n);
        kind = TOKEN_DECIMAL;
    }
    if (count == 0)
        return storeWord(s, text, length, TOKEN_ALPHANUM);
    const int needed = count + (minus ? 1 : 0);
    if (deCutNeedsRoom(s, needed))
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

int deCutRoman(DeCutState *s, const char *text, int length, int *asWord) {
    *asWord = 0;
    const int say = interpretAs(s);
    if (say == SAY_CARDINAL || say == SAY_ORDINAL) {
        std::string numeral(text, length);
        std::string out(numeral.size() * 4 + 8, '\0');
        if (readRoman(numeral.c_str(), out.data()) > 0) {
            size_t digits = 0;
            while (isDigit(out[digits]))
                digits++;
            HeapText reading;
            int count = say == SAY_ORDINAL
                            ? deReadOrdinal(moduleOf(s), reading, out.data(), digits,
                                            previousTokenText(s->context))
                            : deReadInteger(moduleOf(s), reading, out.data(), digits, sayAsOf(s));
            if (count > 0)
                return storeReading(s, reading, count, text, length,
                                    say == SAY_ORDINAL ? TOKEN_ROMAN_ORDINAL : TOKEN_ROMAN);
        }
    }
    *asWord = 1;
    const bool upper = uisupper(charToUnicode(s->context.charset, static_cast<uint8_t>(*text)));
    return storeWord(s, text, length, upper ? TOKEN_UC : TOKEN_LC);
}

const char *deSentenceMark(DeCutState *s, const char *text, int n) {
    const Charset *charset = s->context.charset;
    const char *p = text + n;
    uint32_t c = p < s->end ? charToUnicode(charset, static_cast<uint8_t>(*p)) : 0;
    bool lowerAfterBlank = false;
    if (c != '\n' && c != 0 && uisspace(c)) {
        while (p < s->end && *p != '\n' &&
               uisspace(charToUnicode(charset, static_cast<uint8_t>(*p))))
            p++;
        c = p < s->end ? charToUnicode(charset, static_cast<uint8_t>(*p)) : 0;
        lowerAfterBlank = uislower(c);
    }
    const char *mark = "yes";
    if (s->abbreviationPeriod || lowerAfterBlank) {
        if (n == 1 && c != '\n')
            mark = uisupper(c) || c == '(' || c == '[' || c == '{' || c == '`' ? "maybe" : nullptr;
    }
    s->abbreviationPeriod = false;
    return mark;
}

DeCutterModule::DeCutterModule(const Reporter *owner)
    : CutterModule(owner, LanguageCode(GERMAN), TESSIVANE_CP1252,
                   &charsetTable[TESSIVANE_CP1252 - 1]) {}

int DeCutterModule::cutText() {
    DeCutState state{cutContext(), window() + windowFill(), 0, false, false, false, nullptr, 0};
    if (interpretAs(&state) == SAY_CHARACTERS) {
        state.spellStart = true;
        state.budget = static_cast<int64_t>(windowFill());
    }
    void *raw = nullptr;
    if (de_cut_yy_lex_init_extra(&state, &raw) != 0)
        fail(this, ERR_MEMORY, "de_cutter: cannot create the scanner");
    std::unique_ptr<void, ScannerDeleter> scanner(raw);
    YY_BUFFER_STATE buffer = de_cut_yy__scan_buffer(window(), windowFill() + 2, raw);
    if (!buffer)
        fail(this, ERR_MEMORY, "de_cutter: cannot set up the scanner buffer");
    const int result = de_cut_yy_lex(raw);
    const char *stoppedAt = result ? de_cut_yy_get_text(raw) : nullptr;
    if (result >= NEVER_FITS && state.pending) {
        reportWarning("%s (%d): warning - input too complex", "de_cutter_flex", TOO_COMPLEX_LINE);
        CutterToken &t = nextToken(&state);
        t.start = state.pending;
        t.end = state.pending + state.pendingLength;
        t.word.set(state.pending, static_cast<size_t>(state.pendingLength));
        t.inputText.set(state.pending, static_cast<size_t>(state.pendingLength));
        t.kind = TOKEN_TOO_COMPLEX;
        stoppedAt = t.end;
    }
    de_cut_yy__delete_buffer(buffer, raw);
    scanner.reset();
    return finishCut(state.context, stoppedAt);
}

ProcessingModule *DeCutterModule::create(const Reporter *owner) {
    return new (std::nothrow) DeCutterModule(owner);
}

ProcessingModule *createDeCutterModule(const Reporter *owner) {
    return DeCutterModule::create(owner);
}

} // namespace tessivane
