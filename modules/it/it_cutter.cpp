#include "modules/it/it_cutter.h"

#include <cstring>
#include <new>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/it/it_cut_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/token_kinds.h"

TESSIVANE_SCANNER(it_cut_yy, tessivane::ItCutState *)

namespace tessivane {

namespace {

constexpr int ITALIAN = 39;
constexpr int SAY_CHARACTERS = 4;
// The rule source line the warning of a match that can never fit names.
constexpr int TOO_COMPLEX_LINE = 435;

// The bytes after which a possible sentence end after initials stays possible.
bool opensPhrase(uint8_t c) {
    static const char openers[] = "({[\xAB\x8B\x93\x91\x82\x84,&`";
    return c != 0 && std::strchr(openers, static_cast<char>(c)) != nullptr;
}

} // namespace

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
