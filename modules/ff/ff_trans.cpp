/*
 * Binds the shared letter-to-sound driver to the Fula scanner's traits, with the run and the rule
 * length lookup reading one table, ff_transRuleOutputs, so they cannot disagree on a rule's text.
 */
#include "modules/ff/ff_trans.h"

namespace tessivane {

void ff_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleIndexes, const char *tags, const TagSet *tagSet,
                        int traceFlag, Reporter *module) {
    runTransRulesWithoutOrigin<ff_lex_trans_traits>(ff_transRuleOutputs, word, length, outText,
                                                    outLength, ruleIndexes, tags, tagSet, traceFlag,
                                                    module);
}

uint8_t ff_transRuleLength(uint16_t rule) {
    return transRuleLengthOf(ff_transRuleOutputs, rule);
}

} // namespace tessivane
