#pragma once
// What the generated morphology scanner ha_lex_morph shares with its driver.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

// The analysis records the rules name: codes 2k and 2k + 1 are the two directions of one
// alternation.
constexpr int HA_MORPH_RECORDS = 84;
extern const MorphRule hausaMorphRecords[HA_MORPH_RECORDS];
// The scanner's reporting rules (1 to 46), from the generated tables.
extern const int haMorphScanRules;

// Appends to list (whose table holds the records the codes name) every match of every rule in
// the word of length bytes, which its buffer follows with a newline and two NULs (scanned in
// place, left as it was): by ascending position, then descending match length (a rule ending
// at the word's end counting its newline), then rule order, each rule's codes in order. 0 after
// a scan, for a buffer without its terminators, or for a word over 16,383 bytes (refused with a
// warning); the scanner's failure code when it could not be created. A full memory throws 4.
int ha_runMorphScanner(char *word, size_t length, LexResultList &list);

} // namespace tessivane

#define HA_MORPH_PUSH(record)                                                                      \
    tessivane::pushLexResult(*yyextra, (record),                                                   \
                             static_cast<int32_t>(yytext - YY_CURRENT_BUFFER_LVALUE->yy_ch_buf),   \
                             static_cast<uint64_t>(yyleng))

// The generated scanner's interface, and its traits for the drivers.
TESSIVANE_SCANNER(ha_lex_morph, tessivane::LexResultList *)
