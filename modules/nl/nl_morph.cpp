// The Dutch morphology scanner's driver: the polyglot morphology driver over nl_lex_morph.
#include "modules/nl/nl_morph_scanner.h"
#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(nl_lex_morph, tessivane::LexResultList *)

namespace tessivane {

int nl_runMorphScanner(char *word, size_t length, LexResultList &list) {
    // Longer words would outgrow the scanner's state stack: they get no analysis.
    if (length > NL_MORPH_WORD_MAX)
        return 0;
    return runMorphScanner<nl_lex_morph_traits>(word, length, &list);
}

} // namespace tessivane
