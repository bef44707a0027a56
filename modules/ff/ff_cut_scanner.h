#pragma once
// What the Fula and Swahili cut scanners share with their drivers: the state of one run (the
// UTF-8 cutters' base), the token actions their rules call, and the Fula sentence and separator
// tests. Each scanner defines CUT_SEPARATOR_LENGTH(text, length), the bytes of the separator
// that ends a match, and CUT_SENTENCE_MARK(state, text, n, held), the mark of a run of n
// sentence-end bytes, before its rules use the actions.
#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/polyglot/utf8_cutter.h"

namespace tessivane {

// The separator after a Fula ordinal: a delimiter, or any character whose UTF-8 form begins
// with 0xC2 (2 bytes).
int ffOrdinalSeparatorLength(const char *text, int length);

// One run of the cut scanner T over the window (its text and two NULs, size counting them),
// the tokens counted in the state's context. Returns where a full ring stopped the run, null at
// the end. A result other than 0 and 1, which the rules never give, stores the match in hand as
// one TOKEN_TOO_COMPLEX word with a warning naming flexName, and the cut resumes after it. A
// scanner that cannot be made, or a window it refuses, throws 4.
template <class T>
const char *cutWindowGuarded(Utf8CutState &state, char *window, size_t size, const Reporter *module,
                             const char *flexName) {
    constexpr int TOO_COMPLEX_LINE = 440;
    ScannerRun<T> run(&state);
    if (!run.created() || !run.scan(window, size))
        throwError(ERR_MEMORY);
    const int result = run.lex();
    if (result == 0)
        return nullptr;
    const char *stoppedAt = run.text();
    if (result != 1) {
        if (module)
            module->reportWarning("%s (%d): warning - input too complex", flexName,
                                  TOO_COMPLEX_LINE);
        const int length = static_cast<int>(run.length());
        storeCutToken(state.context, stoppedAt, length, TOKEN_TOO_COMPLEX, false);
        stoppedAt += length;
        if (stoppedAt >= state.end)
            stoppedAt = nullptr;
    }
    return stoppedAt;
}

} // namespace tessivane

// The actions, used inside the rules of a scanner whose extra data is a Utf8CutState.
// A full ring stops the run before the match, which stays unconsumed and intact in place.
#define CUT_FULL_STOP()                                                                            \
    do {                                                                                           \
        if (utf8CutFull(yyextra)) {                                                                \
            yyless(0);                                                                             \
            *yytext = yyg->yy_hold_char;                                                           \
            return 1;                                                                              \
        }                                                                                          \
    } while (0)
#define CUT_WORD(kind) storeCutToken(yyextra->context, yytext, yyleng, (kind), false)
#define CUT_TOKEN(kind, next)                                                                      \
    do {                                                                                           \
        CUT_FULL_STOP();                                                                           \
        CUT_WORD(kind);                                                                            \
        BEGIN(next);                                                                               \
    } while (0)
#define CUT_PUNCT(kind, next)                                                                      \
    do {                                                                                           \
        CUT_FULL_STOP();                                                                           \
        storeCutToken(yyextra->context, yytext, yyleng, (kind), true);                             \
        BEGIN(next);                                                                               \
    } while (0)
// A token followed by separator bytes (given back, their count by measure).
#define CUT_BEFORE(kind, next, measure)                                                            \
    do {                                                                                           \
        CUT_FULL_STOP();                                                                           \
        yyless(yyleng - measure(yytext, yyleng));                                                  \
        CUT_WORD(kind);                                                                            \
        BEGIN(next);                                                                               \
    } while (0)
#define CUT_BEFORE_SEP(kind, next) CUT_BEFORE(kind, next, CUT_SEPARATOR_LENGTH)
// A one-byte token whose follower is given back: as a word of kind, or as punctuation (kind 0).
#define CUT_FIRST_BYTE(punct, kind, next)                                                          \
    do {                                                                                           \
        CUT_FULL_STOP();                                                                           \
        yyless(1);                                                                                 \
        storeCutToken(yyextra->context, yytext, 1, (kind), (punct));                               \
        BEGIN(next);                                                                               \
    } while (0)
// An address piece counts down the address's bytes, whatever its own length.
#define CUT_PIECE(kind)                                                                            \
    do {                                                                                           \
        CUT_FULL_STOP();                                                                           \
        yyextra->urlRemaining -= yyleng;                                                           \
        CUT_WORD(kind);                                                                            \
    } while (0)
// A byte of an address or a character of a spelled stretch; with nothing left it ends the mode.
#define CUT_CHARACTER()                                                                            \
    do {                                                                                           \
        if (yyextra->urlRemaining == 0) {                                                          \
            yyless(0);                                                                             \
            BEGIN(INITIAL);                                                                        \
        } else {                                                                                   \
            CUT_FULL_STOP();                                                                       \
            yyextra->urlRemaining -= yyleng;                                                       \
            CUT_WORD(TOKEN_SYMBOL_URL);                                                            \
        }                                                                                          \
    } while (0)
// Initials: a final period is given back for the sentence-end rules to judge.
#define CUT_INITIALS()                                                                             \
    do {                                                                                           \
        CUT_FULL_STOP();                                                                           \
        yyextra->initialPeriod = yytext[yyleng - 1] == '.';                                        \
        if (yyextra->initialPeriod)                                                                \
            yyless(yyleng - 1);                                                                    \
        CUT_WORD(TOKEN_INITIALS);                                                                  \
        BEGIN(AFTER_WORD);                                                                         \
    } while (0)
// A run of periods or ! ? marks (of n bytes) is the token; what follows it is given back.
#define CUT_SENTENCE(n)                                                                            \
    do {                                                                                           \
        CUT_FULL_STOP();                                                                           \
        int n_ = (n);                                                                              \
        yyless(n_);                                                                                \
        const char *eos_ = CUT_SENTENCE_MARK(yyextra, yytext, n_, yyg->yy_hold_char);              \
        storeCutToken(yyextra->context, yytext, n_, 0, true, eos_);                                \
        BEGIN(INITIAL);                                                                            \
    } while (0)
