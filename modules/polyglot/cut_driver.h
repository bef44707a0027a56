#pragma once
// The driver of the cut scanners whose actions are those of cut_actions.h.
#include <cstddef>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "modules/polyglot/cut_actions.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

// Cuts size bytes at window (its text and two NULs) in place with the scanner of T over state.
// A match that can never fit the ring becomes one TOKEN_TOO_COMPLEX word, with a warning naming
// flexName and line. Returns where the run stopped (for finishCut), null at the end. name: the
// module named when the scanner cannot be made (which throws 4).
template <class T>
const char *runNumberCutScanner(typename T::ExtraType state, char *window, size_t size,
                                const Reporter *module, const char *name, const char *flexName,
                                int line) {
    ScannerRun<T> run(state);
    if (!run.created())
        fail(module, ERR_MEMORY, "%s: cannot create the scanner", name);
    if (!run.scan(window, size))
        fail(module, ERR_MEMORY, "%s: cannot set up the scanner buffer", name);
    const int result = run.lex();
    const char *stoppedAt = result ? run.text() : nullptr;
    if (result >= CUT_NEVER_FITS && state->pending) {
        module->reportWarning("%s (%d): warning - input too complex", flexName, line);
        CutterToken &t = cutNextToken(state->context);
        t.start = state->pending;
        t.end = state->pending + state->pendingLength;
        t.word.set(state->pending, static_cast<size_t>(state->pendingLength));
        t.inputText.set(state->pending, static_cast<size_t>(state->pendingLength));
        t.kind = TOKEN_TOO_COMPLEX;
        stoppedAt = t.end;
    }
    return stoppedAt;
}

} // namespace tessivane
