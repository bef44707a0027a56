#include "modules/pt/pt_cutter.h"

#include <cstring>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/polyglot/cut_actions.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/pt/pt_cut_scanner.h"
#include "modules/pt/pt_lexique_lire.h"

TESSIVANE_SCANNER(pt_cut_yy, tessivane::PtCutState *)

namespace tessivane {

namespace {

constexpr int PORTUGUESE = 3;
// The line of the rule file named by the warning of a run that could not store its match.
constexpr int TOO_COMPLEX_LINE = 422;

bool opensAfterInitials(uint8_t b) {
    switch (b) {
    case '`':
    case '(':
    case '{':
    case '[':
    case ',':
    case '&':
    case 0xAB:
    case 0x8B:
    case 0x93:
    case 0x91:
    case 0x82:
    case 0x84:
        return true;
    default:
        return false;
    }
}

uint32_t codeAt(const Charset *charset, const char *p) {
    return charToUnicode(charset, static_cast<uint8_t>(*p));
}

// The nouns after which a capital Roman numeral counts the thing they name: centuries and the
// parts of a text (Bechara, Moderna Gramática Portuguesa, 37th ed., 1999: ordinals up to
// "décimo", then cardinals, for popes, sovereigns, centuries and the parts of a work).
const char *const NUMBERING_NOUNS[] = {"s\xE9"
                                       "culo",
                                       "s\xE9"
                                       "culos",
                                       "cap\xEDtulo",
                                       "tomo",
                                       "volume",
                                       "parte",
                                       "livro",
                                       "ato",
                                       "acto",
                                       "canto",
                                       "cena",
                                       "t\xEDtulo",
                                       "li\xE7\xE3o",
                                       "tema",
                                       "anexo",
                                       "fasc\xED"
                                       "culo"};

// Women's names whose regnal ordinal is feminine: D. Maria I (primeira), Isabel II (segunda); the
// ordinal agrees with the noun it stands for, "rainha" (Bechara, Moderna Gramática Portuguesa,
// 37th ed., 1999, on the agreement of ordinals).
const char *const QUEENS_NAMES[] = {
    "maria",     "isabel",      "ana",       "leonor",       "beatriz",   "teresa",
    "catarina",  "joana",       "am\xE9lia", "urraca",       "mafalda",   "elizabeth",
    "elisabete", "vit\xF3ria",  "carlota",   "lu\xEDsa",     "margarida", "sancha",
    "cristina",  "guilhermina", "juliana",   "estef\xE2nia", "matilde",   "filipa",
    "carolina",  "mariana",     "sofia",     "helena",       "leopoldina"};

// The words after which a run of digits is a telephone number: its names, the verbs that ask to
// call it, and "número" with its abbreviation.
const char *const TELEPHONE_WORDS[] = {
    "telefone",     "telefones",     "tel",       "telef",    "fone",    "celular",  "celulares",
    "telem\xF3vel", "telem\xF3veis", "fax",       "whatsapp", "contato", "contacto", "ligue",
    "liga",         "ligar",         "n\xFAmero", "n\xBA",    "n.\xBA"};

// Whether word is one of the lower-case words of list, its letters in any case.
template <size_t N>
bool oneOf(const Charset *charset, const std::string &word, const char *const (&list)[N]) {
    for (const char *w : list)
        if (sameCutLetters(charset, word, w))
            return true;
    return false;
}

// A word of no place in the window: it stands where the token before it ends.
void spokenWord(PtCutState *s, const char *word) {
    CutterToken &t =
        storeCutToken(s->context, word, static_cast<int>(std::strlen(word)), TOKEN_LC, false);
    t.start = t.end = nullptr;
}

// Whether one of the five words stored before, in this run, asks for a telephone number;
// colons, periods and brackets between them are passed over.
bool afterTelephoneWord(const PtCutState *s) {
    const CutScannerContext &c = s->context;
    int words = 0;
    for (int k = 1; k <= c.count; k++) {
        const CutterToken &t = c.ring[(c.writeIndex + CUT_RING_SIZE - k) % CUT_RING_SIZE];
        if (!t.word) {
            const char first = t.punct ? t.punct.get()[0] : '\0';
            if (first == '\0' || !std::strchr(":.()", first))
                return false;
            continue;
        }
        if (oneOf(c.charset, std::string(t.word.get()), TELEPHONE_WORDS))
            return true;
        if (++words == 5)
            return false;
    }
    return false;
}

} // namespace

void ptStoreNumber(PtCutState *s, const char *text, int n, uint32_t kind) {
    if (ptTelephoneDigits(text, static_cast<size_t>(n)) && afterTelephoneWord(s))
        kind = TOKEN_NUMBER_SEQUENCE;
    storeCutToken(s->context, text, n, kind, false);
}

void ptStoreAbbreviation(PtCutState *s, const char *text, int n, bool title) {
    storeCutAbbreviation(s->context, s->end, text, n, title);
}

void ptStoreRoman(PtCutState *s, const char *text, int n) {
    uint32_t kind = 0;
    std::string before, digits;
    const bool previous = lastCutWord(s->context, s->wordBefore, kind, before);
    const size_t length = cutRomanDigits(text, n, digits);
    bool numbered = false, feminine = false;
    if (previous && length > 0) {
        numbered = oneOf(s->context.charset, before, NUMBERING_NOUNS);
        // After a name of three letters or more (João XXIII, Pedro II), below a hundred: a lone
        // C, D, L or M is a letter (vitamina C), and MC or CD no regnal number.
        const bool letter = n == 1 && std::strchr("CDLM", *text);
        if (!numbered && (kind & TOKEN_IC) == TOKEN_IC && before.size() >= 3 && !letter &&
            length <= 2) {
            numbered = true;
            feminine = oneOf(s->context.charset, before, QUEENS_NAMES);
        }
    }
    if (!numbered) {
        storeCutToken(s->context, text, n, TOKEN_ROMAN, false);
        return;
    }
    digits.resize(length);
    const bool ordinal = length == 1 || (length == 2 && digits[0] == '1' && digits[1] == '0');
    if (ordinal)
        digits += feminine ? '\xAA' : '\xBA';
    storeCutTokenFor(s->context, text, n, digits.c_str(), static_cast<int>(digits.size()),
                     ordinal ? TOKEN_ORDINAL : TOKEN_NUMBER);
}

void ptStoreMoney(PtCutState *s, const char *text, int n) {
    const char *end = text + n;
    const char *p = text + 2; // past "R$"
    while (p < end && !numread::isDigit(*p))
        p++;
    const char *number = p;
    std::string units;
    while (p < end && (numread::isDigit(*p) || *p == '.')) {
        if (*p != '.')
            units += *p;
        p++;
    }
    const char *integerEnd = p;
    std::string cents;
    if (p < end && *p == ',') {
        for (p++; p < end && numread::isDigit(*p); p++)
            cents += *p;
    }
    const char *numberEnd = p;
    while (p < end && !uisalpha(codeAt(s->context.charset, p)))
        p++;
    const char *scale = p < end ? p : nullptr;

    const bool zero = units.find_first_not_of('0') == std::string::npos;
    if (cents.size() == 1)
        cents += '0';
    const bool noCents = cents.find_first_not_of('0') == std::string::npos;
    const bool grouped = std::memchr(number, '.', static_cast<size_t>(integerEnd - number));
    if (scale) {
        // A scale word follows: the number with its decimals, the scale word, "de" but after
        // "mil", then "reais" (R$ 36 bilhões, R$ 2,5 milhões, R$ 5 mil).
        const int length = static_cast<int>(numberEnd - number);
        storeCutToken(s->context, number, length,
                      grouped         ? TOKEN_REAL_NUMBER
                      : cents.empty() ? TOKEN_NUMBER
                                      : TOKEN_DECIMAL,
                      false);
        storeCutToken(s->context, scale, static_cast<int>(end - scale), TOKEN_LC, false);
        if (end - scale > 3)
            spokenWord(s, "de");
        spokenWord(s, "reais");
        return;
    }
    if (!zero || noCents) {
        storeCutToken(s->context, number, static_cast<int>(integerEnd - number),
                      grouped ? TOKEN_REAL_NUMBER : TOKEN_NUMBER, false);
        // A whole number of millions or more takes "de" (um milhão de reais).
        const bool millions =
            units.size() > 6 && !zero && units.compare(units.size() - 6, 6, "000000") == 0;
        if (millions)
            spokenWord(s, "de");
        spokenWord(s, units.find_first_not_of('0') == units.size() - 1 && units.back() == '1'
                          ? "real"
                          : "reais");
    }
    if (noCents)
        return;
    if (!zero)
        spokenWord(s, "e");
    CutterToken &t = storeCutToken(s->context, cents.c_str(), static_cast<int>(cents.size()),
                                   TOKEN_NUMBER, false);
    t.start = integerEnd;
    t.end = numberEnd;
    t.inputText = OwnedString(std::string(integerEnd, numberEnd).c_str());
    spokenWord(s, cents == "01" ? "centavo" : "centavos");
}

// A sentence ends behind the signs unless a lower-case word follows; after initials whose dot
// was given back, a single dot ends one only perhaps, and only before a letter, an opening sign
// or the end of the text.
const char *ptSentenceMark(PtCutState *s, const char *text, int n) {
    auto byteAt = [s](const char *p) -> uint8_t {
        return p < s->end ? static_cast<uint8_t>(*p) : 0;
    };
    auto code = [s](uint8_t b) { return charToUnicode(s->context.charset, b); };
    const char *p = text + n;
    uint8_t b = byteAt(p);
    const char *mark = nullptr;
    bool blanks = b != 0 && b != '\n' && uisspace(code(b));
    if (blanks) {
        while ((b = byteAt(p)) != 0 && b != '\n' && uisspace(code(b)))
            p++;
        if (s->initials == 0) {
            if (uislower(code(b)))
                s->initials = 2;
            else
                mark = "yes";
        }
    } else if (s->initials == 0) {
        mark = "yes";
    }
    if (!mark) {
        if (n > 1 || b == '\n')
            mark = "yes";
        else if (s->initials == 1 && (b == 0 || uisalpha(code(b)) || opensAfterInitials(b)))
            mark = "maybe";
    }
    s->initials = 0;
    return mark;
}

PtCutterModule::PtCutterModule(const Reporter *owner)
    : CutterModule(owner, LanguageCode(PORTUGUESE), TESSIVANE_CP1252,
                   &charsetTable[TESSIVANE_CP1252 - 1]) {}

int PtCutterModule::cutText() {
    PtCutState state{cutContext(), window() + windowFill(), 0, 0, 0, &wordBefore_};
    const int before = state.context.count;
    if (state.context.sayAs &&
        static_cast<const SayAsItem *>(state.context.sayAs)->interpretAs == 4)
        state.remaining = static_cast<int>(windowFill());

    const char *stoppedAt =
        runCutScanner<pt_cut_yy_traits>(&state, window(), windowFill() + 2, this);

    // A run that began on a full ring stored nothing: its match goes whole into one more
    // entry, so that the caller's next run moves on.
    if (stoppedAt && state.context.count == before && state.stopped > 0 && before < CUT_RING_SIZE) {
        reportWarning("%s (%d): warning - input too complex", "pt_cutter_flex", TOO_COMPLEX_LINE);
        storeCutToken(state.context, stoppedAt, state.stopped, TOKEN_TOO_COMPLEX, false);
        stoppedAt += state.stopped;
        if (stoppedAt >= window() + windowFill())
            stoppedAt = nullptr;
    }

    // The last token, for a Roman numeral at the start of the next run.
    keepLastCutWord(state.context, wordBefore_);

    // Curly apostrophes become straight ones; the word keeps its text as it was input.
    straightenApostrophes(state.context, before);
    return finishCut(state.context, stoppedAt);
}

ProcessingModule *createPtCutterModule(const Reporter *owner) {
    return new (std::nothrow) PtCutterModule(owner);
}

} // namespace tessivane
