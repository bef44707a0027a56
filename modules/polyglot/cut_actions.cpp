/*
 * Turns a scanner's match into tokens of the ring. The actions that return an int ask cutNeedsRoom
 * about the slots of the whole match before they touch the ring, so a refused match leaves no
 * half-stored tokens behind. Readings go to the ring through pushReadingTokens, single words
 * through cutWord or cutNextToken. cutUnit records a unit's full stop in abbreviationPeriod, and
 * cutSentenceMark uses that flag up when it judges the next final punctuation.
 */
#include "modules/polyglot/cut_actions.h"

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_tokens.h"
#include "modules/polyglot/roman.h"

namespace tessivane {

bool cutNeedsRoom(const CutActionState *s, int n) {
    // For n = 3 this turns true at 124 stored tokens. From n = 127 on it is true even for an empty
    // ring, so waiting cannot help and the driver makes one token of the match.
    return s->context.count >= CUT_NEVER_FITS - n;
}

void cutWord(CutActionState *s, const char *text, int length, uint32_t kind, const char *kindName,
             bool punct) {
    CutterToken &t = storeCutToken(s->context, text, length, kind, punct);
    if (kindName)
        t.kindName = kindName;
}

// Does not check for room, so the caller must have asked cutNeedsRoom first.
void cutSpoken(CutActionState *s, const char *text, int length, const char *word, uint32_t kind) {
    CutterToken &t = cutNextToken(s->context);
    t.start = text;
    t.end = text + length;
    t.word = word;
    t.inputText.set(text, static_cast<size_t>(length));
    t.kind = kind;
}

void cutMarkLast(CutActionState *s, const char *mark) {
    CutScannerContext &c = s->context;
    // writeIndex names the next free slot, so the last token is one before it; adding
    // CUT_RING_SIZE keeps the index from going negative when writeIndex is 0. A null mark leaves
    // the token's own mark as it is.
    if (mark)
        c.ring[(c.writeIndex + CUT_RING_SIZE - 1) % CUT_RING_SIZE].eos = mark;
}

const SayAsItem *cutSayAs(const CutActionState *s) {
    return static_cast<const SayAsItem *>(s->context.sayAs);
}

int cutInterpretAs(const CutActionState *s) {
    const SayAsItem *sayAs = cutSayAs(s);
    return sayAs ? sayAs->interpretAs : 0;
}

int cutStoreReading(CutActionState *s, const HeapText &reading, int count, const char *input,
                    size_t length, uint32_t kind) {
    if (cutNeedsRoom(s, count))
        return count;
    pushReadingTokens(s->context, reading.get(), input, length, kind);
    return 0;
}

int cutStoreWord(CutActionState *s, const char *text, int length, uint32_t kind) {
    if (cutNeedsRoom(s, 1))
        return 1;
    cutWord(s, text, length, kind);
    return 0;
}

int cutStoreReadingOrWord(CutActionState *s, const HeapText &reading, int count, const char *text,
                          int length, uint32_t kind, uint32_t fallbackKind) {
    if (count > 0)
        return cutStoreReading(s, reading, count, text, length, kind);
    return cutStoreWord(s, text, length, fallbackKind);
}

int cutAbbreviation(CutActionState *s, const char *text, int cut, const char *word,
                    const char *kindName, int *kept) {
    // *kept is written only once there is room, so a refused match leaves it alone.
    if (cutNeedsRoom(s, 1))
        return 1;
    CutterToken &t = cutNextToken(s->context);
    t.start = text;
    t.end = text + cut;
    t.word = word;
    t.inputText.set(text, cut);
    t.kindName = kindName;
    *kept = cut;
    return 0;
}

int cutUnit(CutActionState *s, const char *text, int length, const char *abbreviation,
            const char *words, const char *name, int *kept) {
    // For "km" matched in "km." (length 3), n and *kept are 2, and the full stop at text[2] sets
    // abbreviationPeriod below. The minimum keeps the token inside the match.
    const int n = static_cast<int>(std::strlen(abbreviation));
    *kept = n < length ? n : length;
    if (words[0] == '(') {
        HeapText reading;
        if (!appendString(reading, words))
            fail(s->context.module, ERR_MEMORY, "%s: memory exhausted", name);
        int r = cutStoreReading(s, reading, numread::countItems(words), text, *kept, TOKEN_SYMBOL);
        if (r)
            return r;
    } else {
        int r = cutAbbreviation(s, text, *kept, words, "_UNIT_", kept);
        if (r)
            return r;
    }
    // Set after the tokens are stored: a refused match returns earlier and leaves the flag alone.
    if (n < length && text[n] == '.')
        s->abbreviationPeriod = true;
    return 0;
}

int cutSignedReading(CutActionState *s, const char *text, int length, const HeapText &reading,
                     int count, uint32_t kind, bool hyphenSign) {
    const bool minus = text[0] == '-';
    const char *digits = text + (minus ? 1 : 0);
    const int n = length - (minus ? 1 : 0);
    // The sign and the number are asked for together, so that a "-" is never stored without its
    // number: "-12" read as one word needs two slots.
    const int needed = count + (minus ? 1 : 0);
    if (cutNeedsRoom(s, needed))
        return needed;
    if (minus) {
        // The sign covers itself only, so that the spans of the number's words follow it.
        CutterToken &t = cutNextToken(s->context);
        t.start = text;
        t.end = text + 1;
        t.inputText = "-";
        if (hyphenSign) {
            t.punct = "-";
            t.kind = TOKEN_HYPHEN;
        } else {
            t.word = "minus";
            t.kind = TOKEN_SYMBOL;
        }
    }
    pushReadingTokens(s->context, reading.get(), digits, n, kind);
    return 0;
}

size_t cutRomanDigits(const char *text, int length, std::string &digits) {
    std::string numeral(text, length);
    // digits keeps its NUL padding after the call, so callers must go by the returned count and
    // not by digits.size().
    digits.assign(numeral.size() * 4 + 8, '\0');
    if (readRoman(numeral.c_str(), digits.data()) <= 0)
        return 0;
    size_t n = 0;
    while (numread::isDigit(digits[n]))
        n++;
    return n;
}

int cutCasedWord(CutActionState *s, const char *text, int length) {
    const bool upper = uisupper(charToUnicode(s->context.charset, static_cast<uint8_t>(*text)));
    return cutStoreWord(s, text, length, upper ? TOKEN_UC : TOKEN_LC);
}

const char *cutSentenceMark(CutActionState *s, const char *text, int n, bool lowerAdjacent) {
    const Charset *charset = s->context.charset;
    const char *p = text + n;
    // A c of 0 stands for the end of the window's text.
    uint32_t c = p < s->end ? charToUnicode(charset, static_cast<uint8_t>(*p)) : 0;
    bool lowerFollows = lowerAdjacent && uislower(c);
    if (c != '\n' && c != 0 && uisspace(c)) {
        // A line end stops the skipping, so that c stays '\n' and the mark stays "yes".
        while (p < s->end && *p != '\n' &&
               uisspace(charToUnicode(charset, static_cast<uint8_t>(*p))))
            p++;
        c = p < s->end ? charToUnicode(charset, static_cast<uint8_t>(*p)) : 0;
        lowerFollows = uislower(c);
    }
    const char *mark = "yes";
    if (s->abbreviationPeriod || lowerFollows) {
        // After an abbreviation, ". Then" gives "maybe" and ". then" gives no mark, while a run
        // such as "..." (n = 3) keeps "yes".
        if (n == 1 && c != '\n')
            mark = uisupper(c) || c == '(' || c == '[' || c == '{' || c == '`' ? "maybe" : nullptr;
    }
    // The abbreviation's full stop counts for one mark only.
    s->abbreviationPeriod = false;
    return mark;
}

} // namespace tessivane
