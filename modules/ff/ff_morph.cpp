/*
 * Runs the Fula morphology scanner over one word through the shared driver, beside a one-record
 * rule table.
 */
#include "modules/ff/ff_morph_scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

const MorphRule fulaMorphRecords[1] = {{0, 0, 0, 0, nullptr, nullptr, -1}};

int ff_runMorphScanner(char *word, size_t length, LexResultList &list) {
    return runMorphScanner<ff_lex_morph_traits>(word, length, &list);
}

} // namespace tessivane
