#pragma once
// The Swahili letter-to-sound rules: the driver of the scanner sw_lex_trans and the length of a
// rule's phoneme text.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

class Reporter;
class TagSet;

// Rules 1 to 57 give phoneme texts (57, the catch-all, the empty one); rule 58 drops a newline
// and never returns.
constexpr int SW_TRANS_RULES = 58;

// The 34 phoneme texts in order of first use (33 the empty one), and each rule's entry among
// them.
extern const TransRuleOutput SwTransStrings[34];
extern const uint16_t SwTransStringIndex[SW_TRANS_RULES];
extern const TransRuleOutputs sw_transRuleOutputs;

// Transcribes the length bytes at word (for a word part: STX, the part, ETX), which two NULs
// follow, scanning the buffer in place. The NUL-terminated phoneme text passes to *outText
// (freed with delete[] by the receiver; here when outText is null) and its length to
// *outLength (when not null; 0 for no text). ruleIndexes (length entries, or null) receives
// each rule's number at the place its match starts in the sequence of matches, 0 on its further
// bytes; a newline, which no rule indexes, moves the later entries one place down. The tags and
// the tag set are carried for the rules, which read neither. A buffer without its two NULs is
// refused, neither output written. A full memory throws 4, a scanner fault 5, the buffer and
// scanner released.
void sw_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleIndexes, const char *tags, const TagSet *tagSet,
                        int traceFlag, Reporter *module);

// The byte length of rule's phoneme text (1 to 57); 0 for any other number.
uint8_t sw_transRuleLength(uint16_t rule);

} // namespace tessivane
