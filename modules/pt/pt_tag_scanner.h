#pragma once
// What the generated tagging scanner pt_lex_tag shares with its driver, and the guess's tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

class TagSet;
class TextBuffer;

constexpr int PT_TAG_GROUPS = 23;
constexpr int PT_TAG_TEXTS = 128;
constexpr int PT_TAG_CONDITIONS = 64;
constexpr int PT_TAG_TESTS = 44;

extern const TagRuleList pt_tagTexts[PT_TAG_TEXTS]; // entry i - 1: tag index i
extern const TagGuard pt_tagConditions[PT_TAG_CONDITIONS];
extern const TagConditionRun pt_tagGroups[PT_TAG_GROUPS];
extern const int8_t pt_tagSuccessors[PT_TAG_GROUPS];
extern const uint8_t *const pt_tagTests[PT_TAG_TESTS]; // pattern programs
extern const size_t pt_tagTestSizes[PT_TAG_TESTS];

// The Portuguese groups keep no word out by letters; the generated table is empty.
extern const TagExclusion ptTagExclusions[];

// Guesses the tags of the word of length bytes, followed in its buffer by a newline and two NULs
// (scanned in place, left as it was). The tags go to outText ("/" and ";" separated) with
// outSize their length plus one; a word no group tags gives an empty text and size 0. A buffer
// without its terminators leaves both untouched.
void pt_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module);
// The same guess into out through a context of the caller's, as the language record runs it:
// the count of rules that fired, -1 (out untouched) for a buffer without its terminators.
int ptTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out);

} // namespace tessivane

#define PT_TAG_RULE(line)                                                                          \
    do {                                                                                           \
        if (yyextra->verbose && yyextra->module)                                                   \
            yyextra->module->traceMessage(true, "pt_lexique_tagrules (%d): rule applied", line);   \
    } while (0)
