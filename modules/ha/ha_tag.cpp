// The Hausa tag guess: one group without conditions, so the walk scans the word once.
#include "modules/ha/ha_kept_scanner.h"
#include "modules/ha/ha_tag_scanner.h"
#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(ha_lex_tag, tessivane::TagScannerContext *)
void ha_lex_tag_set_extra(tessivane::TagScannerContext *context, void *scanner);

namespace tessivane {

namespace {

// Has static storage because it is passed to the walk as a template argument, not as a call
// parameter.
const TagGroupWalk haTagWalk{HA_TAG_GROUPS, ha_tagGroupSuccessors, ha_tagStrings, HA_TAG_STRINGS};

} // namespace

int haTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out) {
    // The set_extra function is declared outside the namespace, hence the leading colons. It goes
    // in through the traits, together with the scanner's own.
    return runTagGroupsUnguarded<KeptScannerTraits<ha_lex_tag_traits, ::ha_lex_tag_set_extra>,
                                 haTagWalk>(word, length, context, tagSet, out);
}

void ha_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module) {
    // Passes haTagScan as the scan to run, so both entry points apply the same rules.
    collectTagScan(haTagScan, word, length, outText, outSize, tagSet, trace, module);
}

} // namespace tessivane
