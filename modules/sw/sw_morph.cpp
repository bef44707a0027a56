/*
 * Supplies the single empty record of the Swahili morphology and runs its generated scanner
 * through the shared driver template.
 */
#include "modules/polyglot/scanner_driver.h"
#include "modules/sw/sw_morph_scanner.h"

namespace tessivane {

const MorphRule swahiliMorphRecords[1] = {{0, 0, 0, 0, nullptr, nullptr, -1}};

int sw_runMorphScanner(char *word, size_t length, LexResultList &list) {
    return runMorphScanner<sw_lex_morph_traits>(word, length, &list);
}

} // namespace tessivane
