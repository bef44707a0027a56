#pragma once
// What the generated morphology scanner ar_lex_morph shares with its driver.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The records the rules name: codes 0 to 105 of the Arabic morphology table.
constexpr int AR_MORPH_RECORDS = 106;
// The scanner's rules with records (1 to 55), from the generated tables.
extern const int arMorphScanRules;

// Longest word scanned; a longer one gets no analysis, with a warning.
constexpr size_t AR_MORPH_WORD_MAX = 16383;

// Appends to list (whose table is the Arabic morphology table) every proclitic at the word's
// start and every enclitic or ending at its end, and the records that put one on at its first and
// last byte: by ascending position, then descending match length, then rule order. The word of
// length bytes is followed in its buffer by a newline and two NULs, scanned in place and left as
// it was. 0 after a scan, or for a buffer without its terminators or a word over
// AR_MORPH_WORD_MAX; the scanner's failure code when it could not be created. A full memory
// throws 4, a scanner fault 5.
int ar_runMorphScanner(char *buffer, size_t length, LexResultList &list);
// The same for the morphology slot of the Arabic record.
int arMorphScan(char *buffer, size_t length, LexResultList *list);

} // namespace tessivane

#define AR_MORPH_PUSH(record)                                                                      \
    tessivane::pushLexResult(*yyextra, (record),                                                   \
                             static_cast<int32_t>(yytext - YY_CURRENT_BUFFER_LVALUE->yy_ch_buf),   \
                             static_cast<uint64_t>(yyleng))
