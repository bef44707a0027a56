#pragma once
// What the generated morphology scanner sw_lex_morph shares with its driver.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

// The one record of the Swahili morphology table: empty, rule number -1; no rule reports it.
extern const MorphRule swahiliMorphRecords[1];
// The scanner's reporting rules: none.
extern const int swMorphScanRules;

// Reads the word of length bytes, which its buffer follows with a newline and two NULs (scanned
// in place, left as it was), and appends nothing to list. 0, or the scanner's failure code when
// it could not be created.
int sw_runMorphScanner(char *word, size_t length, LexResultList &list);

} // namespace tessivane

// The generated scanner's interface, and its traits for the drivers.
TESSIVANE_SCANNER(sw_lex_morph, tessivane::LexResultList *)
