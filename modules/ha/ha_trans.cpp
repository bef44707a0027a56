/*
 * Binds the generated Hausa scanner to the shared drivers through one traits type, KeptTrans,
 * which both run functions use. haTransScan works on the caller's context and rule outputs, while
 * ha_runTransScanner supplies ha_transRuleOutputs, the table ha_transRuleLength also reads.
 */
#include "modules/ha/ha_trans.h"

#include "modules/ha/ha_kept_scanner.h"

// Declared outside the namespace because the scanner's functions are global; KeptTrans therefore
// names it with a leading ::.
void ha_lex_trans_set_extra(tessivane::TransScannerContext *context, void *scanner);

namespace tessivane {

namespace {

using KeptTrans = KeptScannerTraits<ha_lex_trans_traits, ::ha_lex_trans_set_extra>;

} // namespace

bool haTransScan(char *word, size_t length, TransScannerContext &context,
                 const TransRuleOutputs &rules, TextBuffer &out, int *perByte) {
    return runTransScanner<KeptTrans>(word, length, context, rules, out, perByte);
}

void ha_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleNumbers, const char *tags, const TagSet *tagSet,
                        int traceFlag, Reporter *module) {
    runTransRulesWithoutOrigin<KeptTrans>(ha_transRuleOutputs, word, length, outText, outLength,
                                          ruleNumbers, tags, tagSet, traceFlag, module);
}

uint8_t ha_transRuleLength(uint16_t rule) {
    return transRuleLengthOf(ha_transRuleOutputs, rule);
}

} // namespace tessivane
