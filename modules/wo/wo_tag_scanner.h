#pragma once
// What the generated tagging scanner wo_lex_tag shares with its driver, and the guess's tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

class TagSet;

constexpr int WO_TAG_GROUPS = 5;
constexpr int WO_TAG_CONDITIONS = 40;
constexpr int WO_TAG_TESTS = 36;

extern const TagRuleList wo_tagStrings[WO_TAG_GROUPS]; // entry i - 1: tag index i
extern const TagGuard wo_tagConditions[WO_TAG_CONDITIONS];
extern const TagConditionRun wo_tagRuleGroups[WO_TAG_GROUPS];
extern const int8_t wo_tagGroupSuccessors[WO_TAG_GROUPS];
extern const uint8_t *const wo_tagTests[WO_TAG_TESTS]; // pattern programs

// The Wolof groups keep no word out by letters; the generated table is empty.
extern const TagExclusion woTagExclusions[];

// Guesses the tags of the word of length bytes, followed in its buffer by a newline and two NULs
// (scanned in place, left as it was): the tags of the groups that fire, joined by ";", go to
// outText with outSize their length plus one; a word no group tags gives an empty text and
// size 0. A buffer without its terminators leaves both untouched, and a word too long for the
// scanner is refused with a warning.
void wo_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int traceFlag, Reporter *module);

} // namespace tessivane

#define WO_TAG_RULE(line) TAG_RULE_TRACE("wo_lexique_tagrules", line)
