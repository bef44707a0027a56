// The Arabic tag guess: every group runs when the walk reaches it, each scan from the word's
// start over a fresh buffer, so that the whole-word rules' start anchors hold in every group.
#include "modules/ar/ar_tag_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/text_buffer.h"

TESSIVANE_SCANNER(ar_lex_tag, tessivane::TagScannerContext *)

namespace tessivane {

void ar_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module) {
    TagScannerContext context{trace, module, 0};
    TagGroupWalk walk{AR_TAG_GROUPS, ar_tagGroupSuccessors, ar_tagStrings, AR_TAG_STRINGS};
    walk.lineStartEachGroup = true;
    TextBuffer collected;
    int fired = runTagScanner<ar_lex_tag_traits>(
        word, length, context, walk, tagSet, [](int) { return true; }, collected);
    if (fired < 0)
        return;
    if (outText)
        *outText = fired && collected.data() ? collected.data() : "";
    if (outSize)
        *outSize = fired ? collected.size() : 0;
}

} // namespace tessivane
