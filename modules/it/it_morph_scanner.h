#pragma once
// What the generated morphology scanner it_lex_morph shares with its driver.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

// The records the rules name: codes 0 to 2740 of the Italian morphology table.
constexpr int IT_MORPH_RECORDS = 2741;
// The records, from the generated table: the rule lines' records in code order.
extern const MorphRule itMorphRules[IT_MORPH_RECORDS];
// The scanner's rules with codes (1 to 921), from the generated tables.
extern const int itMorphScanRules;

// Longest word scanned: with its newline and two NULs, the longest first match attempt still
// fits the scanner's state stack.
constexpr size_t IT_MORPH_WORD_MAX = 16382;

// Appends to list (whose table holds the records the codes name) every match of every rule in
// the word of length bytes, which its buffer follows with a newline and two NULs (scanned in
// place, left as it was): by ascending position, then descending match length (a rule ending
// at the word's end counting its newline), then rule order, each rule's codes in order. 0 after
// a scan, or for a buffer without its terminators; a longer word than IT_MORPH_WORD_MAX is
// refused with a warning. The scanner's failure code when it could not be created; a full
// memory throws 4, a scanner fault 5, the scanner being released.
int it_runMorphScanner(char *buffer, size_t length, LexResultList &list);

} // namespace tessivane

#define IT_MORPH_PUSH(record)                                                                      \
    tessivane::pushLexResult(*yyextra, (record),                                                   \
                             static_cast<int32_t>(yytext - YY_CURRENT_BUFFER_LVALUE->yy_ch_buf),   \
                             static_cast<uint64_t>(yyleng))

// The generated scanner's interface, and its traits for the drivers.
TESSIVANE_SCANNER(it_lex_morph, tessivane::LexResultList *)
