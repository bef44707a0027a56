#pragma once
// What the generated tagging scanner it_lex_tag shares with its driver, and the guess's tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

class TagSet;
class TextBuffer;

constexpr int IT_TAG_GROUPS = 23;
constexpr int IT_TAG_STRINGS = 100;
constexpr int IT_TAG_CONDITIONS = 158;
constexpr int IT_TAG_TESTS = 135;

extern const TagRuleList it_tagStrings[IT_TAG_STRINGS]; // entry i - 1: tag index i
extern const TagGuard it_tagConditions[IT_TAG_CONDITIONS];
extern const TagConditionRun it_tagRuleGroups[IT_TAG_GROUPS];
extern const int8_t it_tagGroupSuccessors[IT_TAG_GROUPS];
extern const uint8_t *const it_tagTests[IT_TAG_TESTS]; // pattern programs
extern const size_t it_tagTestSizes[IT_TAG_TESTS];

// The Italian groups keep no word out by letters; the generated table is empty.
extern const TagExclusion itTagExclusions[];

// Guesses the tags of the word of length bytes, followed in its buffer by a newline and two NULs
// (scanned in place, left as it was). The tags go to outText ("/" and ";" separated) with
// outSize their length plus one; a word no group tags gives an empty text and size 0. A buffer
// without its terminators leaves both untouched.
// The same into out for the lexique's slot: the number of rules that fired, -1 for a buffer
// without its terminators.
int itTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out);
void it_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module);

} // namespace tessivane

#define IT_TAG_RULE(line)                                                                          \
    do {                                                                                           \
        if (yyextra->verbose && yyextra->module)                                                   \
            yyextra->module->traceMessage(true, "it_lexique_tagrules.r (%d): rule applied", line); \
    } while (0)
