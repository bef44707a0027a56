#pragma once
// The Zarma letter-to-sound rules: the driver of the scanner dje_lex_trans and the length of a
// rule's phoneme text.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

class Reporter;
class TagSet;

// Rules 1 to 474 give phoneme texts (474, the catch-all, the empty one); rule 475 drops a
// newline and never returns.
constexpr int DJE_TRANS_RULES = 475;

// The 168 phoneme texts in order of first use (167 the empty one), and each rule's entry among
// them.
extern const TransRuleOutput djeTransRuleTexts[168];
extern const uint16_t djeTransRuleTextIndex[DJE_TRANS_RULES];
extern const TransRuleOutputs dje_transRuleOutputs;

// Transcribes the length bytes at word (for a word part: STX, the part, ETX), which two NULs
// follow, scanning the buffer in place; the rules read the letters alone (origin 0, no tag
// test). The NUL-terminated phoneme text passes to *outText (freed with delete[] by the
// receiver; here when outText is null) and its length to *outLength (when not null; 0 for no
// text). ruleIndexes (length entries, or null) receives each rule's number at the place its
// match starts in the sequence of matches, 0 on the further bytes it consumed (a rule with a
// right context counts only its own letters); a newline, which no rule indexes, moves the later
// entries one place down. A buffer without its two NULs is refused, neither output written. A
// full memory throws 4, a scanner fault 5.
void dje_runTransScanner(char *word, size_t length, char **outText, size_t *outLength,
                         uint16_t *ruleIndexes, const char *tags, const TagSet *tagSet,
                         int traceFlag, Reporter *module);

// runTransScanner over dje_lex_trans with the scanner kept by the thread: the record's slot.
bool djeTransScan(char *word, size_t length, TransScannerContext &context,
                  const TransRuleOutputs &rules, TextBuffer &out, int *perByte);

// The byte length of rule's phoneme text (1 to 474); 0 for any other number.
uint8_t dje_transRuleLength(uint16_t rule);

} // namespace tessivane

// The generated scanner's interface, and its traits for the drivers.
TESSIVANE_SCANNER(dje_lex_trans, tessivane::TransScannerContext *)
