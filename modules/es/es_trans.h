#pragma once
// The Spanish letter-to-sound scanner's driver and rule output table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

class Reporter;
class TagSet;
class TextBuffer;

// Rules 1 to 995 give phoneme texts; rule 996 drops a newline and never returns.
constexpr int ES_TRANS_RULES = 996;

// The phoneme text of each rule (the empty text for reserved numbers and rule 996).
extern const TransRuleOutputs es_transRuleOutputs;
// The trace line of each rule, null for reserved numbers and rule 996.
extern const char *const esTransRuleTraces[ES_TRANS_RULES];

// The phoneme text length of rule (1 to 995), 0 for any other number.
uint8_t es_transRuleLength(uint16_t rule);
// The origin markers of the tag texts and their numbers in the rules (ended by a null marker),
// and the number of a word without one.
extern const OriginCode esOriginMarkers[];
constexpr int ES_NO_ORIGIN = 19;
// The scan of the language record: the word (capitals folded in place) into out.
bool esTransScan(char *word, size_t length, TransScannerContext &context,
                 const TransRuleOutputs &rules, TextBuffer &out, int *perByte);
// The origin code of a word from its tags: the marker of the first ";" group, 19 without one.
int esTransOriginCode(const char *tags);

// Transcribes the length bytes at word (followed by two NULs; the lexique passes STX, a word
// piece and ETX). The word is left as it is: a copy is scanned, its capitals folded to small
// letters, which the rules name alone. outText, outLength and rulePerByte (length entries: the
// rule of the match begun at each byte, 0 on the others) may be null. A word too long for the
// scanner is refused with a warning, and a buffer without its two NULs silently, the outputs
// untouched.
void es_runTransScanner(const char *word, size_t length, std::string *outText, size_t *outLength,
                        int *rulePerByte, const char *tags, const TagSet *tagSet, int trace,
                        Reporter *module);

} // namespace tessivane
