#pragma once
// What the generated morphology scanner pt_lex_morph shares with its driver.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

// The Portuguese morphological records, two per rule line (direction 0, then 1).
extern const MorphRule ptMorphRules[];
extern const size_t ptMorphRuleCount;

// Longest word scanned; the lexique refuses longer ones before.
constexpr size_t PT_MORPH_WORD_MAX = 4096;

// Appends to list every analysis the rules find in the word of length bytes, which its buffer
// follows with a newline and two NULs (scanned in place): position by position from the word's
// start, at one position the longer matches first, then rule order, each rule's records in
// ascending code order. The list is never emptied here. 0 after a scan (or none, for a buffer
// without the two NULs or a word too long); the scanner's failure code when it could not be
// created. Memory exhaustion throws 4, a scanner fault 5.
int pt_runMorphScanner(char *buffer, size_t length, LexResultList &list);

// The table the records of the analyses point into: ptMorphRuleCount records, indexed by code.
const MorphRule *ptMorphTable();

} // namespace tessivane

#define PT_MORPH_PUSH(record)                                                                      \
    tessivane::pushLexResult(*yyextra, (record),                                                   \
                             static_cast<int32_t>(yytext - YY_CURRENT_BUFFER_LVALUE->yy_ch_buf),   \
                             static_cast<uint64_t>(yyleng))

// The generated scanner's interface, and its traits for the drivers.
TESSIVANE_SCANNER(pt_lex_morph, tessivane::LexResultList *)
