#pragma once
// What the generated tagging scanner ff_lex_tag shares with its driver, and the guess's tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

class TagSet;
class TextBuffer;

constexpr int FF_TAG_GROUPS = 1;
constexpr int FF_TAG_STRINGS = 1;

extern const TagRuleList ff_tagStrings[FF_TAG_STRINGS]; // entry i - 1: tag index i
extern const int8_t ff_tagGroupSuccessors[FF_TAG_GROUPS];

// The Fula group keeps no word out by letters; the generated table is empty.
extern const TagExclusion ffTagExclusions[];

// Guesses the tags of the word of length bytes, followed in its buffer by a newline and two NULs
// (scanned in place, left as it was): gives no tag: outText empty and outSize 0 for every word. A
// buffer without its terminators leaves both untouched.
void ff_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module);
// The tag slot of the Fula record.
int ffTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out);

} // namespace tessivane

#define FF_TAG_RULE(line) TAG_RULE_TRACE("ff_lexique_tagrules", line)
