#pragma once
// What the generated tagging scanner dje_lex_tag shares with its driver, and the guess's tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

class TagSet;
class TextBuffer;

constexpr int DJE_TAG_GROUPS = 1;
constexpr int DJE_TAG_STRINGS = 3;

extern const TagRuleList dje_tagStrings[DJE_TAG_STRINGS]; // entry i - 1: tag index i
extern const int8_t dje_tagGroupSuccessors[DJE_TAG_GROUPS];

// The Zarma group keeps no word out by letters; the generated table is empty.
extern const TagExclusion djeTagExclusions[];

// Guesses the tags of the word of length bytes, followed in its buffer by a newline and two NULs
// (scanned in place, left as it was): "DO" for the whole word "àntè", "VT" for "ándì" (n, t and
// d in either case), "Nsi" for any other non-empty word, to outText with outSize the length
// plus one; the empty word gives an empty text and size 0. A buffer without its terminators
// leaves both untouched. With trace set, the rule that fires writes its line.
void dje_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                       const TagSet *tagSet, int trace, Reporter *module);
// The tag slot of the Zarma record.
int djeTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
               TextBuffer &out);

} // namespace tessivane

#define DJE_TAG_RULE(line) TAG_RULE_TRACE("dje_lexique_tagrules", line)
