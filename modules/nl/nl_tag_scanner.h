#pragma once
// What the generated tagging scanner nl_lex_tag shares with its driver, and the guess's tables.
#include <cstddef>
#include <cstdint>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

class TagSet;
class TextBuffer;

constexpr int NL_TAG_GROUPS = 15;
constexpr int NL_TAG_TEXTS = 68;
constexpr int NL_TAG_CONDITIONS = 18;
constexpr int NL_TAG_TESTS = 7;

extern const TagRuleList nl_tagTexts[NL_TAG_TEXTS]; // entry k - 1: the list of code k
extern const TagConditionRun nl_tagRuleGroups[NL_TAG_GROUPS];
extern const TagGuard nl_tagConditions[NL_TAG_CONDITIONS];
// After group g gave a list, the walk goes on with group nl_tagNextGroup[g] + 1.
extern const int8_t nl_tagNextGroup[NL_TAG_GROUPS];
extern const uint8_t *const nl_tagConditionTests[NL_TAG_TESTS]; // pattern programs

// The Dutch groups keep no word out by letters; the generated table is empty.
extern const TagExclusion nlTagExclusions[];

// Guesses the tags of the word of length bytes, followed in its buffer by a newline and two NULs
// (scanned in place, left as it was): one scan per group whose conditions hold, the first list
// whole and of each later one the tags tags does not find yet, ";"-joined, into out. Returns the
// number of groups that gave a list; -1, out untouched, for a buffer without its terminators.
// The rules trace through context.module when context.verbose is set.
int nl_runTagScanner(char *word, size_t length, TagScannerContext &context, const TagSet *tags,
                     TextBuffer &out);

} // namespace tessivane

#define NL_TAG_RULE(line)                                                                          \
    do {                                                                                           \
        if (yyextra->verbose && yyextra->module)                                                   \
            yyextra->module->traceMessage(true, "nl_lexique_tagrules (%d): rule applied", line);   \
    } while (0)
