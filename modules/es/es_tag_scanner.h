#pragma once
// What the generated tagging scanner es_lex_tag shares with its driver, and its tag table.
#include <cstddef>
#include <cstdint>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

constexpr int ES_TAG_GROUPS = 23;
constexpr int ES_TAG_TEXTS = 114;

// The tag text of each tag index: entry i - 1 for index i (1 to 114).
extern const TagRuleList es_tagTexts[ES_TAG_TEXTS];

// The Spanish groups keep no word out by letters; the generated table is empty.
enum EsTagExclusionKind : uint8_t {
    ES_TAG_EXCLUDE_ENDING,
    ES_TAG_EXCLUDE_START,
    ES_TAG_EXCLUDE_ANYWHERE,
};
struct EsTagExclusion {
    int32_t group; // -1 ends the table
    EsTagExclusionKind kind;
    const char *letters;
    size_t length;
};
extern const EsTagExclusion esTagExclusions[];

} // namespace tessivane

// The trace line of the tag rule on a line of the rule source.
#define ES_TAG_RULE(line)                                                                          \
    do {                                                                                           \
        if (yyextra->verbose && yyextra->module)                                                   \
            yyextra->module->traceMessage(true, "es_lexique_tagrules (%d): rule applied", line);   \
    } while (0)
