#include "modules/pt/pt_cutter.h"

#include <cstring>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/pt/pt_cut_scanner.h"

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

} // namespace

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
    PtCutState state{cutContext(), window() + windowFill(), 0, 0, 0};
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

    // Curly apostrophes become straight ones; the word keeps its text as it was input.
    straightenApostrophes(state.context, before);
    return finishCut(state.context, stoppedAt);
}

ProcessingModule *createPtCutterModule(const Reporter *owner) {
    return new (std::nothrow) PtCutterModule(owner);
}

} // namespace tessivane
