#pragma once
// What the generated tagging scanner ha_lex_tag shares with its driver, and the guess's tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

class TagSet;
class TextBuffer;

constexpr int HA_TAG_GROUPS = 1;
constexpr int HA_TAG_STRINGS = 2;

extern const TagRuleList ha_tagStrings[HA_TAG_STRINGS]; // entry i - 1: tag index i
extern const int8_t ha_tagGroupSuccessors[HA_TAG_GROUPS];

// The Hausa group keeps no word out by letters; the generated table is empty.
extern const TagExclusion haTagExclusions[];

// Guesses a noun's gender from the ending of the word of length bytes, followed in its buffer by
// a newline and two NULs (scanned in place, left as it was): "Nsf" or "Nsm" to outText with
// outSize 4, or an empty text and size 0 when no ending rule holds. A buffer without its
// terminators leaves both untouched. With trace set, each rule that fires writes its line.
void ha_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module);
// The tag slot of the Hausa record.
int haTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out);

} // namespace tessivane

#define HA_TAG_RULE(line) TAG_RULE_TRACE("ha_lexique_tagrules", line)
