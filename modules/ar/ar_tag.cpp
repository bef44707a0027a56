// The Arabic tag guess: every group runs when the walk reaches it, each scan from the word's
// start over a fresh buffer, so that the whole-word rules' start anchors hold in every group.
#include <cstring>

#include "modules/ar/ar_tag_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/text_buffer.h"

TESSIVANE_SCANNER(ar_lex_tag, tessivane::TagScannerContext *)

namespace tessivane {

namespace {

constexpr unsigned char TAG_SUKUN = 0xFA;

int walkGroups(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
               TextBuffer &out) {
    TagGroupWalk walk{AR_TAG_GROUPS, ar_tagGroupSuccessors, ar_tagStrings, AR_TAG_STRINGS};
    walk.lineStartEachGroup = true;
    return runTagScanner<ar_lex_tag_traits>(
        word, length, context, walk, tagSet, [](int) { return true; }, out);
}

} // namespace

size_t arRemoveSukun(char *word, size_t length) {
    if (!word || word[length] != '\n' || !std::memchr(word, TAG_SUKUN, length))
        return length;
    size_t kept = 0;
    for (size_t i = 0; i <= length; i++)
        if (static_cast<unsigned char>(word[i]) != TAG_SUKUN)
            word[kept++] = word[i];
    word[kept] = '\0';
    word[kept + 1] = '\0';
    return kept - 1; // the newline is kept
}

int arTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out) {
    return walkGroups(word, arRemoveSukun(word, length), context, tagSet, out);
}

void ar_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module) {
    collectTagScan(walkGroups, word, length, outText, outSize, tagSet, trace, module);
}

} // namespace tessivane
