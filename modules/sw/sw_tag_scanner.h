#pragma once
// What the generated tagging scanner sw_lex_tag shares with its driver, and the guess's tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

class TagSet;
class TextBuffer;

constexpr int SW_TAG_GROUPS = 1;
constexpr int SW_TAG_STRINGS = 1;

extern const TagRuleList sw_tagStrings[SW_TAG_STRINGS]; // entry i - 1: tag index i
extern const int8_t sw_tagGroupSuccessors[SW_TAG_GROUPS];

// The Swahili group keeps no word out by letters; the generated table is empty.
extern const TagExclusion swTagExclusions[];

// Guesses the tags of the word of length bytes, followed in its buffer by a newline and two NULs
// (scanned in place, left as it was): gives "N." (outSize 3) to every non-empty word, nothing (an
// empty text and size 0) to the empty word. A buffer without its terminators leaves both untouched.
void sw_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module);
// The tag slot of the Swahili record.
int swTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out);

} // namespace tessivane

#define SW_TAG_RULE(line) TAG_RULE_TRACE("sw_lexique_tagrules", line)
