#include "modules/ha/ha_trans.h"

namespace tessivane {

void ha_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleNumbers, const char *tags, const TagSet *tagSet,
                        int traceFlag, Reporter *module) {
    runTransRulesWithoutOrigin<ha_lex_trans_traits>(ha_transRuleOutputs, word, length, outText,
                                                    outLength, ruleNumbers, tags, tagSet, traceFlag,
                                                    module);
}

uint8_t ha_transRuleLength(uint16_t rule) {
    return transRuleLengthOf(ha_transRuleOutputs, rule);
}

} // namespace tessivane
