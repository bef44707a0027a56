/*
 * Cuts German cp1252 text into tokens and turns numbers, amounts, times, units and titles into the
 * words to be spoken. cutText sets up one DeCutState and runs the generated scanner with it; the
 * scanner's rules call the actions defined here. An action has a German reader collect words in a
 * HeapText, then stores them as tokens over the matched bytes with the shared cut helpers. The
 * helpers' results are passed back as they are, since the scanner must learn when the token ring
 * had no room.
 */
#include "modules/de/de_cutter.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/de/de_cut_scanner.h"
#include "modules/de/de_readnums.h"
#include "modules/de/de_tables.h"
#include "modules/en/en_readnums.h"
#include "modules/polyglot/cut_driver.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/token_kinds.h"

TESSIVANE_SCANNER(de_cut_yy, tessivane::DeCutState *)

namespace tessivane {

namespace {

constexpr int GERMAN = 49;
constexpr int TOO_COMPLEX_LINE = 926;

// The German readers of the shared number actions.
struct Readers {
    DeCutState *s;
    const Reporter *module() const { return s->context.module; }
    const char *previous() const { return previousTokenText(s->context); }
    // Date and ordinal readers are also given the text of the preceding token. Time, integer and
    // sequence readers get the say-as without it, decimal and grouped readers neither.
    int date(HeapText &r, const char *text, size_t n) const {
        return deReadDate(module(), r, text, n, cutSayAs(s), previous());
    }
    int time(HeapText &r, const char *text, size_t n) const {
        return deReadTime(module(), r, text, n, cutSayAs(s));
    }
    int ordinal(HeapText &r, const char *text, size_t n) const {
        return deReadOrdinal(module(), r, text, n, previous());
    }
    int integer(HeapText &r, const char *text, size_t n) const {
        return deReadInteger(module(), r, text, n, cutSayAs(s));
    }
    int decimal(HeapText &r, const char *text, size_t n) const {
        return deReadDecimal(module(), r, text, n);
    }
    int sequence(HeapText &r, const char *text, size_t n) const {
        return deReadNumberSequence(module(), r, text, n, cutSayAs(s));
    }
    int grouped(HeapText &r, const char *text, size_t n) const {
        return deReadGroupedNumber(module(), r, text, n);
    }
};

} // namespace

void deCutDash(DeCutState *s, const char *text) {
    CutterToken &t = cutNextToken(s->context);
    t.start = text;
    // One byte is enough for each of the three signs: in cp1252 the en dash is 0x96 and the soft
    // hyphen 0xAD.
    t.end = text + 1;
    t.punct = "-";
}

const char *previousTokenText(const CutScannerContext &context) {
    // The search stops at slot 0 and does not wrap round the ring. A token with neither text is
    // passed over.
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
    int count = deReadInteger(s->context.module, reading, text, length, cutSayAs(s));
    return cutStoreReadingOrWord(s, reading, count, text, length, TOKEN_NUMBER, TOKEN_NUMBER);
}

int deCutTitle(DeCutState *s, const char *text, int length, int *kept) {
    // The name ends at a stop, blank, tab or no-break space. The cast is needed because 0xA0 is
    // negative where char is signed.
    int n = 0;
    while (n < length && text[n] != '.' && text[n] != ' ' && text[n] != '\t' &&
           static_cast<uint8_t>(text[n]) != 0xA0)
        n++;
    // The cut takes in the stop, the name does not: "Dr." gives n = 2 and cut = 3, "Dr" before a
    // blank gives 2 for both.
    const int cut = n < length && text[n] == '.' ? n + 1 : n;
    const int r = cutTitle(s, deTitles, text, n, cut, kept);
    if (r >= 0)
        return r;
    // Only the scanner's title names reach here.
    *kept = n;
    // Only n bytes were kept, so a stop behind the name stays in the input for the next match.
    return cutStoreWord(s, text, n, TOKEN_IC);
}

int deCutUnit(DeCutState *s, const char *text, int length, int rule, int *kept) {
    // The rule number picks the table entry, the first unit rule being entry 0. The order of
    // deUnits must therefore follow the order of the unit rules in the scanner.
    const DeUnit &u = deUnits[rule - DE_FIRST_UNIT_RULE];
    return cutUnit(s, text, length, u.abbreviation, s->singular ? u.singular : u.plural,
                   "de_cutter", kept);
}

// Reads an amount whose last byte is the currency sign, as a main part before the comma and a
// small part after it. With the euro sign, "3,50" becomes the reading of 3, "euro ", the reading
// of 50 and "cents ".
int deCutCurrency(DeCutState *s, const char *text, int length) {
    const Reporter *module = s->context.module;
    const auto sign = static_cast<uint8_t>(text[length - 1]);
    const int amountLength = length - 1;
    const char *comma = static_cast<const char *>(std::memchr(text, ',', amountLength));
    // Without its comma, a yen amount that begins with 0 takes the main branch below and goes to
    // the reader in one piece.
    if (sign == 0xA5 && text[0] == '0')
        comma = nullptr;
    // "01" after the comma selects the singular. The bound keeps comma[2] inside the amount: in
    // "2,01" it is index 3 of 4 bytes.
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
    // No main part is spoken for ",50" or "0,50", which give just the small amount. A "0" without
    // a comma is still read with its currency word.
    if (!(text[0] == ',' || (text[0] == '0' && comma))) {
        const size_t n = comma ? static_cast<size_t>(comma - text) : amountLength;
        deReadGroupedNumber(module, reading, text, n);
        add(mainWord);
        mainRead = true;
    }
    if (comma) {
        const char *digits = comma + 1;
        size_t n = text + amountLength - digits;
        // The leading zero is dropped so that "05" is read as 5, and "und " joins it to a main
        // part if there was one: "3,05" with the euro sign gives 3, "euro ", "und ", 5, "cents ".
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
    // The words are counted at the end because they come from several readers and fixed strings.
    // The token covers the sign as well as the amount.
    return cutStoreReading(s, reading, enCountItems(reading.get()), text, length,
                           TOKEN_REAL_NUMBER);
}

int deCutDate(DeCutState *s, const char *text, int length) {
    return cutDate(s, text, length, Readers{s});
}

namespace {

// The time of the first length bytes at text, stored over its inputLength bytes.
int cutTimeOver(DeCutState *s, const char *text, int length, int inputLength) {
    HeapText reading;
    int count = 0;
    uint32_t kind = TOKEN_TIME;
    // A say-as other than time is tried as a number sequence first. If that gives no words, count
    // is still 0 and the time reading gets its turn.
    if (cutSayAs(s) && cutInterpretAs(s) != sayas::TIME) {
        count = deReadNumberSequence(s->context.module, reading, text, length, cutSayAs(s));
        kind = TOKEN_NUMBER_SEQUENCE;
    }
    if (count == 0) {
        // A time read by hours: "12h30", "12 h" and "12:30" all give their hour and minutes.
        std::string clock;
        for (int i = 0; i < length; i++)
            clock += text[i] == 'h' ? ':' : text[i];
        // The copy with colons serves the reader alone; the token stored below still spans the
        // original bytes at text.
        count = deReadTime(s->context.module, reading, clock.data(), clock.size(), cutSayAs(s));
        kind = TOKEN_TIME;
    }
    if (count == 0)
        return cutStoreWord(s, text, length, TOKEN_ALPHANUM);
    return cutStoreReading(s, reading, count, text, inputLength, kind);
}

// The dotted abbreviations of two letters, by their letters.
struct DottedAbbreviation {
    char first, second;
    const char *words;
};
// The words are cp1252 bytes. A hex escape runs on to the first character that is no hex digit, so
// one followed by a letter from a to f would need the string split there.
constexpr DottedAbbreviation dottedAbbreviations[] = {
    {'z', 'B', "( zum beispiel ) "},       {'z', 'T', "( zum teil ) "},
    {'d', 'h', "( das hei\xDFt ) "},       {'u', 'a', "( unter anderem ) "},
    {'u', 'U', "( unter umst\xE4nden ) "}, {'v', 'a', "( vor allem ) "},
};

} // namespace

int deCutTime(DeCutState *s, const char *text, int length) {
    return cutTimeOver(s, text, length, length);
}

int deCutClockTime(DeCutState *s, const char *text, int length, int *kept) {
    int timeLength = 0;
    while (timeLength < length && text[timeLength] != ' ' && text[timeLength] != '\t' &&
           static_cast<uint8_t>(text[timeLength]) != 0xA0)
        timeLength++;
    // A say-as that reads the digits otherwise leaves "Uhr" a word of its own.
    const bool asTime = !cutSayAs(s) || cutInterpretAs(s) == sayas::TIME;
    *kept = asTime ? length : timeLength;
    // Without a say-as, "12:30 Uhr" is read from its first 5 bytes but stored over all 9, so "Uhr"
    // does not come again as a token. Under another say-as both lengths are 5.
    return cutTimeOver(s, text, timeLength, *kept);
}

int deCutDottedAbbreviation(DeCutState *s, const char *text, int length) {
    // The first and last bytes decide, whatever stands between them, so "z.B" and "z. B" find the
    // same entry. Case matters: "u.a" and "u.U" differ in that last byte alone.
    const char second = text[length - 1];
    for (const DottedAbbreviation &a : dottedAbbreviations)
        if (a.first == text[0] && a.second == second) {
            HeapText reading;
            if (!appendString(reading, a.words))
                fail(s->context.module, ERR_MEMORY, "de_cutter: memory exhausted");
            return cutStoreReading(s, reading, numread::countItems(a.words), text, length,
                                   TOKEN_SYMBOL);
        }
    // Only the scanner's abbreviations reach here.
    return cutStoreWord(s, text, length, TOKEN_MC);
}

int deCutGroups(DeCutState *s, const char *text, int length, int *sequence) {
    bool asSequence = false;
    const int r = cutGroups(s, text, length, Readers{s}, &asSequence);
    *sequence = asSequence;
    return r;
}

int deCutSequence(DeCutState *s, const char *text, int length) {
    return cutSequence(s, text, length, Readers{s});
}

int deCutOrdinal(DeCutState *s, const char *text, int length) {
    HeapText reading;
    // The reader gets the match without its last byte, "3" for "3.", while the token stored below
    // covers the whole match. The preceding token's text goes along as context.
    int count =
        deReadOrdinal(s->context.module, reading, text, length - 1, previousTokenText(s->context));
    return cutStoreReadingOrWord(s, reading, count, text, length, TOKEN_ORDINAL);
}

int deCutAlphanumeric(DeCutState *s, const char *text, int length) {
    HeapText reading;
    int count = deReadAlphanumeric(s->context.module, reading, text, length);
    return cutStoreReadingOrWord(s, reading, count, text, length, TOKEN_ALPHANUM);
}

int deCutInteger(DeCutState *s, const char *text, int length, int *afterInteger) {
    return cutInteger(s, text, length, Readers{s}, afterInteger);
}

int deCutDecimal(DeCutState *s, const char *text, int length) {
    return cutDecimal(s, text, length, Readers{s});
}

int deCutRoman(DeCutState *s, const char *text, int length, int *asWord) {
    // The numeral counts as a word unless cutRoman reports another reading.
    CutRomanRead how = CUT_ROMAN_WORD;
    const int r = cutRoman(s, text, length, Readers{s}, &how);
    *asWord = how == CUT_ROMAN_WORD;
    return r;
}

const char *deSentenceMark(DeCutState *s, const char *text, int n) {
    return cutSentenceMark(s, text, n, false);
}

DeCutterModule::DeCutterModule(const Reporter *owner)
    : CutterModule(owner, LanguageCode(GERMAN), TESSIVANE_CP1252,
                   &charsetTable[TESSIVANE_CP1252 - 1]) {}

int DeCutterModule::cutText() {
    // The values are assigned by position: the inner braces fill the shared base, the last two
    // budget and spellStart. A member added to either struct must be matched here.
    DeCutState state{{cutContext(), window() + windowFill(), false, false, nullptr, 0}, 0, false};
    if (cutInterpretAs(&state) == sayas::CHARACTERS) {
        state.spellStart = true;
        // One byte is one character in cp1252, so this budget lasts for the whole filled window.
        state.budget = static_cast<int64_t>(windowFill());
    }
    // The length includes two bytes behind the text, because a flex buffer scanned in place must
    // end in two NULs.
    const char *stoppedAt = runNumberCutScanner<de_cut_yy_traits>(
        &state, window(), windowFill() + 2, this, "de_cutter", "de_cutter_flex", TOO_COMPLEX_LINE);
    return finishCut(state.context, stoppedAt);
}

ProcessingModule *DeCutterModule::create(const Reporter *owner) {
    // Null when memory runs out, as nothrow new does not throw.
    return new (std::nothrow) DeCutterModule(owner);
}

ProcessingModule *createDeCutterModule(const Reporter *owner) {
    return DeCutterModule::create(owner);
}

} // namespace tessivane
