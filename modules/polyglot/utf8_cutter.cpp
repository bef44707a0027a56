/*
 * Runs a language's cut scanner over the module's window and supplies the tests its token actions
 * share. cutText builds the run's state on the stack, passes it to the scan function, then
 * straightens apostrophes and hands the stop position to finishCut. During the scan, the SENTENCE
 * action measures the run, gives back the rest and only then asks for the mark, which depends on
 * the byte after the run. INITIALS sets initialPeriod and the next sentence mark clears it.
 */
#include "modules/polyglot/utf8_cutter.h"

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"

namespace tessivane {

namespace {

constexpr int SAY_AS_CHARACTERS = 4;

// One character at p (p[0] given as first, the text ending at end): its code point, an invalid
// byte as its own value; *length receives its bytes.
uint32_t characterAt(const char *p, char first, const char *end, int *length) {
    // The scanner keeps a NUL at the end of its match, so the true first byte comes in as first;
    // copying also keeps the decoder from reading past end.
    char bytes[4] = {first, 0, 0, 0};
    const size_t available = static_cast<size_t>(end - p) < 4 ? static_cast<size_t>(end - p) : 4;
    for (size_t i = 1; i < available; i++)
        bytes[i] = p[i];
    uint32_t code = 0;
    *length = utf8Decode(bytes, available, &code);
    // A length of at least 1 keeps the caller's walk over white space moving forward.
    if (*length == 0) {
        *length = 1;
        code = static_cast<uint8_t>(first);
    }
    return code;
}

} // namespace

int utf8SeparatorLength(const char *text, int length) {
    if (length >= 2 && text[length - 2] == '\xC2') {
        const char last = text[length - 1];
        if (last == '\xA0' || last == '\xA1' || last == '\xBF')
            return 2;
    }
    return 1;
}

int utf8SentenceRun(const char *text, int length) {
    int n = 0;
    if (text[0] == '.') {
        // Periods do not mix with other marks: "...!" gives 3, while "?!" followed by C2 BF gives
        // 4.
        while (n < length && text[n] == '.')
            n++;
        return n;
    }
    while (n < length) {
        if (text[n] == '!' || text[n] == '?')
            n++;
        else if (n + 1 < length && text[n] == '\xC2' &&
                 (text[n + 1] == '\xA1' || text[n + 1] == '\xBF'))
            n += 2;
        else
            break;
    }
    return n;
}

const char *utf8SentenceMark(Utf8CutState *s, const char *text, int n, char held) {
    const bool initials = s->initialPeriod;
    s->initialPeriod = false;

    // The deciding character: the one after the run, or past the white space (other than a
    // newline) that follows it, whole UTF-8 characters decoded.
    const char *p = text + n;
    bool atEnd = p >= s->end;
    int length = 1;
    uint32_t c = atEnd ? 0 : characterAt(p, held, s->end, &length);
    const bool spaced = !atEnd && c != '\n' && uisspace(c);
    if (spaced) {
        for (;;) {
            // Past the first character nothing is held aside, so later bytes are read straight
            // from the window.
            p += length;
            atEnd = p >= s->end;
            if (atEnd)
                break;
            c = characterAt(p, *p, s->end, &length);
            if (c == '\n' || !uisspace(c))
                break;
        }
    }
    if (!initials) {
        // A single mark, white space and a lowercase letter, as in "etc. and", do not end a
        // sentence; ".." before the same letter does.
        if (n == 1 && spaced && !atEnd && uislower(c))
            return nullptr;
        return "yes";
    }
    if (n > 1 || (!atEnd && c == '\n'))
        return "yes";
    static constexpr uint32_t OPENERS[] = {'(',    '{',    '[',    0x00AB, 0x2039, 0x201C,
                                           0x2018, 0x201A, 0x201E, ',',    '&',    '`'};
    // After initials a letter of either case leaves the end open, since "J. Smith" may continue a
    // name; a digit falls through to null.
    if (atEnd || uisalpha(c))
        return "maybe";
    for (uint32_t o : OPENERS)
        if (c == o)
            return "maybe";
    return nullptr;
}

Utf8CutterModule::Utf8CutterModule(const Reporter *owner, LanguageCode language, Utf8CutScan scan)
    : Utf8CutterModule(owner, language, TESSIVANE_UTF8, scan, "\xE2\x80\x99") {}

Utf8CutterModule::Utf8CutterModule(const Reporter *owner, LanguageCode language, int encoding,
                                   Utf8CutScan scan, const char *apostrophe)
    : CutterModule(owner, language, encoding, &charsetTable[encoding - 1]), scan_(scan),
      apostrophe_(apostrophe) {}

int Utf8CutterModule::cutText() {
    Utf8CutState state{cutContext(), window() + windowFill(), 0, false, false};
    const auto *sayAs = static_cast<const SayAsItem *>(state.context.sayAs);
    if (sayAs && sayAs->interpretAs == SAY_AS_CHARACTERS) {
        state.spell = true;
        // Spelling covers the whole window: each character takes off its bytes, and at 0 the
        // scanner returns to its initial state.
        state.urlRemaining = static_cast<int>(windowFill());
    }
    const int before = state.context.count;
    // The size takes in the two NULs flex requires at the end of a buffer scanned in place;
    // state.end stops before them.
    const char *stoppedAt = scan_(&state, window(), windowFill() + 2, this);
    if (apostrophe_)
        straightenApostrophes(state.context, before, apostrophe_);
    else
        straightenApostrophes(state.context, before);
    return finishCut(state.context, stoppedAt);
}

} // namespace tessivane
