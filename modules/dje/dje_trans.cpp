/*
 * Binds the generated letter-to-sound scanner to the shared drivers through one traits type,
 * KeptTrans. djeTransScan takes its rule outputs from the caller, while dje_runTransScanner and
 * dje_transRuleLength use the Zarma table.
 */
#include "modules/dje/dje_trans.h"

#include "modules/ha/ha_kept_scanner.h"

// Declared outside the namespace because KeptTrans names it with a leading "::".
void dje_lex_trans_set_extra(tessivane::TransScannerContext *context, void *scanner);

namespace tessivane {

namespace {

using KeptTrans = KeptScannerTraits<dje_lex_trans_traits, ::dje_lex_trans_set_extra>;

} // namespace

bool djeTransScan(char *word, size_t length, TransScannerContext &context,
                  const TransRuleOutputs &rules, TextBuffer &out, int *perByte) {
    return runTransScanner<KeptTrans>(word, length, context, rules, out, perByte);
}

void dje_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                         uint16_t *ruleIndexes, const char *tags, const TagSet *tagSet,
                         int traceFlag, Reporter *module) {
    runTransRulesWithoutOrigin<KeptTrans>(dje_transRuleOutputs, word, length, outText, outLength,
                                          ruleIndexes, tags, tagSet, traceFlag, module);
}

uint8_t dje_transRuleLength(uint16_t rule) {
    return transRuleLengthOf(dje_transRuleOutputs, rule);
}

} // namespace tessivane
