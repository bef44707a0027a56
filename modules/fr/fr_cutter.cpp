#include "modules/fr/fr_cutter.h"

#include <cstring>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/fr/fr_cut_scanner.h"
#include "modules/fr/fr_language.h"
#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(fr_cut_yy, tessivane::FrCutState *)

namespace tessivane {

namespace {

constexpr int FRENCH = 33;

} // namespace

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
    if (n != 1 || (!atEnd && d == '\n'))
        return "yes";
    if (lowerFollows)
        return nullptr;
    if (atEnd || uisalpha(d) ||
        (d != 0 && d < 0x80 && std::strchr("`({[,&", static_cast<int>(d))) || d == 0xAB ||
        d == 0x2039 || d == 0x201C || d == 0x2018 || d == 0x201A || d == 0x201E)
        return "maybe";
    return nullptr;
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

    const char *stoppedAt =
        runCutScanner<fr_cut_yy_traits>(&state, window(), windowFill() + 2, this);

    // Curly apostrophes become straight ones; the word keeps its text as it was input.
    straightenApostrophes(state.context, before);
    return finishCut(state.context, stoppedAt);
}

ProcessingModule *createFrCutterModule(const Reporter *owner) {
    return new (std::nothrow) FrCutterModule(owner);
}

} // namespace tessivane
