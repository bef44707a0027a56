#include "modules/sw/sw_trans.h"

TESSIVANE_SCANNER(sw_lex_trans, tessivane::TransScannerContext *)

namespace tessivane {

void sw_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleIndexes, const char *tags, const TagSet *tagSet,
                        int traceFlag, Reporter *module) {
    // No origin marker is read: every word runs the one rule set.
    TransScannerContext context{tagSet, module, tags, 0, traceFlag};
    runTransScannerToText<sw_lex_trans_traits>(word, length, context, sw_transRuleOutputs, outText,
                                               outLength, ruleIndexes);
}

uint8_t sw_transRuleLength(uint16_t rule) {
    const TransRuleOutput *output = rule < SW_TRANS_RULES ? sw_transRuleOutputs.of(rule) : nullptr;
    return output ? output->length : 0;
}

} // namespace tessivane
