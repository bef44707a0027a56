// The Zarma tag guess: one group without conditions, so the walk scans the word once.
#include "modules/dje/dje_tag_scanner.h"
#include "modules/ha/ha_kept_scanner.h"
#include "modules/polyglot/scanner_driver.h"

// Guesses a word's tags by running the generated scanner through a walk over a single rule group.
// djeTagScan does the scan, and dje_runTagScanner passes it to collectTagScan as a callback
// together with the caller's output pointers.
TESSIVANE_SCANNER(dje_lex_tag, tessivane::TagScannerContext *)
void dje_lex_tag_set_extra(tessivane::TagScannerContext *context, void *scanner);

namespace tessivane {

namespace {

// This is a template argument in djeTagScan, so it has to stay an object of static storage
// duration.
const TagGroupWalk djeTagWalk{DJE_TAG_GROUPS, dje_tagGroupSuccessors, dje_tagStrings,
                              DJE_TAG_STRINGS};

} // namespace

int djeTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
               TextBuffer &out) {
    return runTagGroupsUnguarded<KeptScannerTraits<dje_lex_tag_traits, ::dje_lex_tag_set_extra>,
                                 djeTagWalk>(word, length, context, tagSet, out);
}

void dje_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                       const TagSet *tagSet, int trace, Reporter *module) {
    collectTagScan(djeTagScan, word, length, outText, outSize, tagSet, trace, module);
}

} // namespace tessivane
