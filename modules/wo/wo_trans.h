#pragma once
// The Wolof letter-to-sound scanner's driver and its phoneme-string tables.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

class Reporter;
class TagSet;

// Rules 1 to 394 give phoneme texts; rule 395 drops a byte and never returns.
constexpr int WO_TRANS_RULES = 395;

// The 160 distinct phoneme texts in order of first use (13 the empty one), and each rule's
// entry among them.
extern const TransRuleOutput WoTransStrings[160];
extern const uint16_t WoTransStringIndex[WO_TRANS_RULES];
extern const TransRuleOutputs wo_transRuleOutputs;
// The trace line of each rule, null for rule 395.
extern const char *const woTransRuleTraces[WO_TRANS_RULES];

// The phoneme text length of rule (1 to 394), 0 for any other number.
uint8_t wo_transRuleLength(uint16_t rule);
// The origin code of a word from its tags: 1 for the marker "fra", 2 "eng", 4 "wol" ending the
// first ";" group (case-sensitive), 3 for none or any other.
int woTransOriginCode(const char *tags);

// Transcribes the length bytes at word (STX, the word part, ETX), which two NULs follow,
// scanning the buffer in place. The NUL-terminated text passes to *outText (freed with
// delete[]; freed here when outText is null) and its length to *outSize (0 for no text).
// rulePerByte (length entries, or null) receives each returned rule's number at the offset of
// its match and 0 on every other byte (those the silent rule drops among them). A part too long for
// the scanner is refused with a warning, and a buffer without its two NULs silently, neither output
// written. A full memory throws 4, a scanner fault 5.
void wo_runTransScanner(char *word, size_t length, char **outText, size_t *outSize,
                        uint16_t *rulePerByte, const char *tags, const TagSet *tagSet,
                        int traceFlag, Reporter *module);

} // namespace tessivane
