#include "modules/it/it_cutter.h"

#include <cstring>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "kernel/text/unicode.h"
#include "modules/it/it_cut_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/token_kinds.h"

TESSIVANE_SCANNER(it_cut_yy, tessivane::ItCutState *)

namespace tessivane {

namespace {

using language_code::ITALIAN;
constexpr int SAY_CHARACTERS = 4;
// The rule source line the warning of a match that can never fit names.
constexpr int TOO_COMPLEX_LINE = 435;

// The bytes after which a possible sentence end after initials stays possible.
bool opensPhrase(uint8_t c) {
    static const char openers[] = "({[\xAB\x8B\x93\x91\x82\x84,&`";
    return c != 0 && std::strchr(openers, static_cast<char>(c)) != nullptr;
}

// Words after which a Roman numeral is an ordinal (Treccani, "numero romano": reigns, popes,
// centuries, and the parts of books and laws).
constexpr const char *ORDINAL_TITLES[] = {
    "papa",      "re",          "regina",   "imperatore", "imperatrice", "principe",
    "duca",      "secolo",      "capitolo", "canto",      "atto",        "scena",
    "libro",     "tomo",        "volume",   "parte",      "sezione",     "titolo",
    "millennio", "legislatura", "tavola",   "appendice",  "dinastia",    "congresso",
};

// The feminine words among them: an ordinal after one agrees with it.
constexpr const char *FEMININE_TITLES[] = {
    "regina", "imperatrice", "scena",    "parte",       "sezione",
    "tavola", "appendice",   "dinastia", "legislatura",
};

// Men's names that end in -a (Treccani, "nomi di persona"); other capitalised words in -a before
// an ordinal are taken as feminine (Elisabetta, Caterina, Giovanna).
constexpr const char *MASCULINE_NAMES_IN_A[] = {
    "andrea",  "luca",  "nicola",   "battista", "enea",    "elia",        "mattia", "tobia",
    "geremia", "isaia", "zaccaria", "giona",    "barnaba", "evangelista", "cosma",  "bonaventura",
};

// Whether length bytes at text spell word, ASCII letters of either case.
bool foldedEqual(const char *text, size_t length, const char *word) {
    if (std::strlen(word) != length)
        return false;
    for (size_t i = 0; i < length; i++) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// 1 for a masculine title word, 2 for a feminine one, 0 for another word.
int titleGender(const char *text, size_t length) {
    for (const char *title : ORDINAL_TITLES)
        if (foldedEqual(text, length, title)) {
            for (const char *f : FEMININE_TITLES)
                if (foldedEqual(text, length, f))
                    return 2;
            return 1;
        }
    return 0;
}

bool isBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\xA0';
}

} // namespace

uint32_t itRomanKind(const ItCutState *s, const char *text, int length, char next, bool *feminine) {
    const CutScannerContext &c = s->context;
    if (feminine)
        *feminine = false;
    if (c.count > 0) {
        const CutterToken &last = c.ring[(c.writeIndex + CUT_RING_SIZE - 1) % CUT_RING_SIZE];
        bool adjacent = last.word && last.start && last.end && last.end <= text;
        for (const char *p = last.end; adjacent && p < text; p++)
            adjacent = isBlankByte(*p);
        if (adjacent) {
            const size_t n = static_cast<size_t>(last.end - last.start);
            if (last.kind == TOKEN_IC) {
                if (feminine) {
                    // A title word just before the name tells its gender (regina Matilde II),
                    // else the name's ending.
                    const CutterToken *title = nullptr;
                    if (c.count > 1)
                        title = &c.ring[(c.writeIndex + CUT_RING_SIZE - 2) % CUT_RING_SIZE];
                    int gender = title && title->word && title->start && title->end &&
                                         title->start <= title->end && title->end <= last.start
                                     ? titleGender(title->start,
                                                   static_cast<size_t>(title->end - title->start))
                                     : 0;
                    if (gender == 0 && last.start[n - 1] == 'a') {
                        gender = 2;
                        for (const char *name : MASCULINE_NAMES_IN_A)
                            if (foldedEqual(last.start, n, name))
                                gender = 1;
                    }
                    *feminine = gender == 2;
                }
                return TOKEN_ROMAN_ORDINAL;
            }
            if (const int gender = titleGender(last.start, n)) {
                if (feminine)
                    *feminine = gender == 2;
                return TOKEN_ROMAN_ORDINAL;
            }
        }
    }
    // Looking ahead: the byte after the numeral is held aside, the rest is in place.
    const char *p = text + length;
    const char *end = s->end;
    if (p >= end || !isBlankByte(next))
        return TOKEN_ROMAN_UC;
    p++;
    while (p < end && isBlankByte(*p))
        p++;
    static const char century[] = "secol";
    size_t i = 0;
    while (i < sizeof century - 1 && p + i < end && (p[i] | 0x20) == century[i])
        i++;
    return i == sizeof century - 1 ? TOKEN_ROMAN_ORDINAL : TOKEN_ROMAN_UC;
}

void itStoreRoman(ItCutState *s, const char *text, int length, char next) {
    bool feminine = false;
    const uint32_t kind = itRomanKind(s, text, length, next, &feminine);
    CutterToken &t = storeCutToken(s->context, text, length, kind, false);
    // The indicator also keeps the look-up, which comes before the number reading, from taking
    // the ordinal for the word its letters spell (Umberto I, Pio VI: "i", "vi").
    if (kind == TOKEN_ROMAN_ORDINAL) {
        t.inputText.set(text, static_cast<size_t>(length));
        t.word =
            (std::string(text, static_cast<size_t>(length)) + (feminine ? '\xAA' : '\xBA')).c_str();
    }
}

const char *itSentenceMark(ItCutState *s, const char *text, int n) {
    const Charset *charset = s->context.charset;
    auto code = [&](const char *p) {
        return p < s->end ? charToUnicode(charset, static_cast<uint8_t>(*p)) : 0u;
    };
    const char *p = text + n;
    uint32_t ch = code(p);
    if (ch != '\n' && ch != 0 && uisspace(ch)) {
        while (p < s->end && *p != '\n' && uisspace(code(p)))
            p++;
        ch = code(p);
        if (s->initials == 0) {
            if (!uislower(ch))
                return "yes";
            s->initials = 2;
        }
    }
    if (s->initials == 0 || n > 1 || ch == '\n')
        return "yes";
    if (s->initials == 2)
        return nullptr;
    const bool atEnd = p >= s->end;
    if (atEnd || uisalpha(ch) || opensPhrase(static_cast<uint8_t>(*p)))
        return "maybe";
    return nullptr;
}

ItCutterModule::ItCutterModule(const Reporter *owner)
    : CutterModule(owner, LanguageCode(ITALIAN), TESSIVANE_CP1252,
                   &charsetTable[TESSIVANE_CP1252 - 1]) {}

const char *itCutWindow(ItCutState &state, char *window, size_t fill, const Reporter *module) {
    const int before = state.context.count;
    const auto *sayAs = static_cast<const SayAsItem *>(state.context.sayAs);
    if (sayAs && sayAs->interpretAs == SAY_CHARACTERS) {
        state.spellAll = true;
        state.remaining = static_cast<int>(fill);
    }
    const char *stoppedAt = runCutScanner<it_cut_yy_traits>(&state, window, fill + 2, module);
    if (stoppedAt && state.context.count == before && state.pending) {
        // A run that could store nothing would make no progress: its match becomes one token.
        if (module)
            module->reportWarning("%s (%d): warning - input too complex", "it_cutter_flex",
                                  TOO_COMPLEX_LINE);
        storeCutToken(state.context, state.pending, state.pendingLength, TOKEN_TOO_COMPLEX, false);
        stoppedAt = state.pending + state.pendingLength;
        if (stoppedAt >= window + fill)
            stoppedAt = nullptr;
    }
    return stoppedAt;
}

int ItCutterModule::cutText() {
    ItCutState state{cutContext(), window() + windowFill(), 0, 0, false, nullptr, 0};
    const char *stoppedAt = itCutWindow(state, window(), windowFill(), this);
    return finishCut(state.context, stoppedAt);
}

ProcessingModule *ItCutterModule::create(const Reporter *owner) {
    return new (std::nothrow) ItCutterModule(owner);
}

ProcessingModule *createItCutterModule(const Reporter *owner) {
    return ItCutterModule::create(owner);
}

} // namespace tessivane
