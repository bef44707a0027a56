#pragma once
// The records the test scanners fill: the cutter's token ring and the library's list of
// analyses.
#include <string>
#include <vector>

#include "modules/polyglot/cutter.h"
#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/scanner.h"

namespace zz {

inline void storeToken(tessivane::CutScannerContext *c, const char *text, size_t length) {
    tessivane::CutterToken &t = c->ring[c->writeIndex];
    t.start = text;
    t.end = text + length;
    t.word.set(text, length);
    c->writeIndex = (c->writeIndex + 1) % tessivane::CUT_RING_SIZE;
    ++c->count;
}

// The test morphology rules record their number as the index of one of these empty records.
inline const tessivane::MorphRule ruleRecords[4] = {};

inline const tessivane::Reporter *morphModule(tessivane::MorphScannerContext *c) {
    return c->results ? c->results->module : nullptr;
}

inline void pushResult(tessivane::MorphScannerContext *c, int rule, const char *, size_t length) {
    tessivane::pushLexResult(*c->results, rule, 0, length);
}

} // namespace zz
