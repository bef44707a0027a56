/*
 * Puts a length limit in front of the generated Italian morphology scanner, then hands it the word
 * in place with the list its rules append to.
 */
#include "kernel/core/reporter.h"
#include "modules/it/it_morph_scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

int it_runMorphScanner(char *buffer, size_t length, LexResultList &list) {
    if (length > IT_MORPH_WORD_MAX) {
        if (list.module)
            list.module->reportWarning("word of %zu bytes too long to analyse, left as it is",
                                       length);
        return 0;
    }
    return runMorphScanner<it_lex_morph_traits>(buffer, length, &list);
}

} // namespace tessivane
