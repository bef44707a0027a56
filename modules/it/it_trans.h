#pragma once
// The Italian letter-to-sound rules: the driver of the scanner it_lex_trans, the origin of a
// word from its tags and the length of a rule's phoneme text.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

class Reporter;
class TagSet;

// Rules 1 to 1198 give phoneme texts; rule 1199 skips a byte no other rule takes.
constexpr int IT_TRANS_RULES = 1199;
constexpr int IT_ORIGIN_NONE = 19;

// The generated phoneme texts and trace lines of the rules.
extern const TransRuleOutputs it_transRuleOutputs;
extern const char *const itTransRuleTraces[IT_TRANS_RULES];
// The origin markers and their rule sets; a word without a known marker is read natively.
extern const OriginCode itOriginCodes[];

// The rule set of a word from its tag list (null for none): the marker ending its first group.
int itOriginCode(const char *tags);

// Transcribes the word part at text: the word-start mark, the part and the word-end mark,
// length bytes, followed by two NULs (scanned in place, left as it was). The phoneme text goes
// to *outText (freed with delete[] by the receiver; freed here when outText is null) and its
// length to *outLength; ruleRecords (length entries, or null) receives the rule of each match
// on its first byte and 0 on the others. Only the first group of tags is read; the rules' tag
// tests compare through tagSet, the Italian tag set when it is null. Nothing is written when
// the buffer lacks its NULs or the word is too long for the scanner (with a warning). Memory
// exhaustion throws 4 and a scanner fault 5, everything being released.
void it_runTransScanner(char *text, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleRecords, const char *tags, const TagSet *tagSet, int trace,
                        Reporter *module);

// The length of rule's phoneme text; 0 for a number without a rule.
uint8_t it_transRuleLength(uint16_t rule);

} // namespace tessivane

// The generated scanner's interface, and its traits for the drivers.
TESSIVANE_SCANNER(it_lex_trans, tessivane::TransScannerContext *)
