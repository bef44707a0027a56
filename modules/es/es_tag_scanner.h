#pragma once
// What the generated tagging scanner es_lex_tag shares with its driver, and the guess's tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

class TagSet;
class TextBuffer;

constexpr int ES_TAG_GROUPS = 23;
constexpr int ES_TAG_TEXTS = 114;
constexpr int ES_TAG_CONDITIONS = 157;
constexpr int ES_TAG_TESTS = 134;

// The tag text of each tag index: entry i - 1 for index i (1 to 114).
extern const TagRuleList es_tagTexts[ES_TAG_TEXTS];
extern const TagGuard es_tagConditions[ES_TAG_CONDITIONS];
extern const TagConditionRun es_tagGroups[ES_TAG_GROUPS];
// After group g gave a tag, the walk resumes after group es_tagSuccessors[g].
extern const int8_t es_tagSuccessors[ES_TAG_GROUPS];
extern const uint8_t *const es_tagTests[ES_TAG_TESTS]; // pattern programs
extern const size_t es_tagTestSizes[ES_TAG_TESTS];

// The Spanish groups keep no word out by letters; the generated table is empty.
extern const TagExclusion esTagExclusions[];

// The tag scan of the language record: the words' tags into out; the driver's result.
int esTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out);
// Guesses the tags of the word of length bytes, followed in its buffer by a newline and two NULs
// (scanned in place, left as it was). The tags go to outText (the first rule's text whole, later
// tags as ";" alternatives the collected text does not already cover) with outSize their length
// plus one; a word no group tags gives an empty text and size 0. A buffer without its
// terminators leaves both untouched.
void es_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module);

} // namespace tessivane

// The trace line of the tag rule on a line of the rule source.
#define ES_TAG_RULE(line)                                                                          \
    do {                                                                                           \
        if (yyextra->verbose && yyextra->module)                                                   \
            yyextra->module->traceMessage(true, "es_lexique_tagrules (%d): rule applied", line);   \
    } while (0)
