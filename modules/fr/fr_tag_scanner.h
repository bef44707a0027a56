#pragma once
// What the generated tagging scanner fr_lex_tag shares with its driver.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/fr/fr_tag_tables.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

class TagSet;
class TextBuffer;

extern const TagExclusion frTagExclusions[];

// The French tag guess, the record's tag scanner: the groups' admission kinds and exclusions as
// the guard of the polyglot tag driver. Returns what runTagScanner returns.
int frTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out);

// Guesses the tags of the word of length bytes, followed in its buffer by a newline and two NULs
// (scanned in place). The tags go to outText ("/" and ";" separated) with outSize their length
// plus one; a word no group tags gives an empty text and size 0. A buffer without the two NULs
// leaves both untouched.
void fr_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module);

} // namespace tessivane

#define FR_TAG_RULE(line)                                                                          \
    do {                                                                                           \
        if (yyextra->verbose && yyextra->module)                                                   \
            yyextra->module->traceMessage(true, "fr_lexique_tagrules (%d): rule applied", line);   \
    } while (0)
