#pragma once
// The Swahili letter-to-sound rules (cp1252 words): the driver of the scanner sw_lex_trans and
// the length of a rule's phoneme text, as the Fula ones.
#include "modules/ff/ff_trans.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

// Rules 1 to 57 give phoneme texts (57, the catch-all, the empty one); rule 58 drops a newline
// and never returns. The 34 phoneme texts stand in order of first use, 33 the empty one.
constexpr int SW_TRANS_RULES = 58;
extern const TransRuleOutput SwTransStrings[34];
extern const uint16_t SwTransStringIndex[SW_TRANS_RULES];
extern const TransRuleOutputs sw_transRuleOutputs;

// As ff_runTransScanner, over the Swahili rules.
void sw_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleIndexes, const char *tags, const TagSet *tagSet,
                        int traceFlag, Reporter *module);

// The byte length of rule's phoneme text (1 to 57); 0 for any other number.
uint8_t sw_transRuleLength(uint16_t rule);

} // namespace tessivane

// The generated scanner's interface, and its traits for the drivers.
TESSIVANE_SCANNER(sw_lex_trans, tessivane::TransScannerContext *)
