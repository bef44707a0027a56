#pragma once
// The records the test scanners fill: the cutter's token ring and a list of analyses.
#include <string>
#include <vector>

#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {
class Reporter;

struct LexResultList {
    Reporter *module;
    struct Result {
        int code;
        const char *start;
        size_t length;
    };
    std::vector<Result> results;
};
} // namespace tessivane

namespace zz {

inline void storeToken(tessivane::CutScannerContext *c, const char *text, size_t length) {
    tessivane::CutterToken &t = c->ring[c->writeIndex];
    t.start = text;
    t.end = text + length;
    t.word.set(text, length);
    c->writeIndex = (c->writeIndex + 1) % tessivane::CUT_RING_SIZE;
    ++c->count;
}

inline tessivane::Reporter *morphModule(tessivane::MorphScannerContext *c) {
    return c->results ? c->results->module : nullptr;
}

inline void pushResult(tessivane::MorphScannerContext *c, int code, const char *start,
                       size_t length) {
    c->results->results.push_back({code, start, length});
}

} // namespace zz
