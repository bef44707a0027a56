#pragma once
// The Fula letter-to-sound rules: the driver of the scanner ff_lex_trans and the length of a
// rule's phoneme text.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

class Reporter;
class TagSet;

// Rules 1 to 95 give phoneme texts (95, the catch-all, the empty one); rule 96 drops a newline
// and never returns.
constexpr int FF_TRANS_RULES = 96;

// The 52 phoneme texts in order of first use (51 the empty one), and each rule's entry among
// them.
extern const TransRuleOutput FfTransStrings[52];
extern const uint16_t FfTransStringIndex[FF_TRANS_RULES];
extern const TransRuleOutputs ff_transRuleOutputs;

// Transcribes the length bytes at word (for a word part: STX, the part, ETX), which two NULs
// follow, scanning the buffer in place. The NUL-terminated phoneme text passes to *outText
// (freed with delete[] by the receiver; here when outText is null) and its length to
// *outLength (when not null; 0 for no text). ruleIndexes (length entries, or null) receives
// each rule's number at the place its match starts in the sequence of matches, 0 on its further
// bytes; a newline, which no rule indexes, moves the later entries one place down. The tags and
// the tag set are carried for the rules, which read neither. A buffer without its two NULs is
// refused, neither output written. A full memory throws 4, a scanner fault 5, the buffer and
// scanner released.
void ff_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleIndexes, const char *tags, const TagSet *tagSet,
                        int traceFlag, Reporter *module);

// The byte length of rule's phoneme text (1 to 95); 0 for any other number.
uint8_t ff_transRuleLength(uint16_t rule);

} // namespace tessivane

// The generated scanner's interface, and its traits for the drivers.
TESSIVANE_SCANNER(ff_lex_trans, tessivane::TransScannerContext *)
