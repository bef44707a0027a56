// The Swahili tag guess: one group without conditions, so the walk scans the word once.
#include "modules/polyglot/scanner_driver.h"
#include "modules/sw/sw_tag_scanner.h"

TESSIVANE_SCANNER(sw_lex_tag, tessivane::TagScannerContext *)

namespace tessivane {

namespace {

const TagGroupWalk swTagWalk{SW_TAG_GROUPS, sw_tagGroupSuccessors, sw_tagStrings, SW_TAG_STRINGS};

} // namespace

int swTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out) {
    return runTagGroupsUnguarded<sw_lex_tag_traits, swTagWalk>(word, length, context, tagSet, out);
}

void sw_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module) {
    collectTagScan(swTagScan, word, length, outText, outSize, tagSet, trace, module);
}

} // namespace tessivane
