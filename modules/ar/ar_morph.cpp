/*
 * Runs the morphology scanner over one word in the caller's buffer, collecting its finds in the
 * caller's list.
 */
#include "kernel/core/reporter.h"
#include "modules/ar/ar_morph_scanner.h"
#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(ar_lex_morph, tessivane::LexResultList *)

namespace tessivane {

int ar_runMorphScanner(char *buffer, size_t length, LexResultList &list) {
    // Tested before scanning, so the list keeps what it held; without a module the word is passed
    // over silently.
    if (length > AR_MORPH_WORD_MAX) {
        if (list.module)
            list.module->reportWarning("word of %zu bytes too long to analyse, left as it is",
                                       length);
        return 0;
    }
    return runMorphScanner<ar_lex_morph_traits>(buffer, length, &list);
}

int arMorphScan(char *buffer, size_t length, LexResultList *list) {
    return list ? ar_runMorphScanner(buffer, length, *list) : 0;
}

} // namespace tessivane
