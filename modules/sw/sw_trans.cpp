/*
 * Runs a Swahili word through the shared letter-to-sound driver with the scanner sw_lex_trans, and
 * gives the length of a rule's phoneme text; both work from the one output table,
 * sw_transRuleOutputs.
 */
#include "modules/sw/sw_trans.h"

namespace tessivane {

void sw_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleIndexes, const char *tags, const TagSet *tagSet,
                        int traceFlag, Reporter *module) {
    runTransRulesWithoutOrigin<sw_lex_trans_traits>(sw_transRuleOutputs, word, length, outText,
                                                    outLength, ruleIndexes, tags, tagSet, traceFlag,
                                                    module);
}

uint8_t sw_transRuleLength(uint16_t rule) {
    return transRuleLengthOf(sw_transRuleOutputs, rule);
}

} // namespace tessivane
