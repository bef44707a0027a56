/*
 * Gives the generated French scanner the token actions that need context, and runs that scanner
 * over the module's window. cutText builds one FrCutState, hands it to the scanner and finishes
 * the cut from the place where the scanner stopped. The store functions write tokens into the ring
 * of the state's context; the functions that look ahead stop at the state's end pointer. Text is
 * single-byte, so a look-ahead turns one byte into its Unicode code before asking about its case.
 */
#include "modules/fr/fr_cutter.h"

#include <cstring>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "kernel/text/unicode.h"
#include "modules/fr/fr_cut_scanner.h"
#include "modules/fr/fr_language.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/roman.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/token_kinds.h"

TESSIVANE_SCANNER(fr_cut_yy, tessivane::FrCutState *)

namespace tessivane {

namespace {

using language_code::FRENCH;

// The nouns after which a Roman numeral is a cardinal (the Imprimerie nationale's typographic
// rules: the parts of a work, the acts and scenes, the numbered laws and councils).
const char *const NUMBERING_NOUNS[] = {
    "chapitre", "tome",   "livre",   "acte",    "sc\xE8ne",  "article", "titre", "partie", "volume",
    "le\xE7on", "annexe", "section", "concile", "fascicule", "chap.",   "art.",  "vol.",   "fig."};

} // namespace

// word must end in NUL, since its length comes from strlen; the kind is TOKEN_LC even when the
// input was capitalised.
void frStoreWordAs(FrCutState *s, const char *text, int n, const char *word) {
    storeCutTokenFor(s->context, text, n, word, static_cast<int>(std::strlen(word)), TOKEN_LC);
}

// text must hold a hyphen, as the result of memchr is used at once: in "donnes-en" it stands at 6,
// giving a verb of 6 bytes and a clitic "-en" of 3.
void frStoreImperative(FrCutState *s, const char *text, int n) {
    const char *hyphen = static_cast<const char *>(std::memchr(text, '-', static_cast<size_t>(n)));
    const int verb = static_cast<int>(hyphen - text);
    const bool capital = uisupper(charToUnicode(s->context.charset, static_cast<uint8_t>(*text)));
    storeCutToken(s->context, text, verb, capital ? TOKEN_IC : TOKEN_LC, false);
    storeCutToken(s->context, hyphen, n - verb, TOKEN_HYPHEN, false);
}

void frStoreRoman(FrCutState *s, const char *text, int n) {
    CutScannerContext &c = s->context;
    bool cardinal = false;
    if (c.count > 0) {
        // The last token stored is one place before writeIndex; adding the ring's size first keeps
        // the index from going below zero.
        const CutterToken &before = c.ring[(c.writeIndex + CUT_RING_SIZE - 1) % CUT_RING_SIZE];
        if (before.word && before.end && before.end < text) {
            const char *w = before.word.get();
            for (const char *noun : NUMBERING_NOUNS)
                cardinal = cardinal || sameCutLetters(c.charset, w, noun);
            // A ruler's name of three letters or more: Louis XIV, Charles X, Jean XXIII; a lone
            // C, D, L or M after a name is a letter (vitamine C).
            const bool letter = n == 1 && std::strchr("CDLM", *text);
            const bool name = before.kind == TOKEN_IC ||
                              (before.kind == TOKEN_MC &&
                               uisupper(charToUnicode(c.charset, static_cast<uint8_t>(w[0]))));
            // A numbering noun decides alone, even for a lone C, D, L or M; a name must pass both
            // tests. After "Louis", XIV becomes the digits 14 with kind TOKEN_NUMBER.
            if (name && std::strlen(w) >= 3 && !letter)
                cardinal = true;
        }
    }
    std::string digits;
    if (cardinal) {
        std::string numeral(text, static_cast<size_t>(n));
        digits.assign(static_cast<size_t>(n) + 40, '\0');
        digits.resize(readRoman(numeral.c_str(), digits.data()));
    }
    // An empty result of readRoman falls back here too, so a numeral it cannot read is kept as
    // written.
    if (digits.empty()) {
        storeCutToken(c, text, n, TOKEN_ROMAN_UC, false);
        return;
    }
    storeCutTokenFor(c, text, n, digits.c_str(), static_cast<int>(digits.size()), TOKEN_NUMBER);
}

// Blanks but the line feed end a sentence when the next word does not start in lower case; a
// single dot after initials only perhaps, before a letter, an opening sign or the end.
const char *frSentenceMark(const FrCutState *s, const char *text, int n) {
    const Charset *charset = s->context.charset;
    auto code = [charset](const char *p) {
        return charToUnicode(charset, static_cast<uint8_t>(*p));
    };
    const char *p = text + n;
    bool lowerFollows = false;
    uint32_t d;
    bool atEnd = false;
    if (p < s->end && *p != '\n' && uisspace(code(p))) {
        while (p < s->end && *p != '\n' && uisspace(code(p)))
            p++;
        atEnd = p >= s->end;
        d = atEnd ? 0 : code(p);
        if (!s->afterInitials) {
            if (atEnd || !uislower(d))
                return "yes";
            lowerFollows = true;
        }
    } else {
        atEnd = p >= s->end;
        d = atEnd ? 0 : code(p);
        if (!s->afterInitials)
            return "yes";
    }
    // A run of two or more marks ends the sentence even before lower case, so "?!" then "dit"
    // gives yes where a lone "?" gives null.
    if (n != 1 || (!atEnd && d == '\n'))
        return "yes";
    if (lowerFollows)
        return nullptr;
    // Only a single mark after initials gets this far. The test of d against 0 is needed because
    // strchr also finds the NUL that closes its string.
    if (atEnd || uisalpha(d) ||
        (d != 0 && d < 0x80 && std::strchr("`({[,&", static_cast<int>(d))) || d == 0xAB ||
        d == 0x2039 || d == 0x201C || d == 0x2018 || d == 0x201A || d == 0x201E)
        return "maybe";
    return nullptr;
}

void frStoreAbbreviation(FrCutState *s, const char *text, int n, bool title) {
    const Charset *charset = s->context.charset;
    auto code = [charset](const char *p) {
        return charToUnicode(charset, static_cast<uint8_t>(*p));
    };
    const bool first = uisupper(code(text));
    bool all = first;
    for (int i = 1; i < n - 1 && all; i++)
        all = !uislower(code(text + i));
    // The period ends the sentence too at the end of the text or a line, and, but after a
    // title, before a capital.
    const char *p = text + n;
    while (p < s->end && (*p == ' ' || *p == '\t' || static_cast<uint8_t>(*p) == 0xA0))
        p++;
    const uint32_t follower = p < s->end ? code(p) : 0;
    const char *mark =
        follower == 0 || follower == '\n' || (!title && uisupper(follower)) ? "yes" : nullptr;
    // "S.A." has no lower-case letter and four bytes, so TOKEN_UC; "M." has only two and stays
    // TOKEN_IC; "etc." is TOKEN_LC.
    storeCutToken(s->context, text, n,
                  all && n > 2 ? TOKEN_UC
                  : first      ? TOKEN_IC
                               : TOKEN_LC,
                  false, mark);
}

const char *frClosedSentenceMark(const FrCutState *s, const char *text) {
    const char *p = text;
    // The second test stops the skip at a NUL byte, which strchr would report as found.
    while (p < s->end && std::strchr("\"\x94\xBB)] \t\xA0", *p) && *p)
        p++;
    if (p >= s->end || *p == '\n')
        return "yes";
    const uint32_t c = charToUnicode(s->context.charset, static_cast<uint8_t>(*p));
    return uisupper(c) || c == 0xAB || c == 0x201C ? "yes" : nullptr;
}

bool frNumberFollows(const FrCutState *s, const char *text) {
    if (text >= s->end)
        return false;
    if (*text >= '0' && *text <= '9')
        return true;
    const char *p = text;
    while (p < s->end && std::strchr("IVXLCDM", *p) && *p)
        p++;
    if (p == text)
        return false;
    // A letter after the run means a word: "XIV" passes, "XIVe" and "Colline" do not.
    return p >= s->end || !uisalpha(charToUnicode(s->context.charset, static_cast<uint8_t>(*p)));
}

uint32_t frMeasureKind(const char *text, int n) {
    bool comma = false;
    // The ends are left out so both neighbours can be read. "1 500 km" gives real number at its
    // first blank, before any comma is weighed; in "5 km" the blank has no digit after it, so the
    // kind stays number.
    for (int i = 1; i + 1 < n; i++) {
        const auto c = static_cast<uint8_t>(text[i]);
        const bool between =
            text[i - 1] >= '0' && text[i - 1] <= '9' && text[i + 1] >= '0' && text[i + 1] <= '9';
        if ((c == ' ' || c == '.' || c == 0xA0) && between)
            return TOKEN_REAL_NUMBER;
        comma = comma || (c == ',' && between);
    }
    return comma ? TOKEN_DECIMAL : TOKEN_NUMBER;
}

FrCutterModule::FrCutterModule(const Reporter *owner)
    : CutterModule(owner, LanguageCode(FRENCH), TESSIVANE_CP1252,
                   &charsetTable[TESSIVANE_CP1252 - 1]) {
    tagSet = TagSet(frenchTagTree);
}

int FrCutterModule::cutText() {
    FrCutState state{cutContext(), window() + windowFill(), 0, 0};
    const int before = state.context.count;
    if (state.context.sayAs &&
        static_cast<const SayAsItem *>(state.context.sayAs)->interpretAs == 4)
        state.span = static_cast<int>(windowFill());

    // The size takes in two bytes past the window's text, while state.end stops at the text
    // itself.
    const char *stoppedAt =
        runCutScanner<fr_cut_yy_traits>(&state, window(), windowFill() + 2, this);

    // Curly apostrophes become straight ones; the word keeps its text as it was input.
    straightenApostrophes(state.context, before);
    return finishCut(state.context, stoppedAt);
}

// Null when the module cannot be allocated.
ProcessingModule *createFrCutterModule(const Reporter *owner) {
    return new (std::nothrow) FrCutterModule(owner);
}

} // namespace tessivane
