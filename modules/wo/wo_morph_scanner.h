#pragma once
// What the generated morphology scanner wo_lex_morph shares with its driver.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The records the rules name: codes 0 to 701 of wolofMorphRecords.
constexpr int WO_MORPH_RECORDS = 702;
// The scanner's reporting rules (1 to 421), from the generated tables.
extern const int woMorphScanRules;

// Appends to list (whose table holds the records the codes name) every match of every rule in
// the word of length bytes, which its buffer follows with a newline and two NULs (scanned in
// place, left as it was): by ascending position, then descending match length (a rule ending
// at the word's end counting its newline), then rule order, each rule's codes in order; the
// list is not cleared. 0 after a scan, or for a buffer without its terminators; a word longer
// than the scanner's state stack allows is refused with a warning. The scanner's failure code
// when it could not be created; a full memory throws 4, a scanner fault 5.
int wo_runMorphScanner(char *word, size_t length, LexResultList &list);

} // namespace tessivane

#define WO_MORPH_PUSH(record)                                                                      \
    tessivane::pushLexResult(*yyextra, (record),                                                   \
                             static_cast<int32_t>(yytext - YY_CURRENT_BUFFER_LVALUE->yy_ch_buf),   \
                             static_cast<uint64_t>(yyleng))
