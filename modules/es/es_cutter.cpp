#include "modules/es/es_cutter.h"

#include <cstring>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/es/es_cut_scanner.h"
#include "modules/polyglot/cut_actions.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/token_kinds.h"

TESSIVANE_SCANNER(es_cut_yy, tessivane::EsCutState *)

namespace tessivane {

namespace {

constexpr int SPANISH = 34;
constexpr int SAY_CHARACTERS = 4;

uint32_t codeAt(const Charset *charset, const char *p) {
    return charToUnicode(charset, static_cast<uint8_t>(*p));
}

// The signs that open what follows: after initials, a single period before one of them may
// end the sentence.
bool opensText(uint32_t c) {
    return (c != 0 && c < 0x80 && std::strchr("`({[,&", static_cast<int>(c))) || c == 0xAB ||
           c == 0x2039 || c == 0x201C || c == 0x2018 || c == 0x201A || c == 0x201E;
}

// The nouns after which a Roman numeral is a cardinal: siglo XXI, capítulo IV (RAE and ASALE,
// "Ortografía de la lengua española", 2010, on Roman numerals: centuries, volumes, parts of a
// text; regnal numbers as ordinals up to ten). Octal escapes where a hex one would take the
// next letter.
const char *const NUMBERING_NOUNS[] = {
    "siglo",  "siglos",       "cap\xEDtulo", "tomo",     "volumen",    "parte",
    "libro",  "acto",         "t\xEDtulo",   "apartado", "secci\xF3n", "canto",
    "escena", "fasc\355culo", "lecci\xF3n",  "tema",     "anexo",      "art\355culo"};

// Queens' names, whose regnal ordinal is feminine: Isabel II (segunda), Juana I (primera).
const char *const QUEENS_NAMES[] = {
    "isabel",     "mar\355a",    "juana",     "catalina", "ana",     "leonor",  "urraca",
    "berenguela", "blanca",      "margarita", "sancha",   "beatriz", "teresa",  "cristina",
    "victoria",   "guillermina", "juliana",   "carlota",  "luisa",   "mariana", "constanza",
    "petronila",  "matilde",     "elena",     "sof\355a"};

} // namespace

// The lexicon keys an abbreviation without the blanks within it: "a. C." as "a.C.".
void esStoreAbbreviation(EsCutState *s, const char *text, int n, bool title) {
    CutterToken &t = storeCutAbbreviation(s->context, s->end, text, n, title);
    std::string word(text, static_cast<size_t>(n));
    if (word.find_first_of(" \xA0") == std::string::npos)
        return;
    std::erase_if(word, [](char c) { return c == ' ' || c == '\xA0'; });
    t.word = OwnedString(word.c_str());
    t.inputText = OwnedString(std::string(text, static_cast<size_t>(n)).c_str());
}

void esStoreRoman(EsCutState *s, const char *text, int n) {
    uint32_t kind = 0;
    std::string before, digits;
    const bool previous = lastCutWord(s->context, s->wordBefore, kind, before);
    const size_t length = cutRomanDigits(text, n, digits);
    bool cardinal = false, ordinal = false, feminine = false;
    if (previous && length > 0) {
        for (const char *noun : NUMBERING_NOUNS)
            cardinal = cardinal || sameCutLetters(s->context.charset, before, noun);
        // A name of three letters or more: Felipe II, Alfonso X, Juan XXIII (ordinals to ten,
        // then cardinals); a lone C, D, L or M after a name is a letter (vitamina C).
        const bool letter = n == 1 && std::strchr("CDLM", *text);
        if (!cardinal && (kind & TOKEN_IC) == TOKEN_IC && before.size() >= 3 && !letter) {
            ordinal = length == 1 || (length == 2 && digits[0] == '1' && digits[1] == '0');
            cardinal = !ordinal;
            for (const char *name : QUEENS_NAMES)
                feminine = feminine || sameCutLetters(s->context.charset, before, name);
        }
    }
    if (!cardinal && !ordinal) {
        storeCutToken(s->context, text, n, TOKEN_ROMAN, false);
        return;
    }
    digits.resize(length);
    if (ordinal)
        digits += feminine ? '\xAA' : '\xBA';
    storeCutTokenFor(s->context, text, n, digits.c_str(), static_cast<int>(digits.size()),
                     ordinal ? TOKEN_ORDINAL : TOKEN_NUMBER);
}

void esStoreUnit(EsCutState *s, const char *text, int n) {
    const std::string word = "_" + std::string(text, static_cast<size_t>(n));
    storeCutTokenFor(s->context, text, n, word.c_str(), static_cast<int>(word.size()), TOKEN_LC);
}

// A run of final signs ends a sentence unless a lower-case word follows the blanks, or the
// period was the one initials gave back: that is perhaps an end before a letter or an opening
// sign, and a longer run or a line feed always is.
const char *esSentenceMark(EsCutState *s, const char *text, int n) {
    const Charset *charset = s->context.charset;
    const char *p = text + n;
    uint32_t follower = p < s->end ? codeAt(charset, p) : 0;
    if (follower != 0 && follower != '\n' && uisspace(follower)) {
        while (p < s->end && *p != '\n' && uisspace(codeAt(charset, p)))
            p++;
        follower = p < s->end ? codeAt(charset, p) : 0;
        if (s->afterInitials == 0) {
            if (!uislower(follower))
                return "yes";
            s->afterInitials = 2;
        }
    }
    if (s->afterInitials == 0 || n != 1 || follower == '\n')
        return "yes";
    if (s->afterInitials == 1 && (uisalpha(follower) || opensText(follower)))
        return "maybe";
    return nullptr;
}

EsCutterModule::EsCutterModule(const Reporter *owner)
    : CutterModule(owner, LanguageCode(SPANISH), TESSIVANE_CP1252,
                   &charsetTable[TESSIVANE_CP1252 - 1]) {}

int EsCutterModule::cutText() {
    EsCutState state{cutContext(), window() + windowFill(), 0, false, 0, &wordBefore_};
    const int before = state.context.count;
    if (state.context.sayAs &&
        static_cast<const SayAsItem *>(state.context.sayAs)->interpretAs == SAY_CHARACTERS) {
        state.spellStart = true;
        state.budget = static_cast<int64_t>(windowFill());
    }

    const char *stoppedAt =
        runCutScanner<es_cut_yy_traits>(&state, window(), windowFill() + 2, this);
    // The last token, for a Roman numeral at the start of the next run.
    keepLastCutWord(state.context, wordBefore_);

    // Curly apostrophes become straight ones; the word keeps its text as it was input.
    straightenApostrophes(state.context, before);
    return finishCut(state.context, stoppedAt);
}

ProcessingModule *EsCutterModule::create(const Reporter *owner) {
    return new (std::nothrow) EsCutterModule(owner);
}

ProcessingModule *createEsCutterModule(const Reporter *owner) {
    return EsCutterModule::create(owner);
}

} // namespace tessivane
