#pragma once
// The Arabic letter-to-sound rules: the driver of the scanner ar_lex_trans, the origin of a word
// from its tags and the length of a rule's phoneme text.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

class Reporter;
class TagSet;

// Rules 1 to 278 give phoneme texts; rule 279 skips a byte no other rule takes.
constexpr int AR_TRANS_RULES = 279;
constexpr int AR_ORIGIN_NONE = 3;

// The generated phoneme texts, each rule's entry among them and the trace lines of the rules.
extern const TransRuleOutputs ar_transRuleOutputs;
extern const TransRuleOutput ar_transStrings[];
extern const uint16_t ar_transStringIndex[AR_TRANS_RULES];
extern const char *const arTransRuleTraces[AR_TRANS_RULES];
// The origin markers and their rule sets: English and French words are read by the Latin rules,
// every other word by the Arabic ones.
extern const OriginCode arOriginCodes[];

// The rule set of a word from its tag list (null for none): the marker ending its first group.
int arOriginCode(const char *tags);

// Transcribes the framed word part at text: the byte 0x02, the part and the byte 0x03, length
// bytes, followed by two NULs (scanned in place, left as it was). The phoneme text goes to
// *outText (freed with delete[] by the receiver; freed here when outText is null) and its length
// to *outLength; ruleRecords (length entries, or null) receives the rule of each match on its
// first byte and 0 on the others. The rules' tag tests compare through tagSet, the Arabic tag
// set when it is null. Nothing is written when the buffer lacks its NULs or the word is too long
// for the scanner (with a warning). Memory exhaustion throws 4 and a scanner fault 5.
void ar_runTransScanner(char *text, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleRecords, const char *tags, const TagSet *tagSet, int trace,
                        Reporter *module);

// The letter-to-sound slot of the Arabic record: the kit's driver over ar_lex_trans.
bool arTransScan(char *word, size_t length, TransScannerContext &context,
                 const TransRuleOutputs &rules, TextBuffer &out, int *perByte);

// The length of rule's phoneme text; 0 for a number without a rule.
uint8_t ar_transRuleLength(uint16_t rule);

} // namespace tessivane
