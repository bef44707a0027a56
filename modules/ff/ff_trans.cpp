#include "modules/ff/ff_trans.h"

TESSIVANE_SCANNER(ff_lex_trans, tessivane::TransScannerContext *)

namespace tessivane {

void ff_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleIndexes, const char *tags, const TagSet *tagSet,
                        int traceFlag, Reporter *module) {
    // No origin marker is read: every word runs the one rule set.
    TransScannerContext context{tagSet, module, tags, 0, traceFlag};
    runTransScannerToText<ff_lex_trans_traits>(word, length, context, ff_transRuleOutputs, outText,
                                               outLength, ruleIndexes);
}

uint8_t ff_transRuleLength(uint16_t rule) {
    const TransRuleOutput *output = rule < FF_TRANS_RULES ? ff_transRuleOutputs.of(rule) : nullptr;
    return output ? output->length : 0;
}

} // namespace tessivane
