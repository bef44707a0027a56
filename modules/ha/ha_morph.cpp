/*
 * Runs the Hausa morphology scanner on one word, with list receiving the results.
 */
#include "modules/ha/ha_morph_scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

int ha_runMorphScanner(char *word, size_t length, LexResultList &list) {
    return runRejectMorphScanner<ha_lex_morph_traits>(word, length, &list);
}

} // namespace tessivane
