#include "modules/dje/dje_trans.h"

namespace tessivane {

void dje_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                         uint16_t *ruleIndexes, const char *tags, const TagSet *tagSet,
                         int traceFlag, Reporter *module) {
    runTransRulesWithoutOrigin<dje_lex_trans_traits>(dje_transRuleOutputs, word, length, outText,
                                                     outLength, ruleIndexes, tags, tagSet,
                                                     traceFlag, module);
}

uint8_t dje_transRuleLength(uint16_t rule) {
    return transRuleLengthOf(dje_transRuleOutputs, rule);
}

} // namespace tessivane
