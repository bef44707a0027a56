#include "modules/es/es_cutter.h"

#include <cstring>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/es/es_cut_scanner.h"
#include "modules/polyglot/scanner_driver.h"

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

} // namespace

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
    EsCutState state{cutContext(), window() + windowFill(), 0, false, 0};
    const int before = state.context.count;
    if (state.context.sayAs &&
        static_cast<const SayAsItem *>(state.context.sayAs)->interpretAs == SAY_CHARACTERS) {
        state.spellStart = true;
        state.budget = static_cast<int64_t>(windowFill());
    }

    const char *stoppedAt =
        runCutScanner<es_cut_yy_traits>(&state, window(), windowFill() + 2, this);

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
