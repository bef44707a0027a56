/*
 * Instantiates the shared reject-scanner driver with the Zarma morphology traits and returns its
 * result unchanged.
 */
#include "modules/dje/dje_morph_scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

int dje_runMorphScanner(char *word, size_t length, LexResultList &list) {
    return runRejectMorphScanner<dje_lex_morph_traits>(word, length, &list);
}

} // namespace tessivane
