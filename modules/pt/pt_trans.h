#pragma once
// The Portuguese letter-to-sound rules: the driver of the scanner pt_lex_trans, the origin of a
// word from its tags and the length of a rule's phoneme text.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

class Reporter;
class TagSet;

// The generated phoneme texts of the rules.
extern const TransRuleOutputs pt_transRuleOutputs;
// The origin markers and their rule sets; a word without a known marker is read natively.
extern const OriginCode ptOriginCodes[];
constexpr int PT_ORIGIN_NONE = 20;

// The rule set of a word from its tag list (null for none).
int ptOriginCode(const char *tags);

// Transcribes the word part at input: the word-start mark, the part and the word-end mark,
// length bytes, followed by two NULs (scanned in place). The phoneme text goes to *outText
// (freed with delete[] by the receiver; freed here when outText is null) and its length to
// *outLength; ruleIndexes (length entries, or null) receives the rule of each match on its
// first byte and 0 on the others; the rules' tag tests compare through tagSet, the
// Portuguese tag set when it is null. Nothing is written when the buffer lacks its NULs or the word
// is too long for the scanner (with a warning). Memory exhaustion throws 4 and a scanner fault
// 5, everything being released.
void ptRunTransScanner(char *input, size_t length, char **outText, size_t *outLength,
                       uint16_t *ruleIndexes, const char *tags, const TagSet *tagSet, int trace,
                       Reporter *module);

// The length of rule's phoneme text; 0 for a number without a rule.
uint8_t ptTransRuleLength(uint16_t rule);

} // namespace tessivane

// The generated scanner's interface, and its traits for the drivers.
TESSIVANE_SCANNER(pt_lex_trans, tessivane::TransScannerContext *)
