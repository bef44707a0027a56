#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/wo/wo_morph_scanner.h"

TESSIVANE_SCANNER(wo_lex_morph, tessivane::LexResultList *)

namespace tessivane {

int wo_runMorphScanner(char *word, size_t length, LexResultList &list) {
    // With its newline, the longest match attempt must fit the scanner's state stack.
    if (!scannerInputFits(list.module, length, 1))
        return 0;
    return runMorphScanner<wo_lex_morph_traits>(word, length, &list);
}

} // namespace tessivane
