#pragma once
// What the generated letter-to-sound scanner fr_lex_trans calls from its rule actions.
#include <cstdint>

#include "kernel/core/reporter.h"
#include "modules/fr/fr_trans.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

// Whether the text from base up to the token at token ends with the left-context program. The
// token's first byte is replaced by a NUL for the test and put back.
inline bool frTransLeft(char *base, char *token, const uint8_t *program) {
    PatternGroups groups;
    const char *start = nullptr, *end = nullptr;
    char saved = *token;
    *token = '\0';
    int matched = matchPattern(groups, base, program, &start, &end);
    *token = saved;
    return matched && end == token;
}

// Whether the word's tags match the pattern list; a word without tags matches none.
inline bool frTransHasTags(const TransScannerContext *c, const char *patterns) {
    return c->tags && c->tagSet->matchList(patterns, c->tags) == 1;
}

} // namespace tessivane

#define FR_TRANS_LEFT(program)                                                                     \
    tessivane::frTransLeft(YY_CURRENT_BUFFER_LVALUE->yy_ch_buf, yytext, program)
#define FR_TRANS_TRACE(rule)                                                                       \
    do {                                                                                           \
        if (yyextra->verbose && yyextra->module)                                                   \
            yyextra->module->traceMessage(true, "%s", tessivane::frTransRuleTraces[(rule)-1]);     \
    } while (0)
