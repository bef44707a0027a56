#pragma once
// The token actions of the UTF-8 cut scanners, included by their rule files after flex's own
// definitions: each names what the matched text becomes (yytext, yyleng, yyless and the start
// conditions are the scanner's), over the Utf8CutState of the run.
#include "modules/polyglot/token_kinds.h"
#include "modules/polyglot/utf8_cutter.h"

/* A full ring stops the run before the match, which stays unconsumed and intact in place. */
#define FULL_STOP()                                                                                \
    do {                                                                                           \
        if (tessivane::utf8CutFull(yyextra)) {                                                     \
            yyless(0);                                                                             \
            *yytext = yyg->yy_hold_char;                                                           \
            return 1;                                                                              \
        }                                                                                          \
    } while (0)
#define WORD(kind) tessivane::storeCutToken(yyextra->context, yytext, yyleng, kind, false)
#define PUNCT(kind) tessivane::storeCutToken(yyextra->context, yytext, yyleng, kind, true)
#define TOKEN(kind, next)                                                                          \
    do {                                                                                           \
        FULL_STOP();                                                                               \
        WORD(kind);                                                                                \
        BEGIN(next);                                                                               \
    } while (0)
#define PUNCT_TO(next)                                                                             \
    do {                                                                                           \
        FULL_STOP();                                                                               \
        PUNCT(0);                                                                                  \
        BEGIN(next);                                                                               \
    } while (0)
/* A token followed by a separator, which is given back whole. */
#define BEFORE_SEP(kind, next)                                                                     \
    do {                                                                                           \
        FULL_STOP();                                                                               \
        yyless(yyleng - tessivane::utf8SeparatorLength(yytext, yyleng));                           \
        WORD(kind);                                                                                \
        BEGIN(next);                                                                               \
    } while (0)
/* An address piece counts down the address's bytes. */
#define PIECE(kind)                                                                                \
    do {                                                                                           \
        FULL_STOP();                                                                               \
        yyextra->urlRemaining -= yyleng;                                                           \
        WORD(kind);                                                                                \
    } while (0)
/* A character of an address or a spelled stretch; with no byte left it ends the mode. */
#define CHARACTER()                                                                                \
    do {                                                                                           \
        if (yyextra->urlRemaining == 0) {                                                          \
            yyless(0);                                                                             \
            BEGIN(INITIAL);                                                                        \
        } else {                                                                                   \
            FULL_STOP();                                                                           \
            yyextra->urlRemaining -= yyleng;                                                       \
            WORD(tessivane::TOKEN_SYMBOL_URL);                                                     \
        }                                                                                          \
    } while (0)
/* Initials: a final period is given back for the sentence-end rules to judge. */
#define INITIALS()                                                                                 \
    do {                                                                                           \
        FULL_STOP();                                                                               \
        if (yytext[yyleng - 1] == '.') {                                                           \
            yyextra->initialPeriod = true;                                                         \
            yyless(yyleng - 1);                                                                    \
        } else                                                                                     \
            yyextra->initialPeriod = false;                                                        \
        WORD(tessivane::TOKEN_INITIALS);                                                           \
        BEGIN(AFTER_WORD);                                                                         \
    } while (0)
/* A run of periods or ! ? marks: the run is the token, what follows it is given back. */
#define SENTENCE()                                                                                 \
    do {                                                                                           \
        FULL_STOP();                                                                               \
        int n_ = tessivane::utf8SentenceRun(yytext, yyleng);                                       \
        yyless(n_);                                                                                \
        const char *eos_ = tessivane::utf8SentenceMark(yyextra, yytext, n_, yyg->yy_hold_char);    \
        tessivane::storeCutToken(yyextra->context, yytext, n_, 0, true, eos_);                     \
        BEGIN(INITIAL);                                                                            \
    } while (0)
