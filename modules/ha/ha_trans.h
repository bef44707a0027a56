#pragma once
// The Hausa letter-to-sound rules: the driver of the scanner ha_lex_trans and the length of a
// rule's phoneme text.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

class Reporter;
class TagSet;

// Rules 1 to 266 give phoneme texts (266, the catch-all, the empty one); rule 267 drops a
// newline and never returns.
constexpr int HA_TRANS_RULES = 267;

// The 106 phoneme texts in order of first use (105 the empty one), and each rule's entry among
// them.
extern const TransRuleOutput HaTransStrings[106];
extern const uint16_t HaTransStringIndex[HA_TRANS_RULES];
extern const TransRuleOutputs ha_transRuleOutputs;

// Transcribes the length bytes at word (for a word part: STX, the part, ETX), which two NULs
// follow, scanning the buffer in place; the rules read the letters alone (origin 0, no tag
// test). The NUL-terminated phoneme text passes to *outText (freed with delete[] by the
// receiver; here when outText is null) and its length to *outLength (when not null; 0 for no
// text). ruleNumbers (length entries, or null) receives each rule's number at the place its match
// starts in the sequence of matches, 0 on its further bytes. A buffer without its two NULs is
// refused, neither output written. A full memory throws 4, a scanner fault 5.
void ha_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleNumbers, const char *tags, const TagSet *tagSet,
                        int traceFlag, Reporter *module);

// runTransScanner over ha_lex_trans with the scanner kept by the thread: the record's slot.
bool haTransScan(char *word, size_t length, TransScannerContext &context,
                 const TransRuleOutputs &rules, TextBuffer &out, int *perByte);

// The byte length of rule's phoneme text (1 to 266); 0 for any other number.
uint8_t ha_transRuleLength(uint16_t rule);

} // namespace tessivane

// The generated scanner's interface, and its traits for the drivers.
TESSIVANE_SCANNER(ha_lex_trans, tessivane::TransScannerContext *)
