// The Spanish morphology scanner's driver: the polyglot morphology driver over es_lex_morph.
#include "modules/es/es_morph_scanner.h"
#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(es_lex_morph, tessivane::LexResultList *)

namespace tessivane {

int es_runMorphScanner(char *word, size_t length, LexResultList *list) {
    return runMorphScanner<es_lex_morph_traits>(word, length, list);
}

} // namespace tessivane
