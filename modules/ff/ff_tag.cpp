// The Fula tag guess: one group without conditions, so the walk scans the word once.
#include "modules/ff/ff_tag_scanner.h"
#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(ff_lex_tag, tessivane::TagScannerContext *)

namespace tessivane {

namespace {

const TagGroupWalk ffTagWalk{FF_TAG_GROUPS, ff_tagGroupSuccessors, ff_tagStrings, FF_TAG_STRINGS};

} // namespace

int ffTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out) {
    return runTagGroupsUnguarded<ff_lex_tag_traits, ffTagWalk>(word, length, context, tagSet, out);
}

void ff_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module) {
    collectTagScan(ffTagScan, word, length, outText, outSize, tagSet, trace, module);
}

} // namespace tessivane
