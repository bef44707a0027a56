// The driver of the French morphology scanner: one REJECT pass over the word lists every rewrite.
#include "modules/fr/fr_morph_scanner.h"
#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(fr_lex_morph, tessivane::LexResultList *)

namespace tessivane {

int fr_runMorphScanner(char *buffer, size_t length, LexResultList &list) {
    if (length > FR_MORPH_WORD_MAX)
        return 0;
    return runMorphScanner<fr_lex_morph_traits>(buffer, length, &list);
}

} // namespace tessivane
