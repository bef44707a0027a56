#pragma once
// What the generated tagging scanner ar_lex_tag shares with its driver, and the tag guess's
// tables: the tag texts its rules name and the group order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

class TagSet;

constexpr int AR_TAG_GROUPS = 18;
constexpr int AR_TAG_STRINGS = 120;

extern const TagRuleList ar_tagStrings[AR_TAG_STRINGS]; // entry i - 1: tag index i
extern const int8_t ar_tagGroupSuccessors[AR_TAG_GROUPS];

// The Arabic groups keep no word out by letters; the generated table is empty.
extern const TagExclusion arTagExclusions[];

// Guesses the tags of the word of length bytes (cp1256, without sukun), followed in its buffer by
// a newline and two NULs (scanned in place, left as it was): the groups in successor order, each
// scan from the word's start, the first entry whole and each alternative of a later one behind a
// ";" unless tagSet finds it among the tags already gathered. The tags go to outText with outSize
// their length plus one; a word no group tags gives an empty text and size 0. A buffer without
// its terminators leaves both untouched.
void ar_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module);

// Removes every sukun (byte FA) from the word of length bytes and its newline, in place, two
// NULs written after the newline; the word's new length. A buffer without its newline at length
// is left as it is.
size_t arRemoveSukun(char *word, size_t length);
// The tag slot of the Arabic record: the guess over the word without its sukun marks.
int arTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out);

} // namespace tessivane

#define AR_TAG_RULE(line)                                                                          \
    do {                                                                                           \
        if (yyextra->verbose && yyextra->module)                                                   \
            yyextra->module->traceMessage(true, "ar_lexique_tagrules.r (%d): rule applied", line); \
    } while (0)
