// The Portuguese morphological analyses: the generated REJECT scanner pt_lex_morph run once over
// a word by the polyglot morphology driver.
#include "modules/polyglot/scanner_driver.h"
#include "modules/pt/pt_morph_scanner.h"

namespace tessivane {

int pt_runMorphScanner(char *buffer, size_t length, LexResultList &list) {
    if (length > PT_MORPH_WORD_MAX)
        return 0;
    return runMorphScanner<pt_lex_morph_traits>(buffer, length, &list);
}

const MorphRule *ptMorphTable() {
    return ptMorphRules;
}

} // namespace tessivane
