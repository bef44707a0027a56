#pragma once
// What the generated morphology scanner fr_lex_morph shares with its driver.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The French morphological records, two per rule line (direction 0, then 1).
extern const MorphRule frMorphRules[];
extern const size_t frMorphRuleCount;

// Longest word scanned; the lexique refuses longer ones before.
constexpr size_t FR_MORPH_WORD_MAX = 4096;

// Appends to list every rewrite the rules allow in the word of length bytes, which its buffer
// follows with a newline and two NULs (scanned in place): ascending position, then descending
// match length, rule order and record index. 0 after a scan (or none, for a buffer without the
// two NULs or a word too long); the scanner's failure code when it could not be created.
int fr_runMorphScanner(char *buffer, size_t length, LexResultList &list);

} // namespace tessivane

#define FR_MORPH_PUSH(record)                                                                      \
    tessivane::pushLexResult(*yyextra, (record),                                                   \
                             static_cast<int32_t>(yytext - YY_CURRENT_BUFFER_LVALUE->yy_ch_buf),   \
                             static_cast<uint64_t>(yyleng))
