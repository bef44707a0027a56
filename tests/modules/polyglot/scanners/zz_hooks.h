/*
 * Macros that route a flex scanner's memory requests and fatal errors to the library's helpers, so
 * that failures leave the scanner as thrown codes instead of ending the process.
 */
#pragma once
// The allocation and fatal-error conventions shared by the test scanners. MODULE names the
// reporting module of the scanner's context.
#include "modules/polyglot/scanner.h"

// Needs yyscanner in scope. The extra data is tested first because an error can come before a
// context is attached; the reporter is then null.
#define ZZ_SCANNER_FATAL(MODULE, msg)                                                              \
    tessivane::scannerFatalError(                                                                  \
        yyget_extra(yyscanner) ? yyget_extra(yyscanner)->MODULE : nullptr, msg)

// Expand once per scanner, with flex's own yyalloc, yyrealloc and yyfree switched off, or they are
// defined twice.
#define ZZ_SCANNER_ALLOCATORS                                                                      \
    void *yyalloc(yy_size_t n, yyscan_t) {                                                         \
        return tessivane::scannerAlloc(n);                                                         \
    }                                                                                              \
    void *yyrealloc(void *p, yy_size_t n, yyscan_t) {                                              \
        return tessivane::scannerRealloc(p, n);                                                    \
    }                                                                                              \
    void yyfree(void *p, yyscan_t) {                                                               \
        tessivane::scannerFree(p);                                                                 \
    }
