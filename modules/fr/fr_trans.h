#pragma once
// The French letter-to-sound scanner's driver and rule output table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

class Reporter;
class TagSet;

constexpr int FR_TRANS_RULES = 1984;

using FrTransEntry = TransRuleOutput;

// The phoneme text of each rule (the empty text for reserved numbers and for rule 1984, which
// never returns).
extern const TransRuleOutputs fr_transRuleOutputs;
// The trace line of each rule, null for reserved numbers and rule 1984.
extern const char *const frTransRuleTraces[FR_TRANS_RULES];

// The phoneme text length of rule (1 to 1984), 0 for any other number.
uint8_t fr_transRuleLength(uint16_t rule);
// The origin code of a word from its tags: the first "_" of the first ";" group followed by
// exactly three characters up to the ";" or the end that form a known marker; 19 without one.
int frTransOriginCode(const char *tags);

// Transcribes the length bytes at word (followed by two NULs, scanned in place; the lexique
// passes STX, a word piece and ETX). outText, outLength and rulePerByte (length entries: the
// rule of the match begun at each byte, 0 on the others) may be null. A word too long for the
// scanner's state stack is refused with a warning, the outputs untouched.
void fr_runTransScanner(char *word, size_t length, std::string *outText, size_t *outLength,
                        int *rulePerByte, const char *tags, const TagSet *tagSet, int trace,
                        Reporter *module);

} // namespace tessivane
