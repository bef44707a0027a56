#pragma once
// The Dutch letter-to-sound scanner's driver and its phoneme-string tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

class Reporter;
class TagSet;

// Rules 1 to 1571 give phoneme texts; rule 1572 drops a newline and never returns.
constexpr int NL_TRANS_RULES = 1572;

// The distinct phoneme texts in order of first use, and each rule's entry among them.
extern const TransRuleOutput nl_transStrings[];
extern const uint16_t nl_transStringIndex[NL_TRANS_RULES];
extern const TransRuleOutputs nl_transRuleOutputs;
// The trace line of each rule, null for rule 1572.
extern const char *const nlTransRuleTraces[NL_TRANS_RULES];

// The origin markers of the tag texts and their numbers in the letter-to-sound rules (ended by a
// null marker), and the number of a word without one.
extern const OriginCode nlOriginMarkers[];
constexpr int NL_NO_ORIGIN = 11;

// The phoneme text length of rule (1 to 1571), 0 for any other number.
uint8_t nl_transRuleLength(uint16_t rule);
// The origin code of a word from its tags: the marker ending the first ";" group, 11 for none
// or one the rules do not know.
int nlTransOriginCode(const char *tags);

// Transcribes the length bytes at word, followed by two NULs (the lexique passes STX, the word
// part in small letters and ETX), scanning the buffer in place; it is as it was on return.
// outText, outLength and rulePerByte (length entries: the rule of the match begun at each byte,
// 0 on the others) may be null. A part too long for the scanner is refused with a warning, and
// a buffer without its two NULs silently, the outputs untouched.
void nl_runTransScanner(char *word, size_t length, std::string *outText, size_t *outLength,
                        int *rulePerByte, const char *tags, const TagSet *tagSet, int trace,
                        Reporter *module);

} // namespace tessivane

// The generated scanner's interface, and its traits for the drivers.
TESSIVANE_SCANNER(nl_lex_trans, tessivane::TransScannerContext *)
