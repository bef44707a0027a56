#pragma once
// What the generated letter-to-sound scanners call from their rule actions, the same for every
// language: the left-context test, the tag test and the rule's trace.
#include <cstdint>

#include "kernel/core/reporter.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

// Whether the text from base up to the token at token ends with the left-context program. The
// token's first byte is replaced by a NUL for the test and put back.
inline bool transLeft(char *base, char *token, const uint8_t *program) {
    PatternGroups groups;
    const char *start = nullptr, *end = nullptr;
    char saved = *token;
    *token = '\0';
    int matched = matchPattern(groups, base, program, &start, &end);
    *token = saved;
    return matched && end == token;
}

// The same for a program of a fixed length bytes, anchored: the only place its match can start
// is length bytes before the token.
inline bool transLeftFixed(char *base, char *token, const uint8_t *program, size_t length) {
    if (static_cast<size_t>(token - base) < length)
        return false;
    return transLeft(token - length, token, program);
}

// Whether the word's tags match the pattern list; a word without tags matches none.
inline bool transHasTags(const TransScannerContext *c, const char *patterns) {
    return c->tags && c->tagSet->matchList(patterns, c->tags) == 1;
}

// Traces the rule (1 to the rule count) from the language's trace lines when asked to.
inline void transTrace(const TransScannerContext *c, const char *const *traces, int rule) {
    if (c->verbose && c->module)
        c->module->traceMessage(true, "%s", traces[rule - 1]);
}

} // namespace tessivane

#define TESSIVANE_TRANS_LEFT(program)                                                              \
    tessivane::transLeft(YY_CURRENT_BUFFER_LVALUE->yy_ch_buf, yytext, program)
#define TESSIVANE_TRANS_LEFT_FIXED(program, length)                                                \
    tessivane::transLeftFixed(YY_CURRENT_BUFFER_LVALUE->yy_ch_buf, yytext, program, length)
