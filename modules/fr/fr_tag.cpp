// The driver of the French tagging scanner: the groups' admission tests and exclusions, one scan
// per admitted group, and the merge of their results.
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "modules/fr/fr_tag_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

namespace {

// Upper-case letters as cp1252 bytes. The ranges step over 0xD0, 0xD7 (the multiplication sign)
// and 0xD8, so those bytes fail the capital tests below.
bool isUpper(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || c == 0x8C || c == 0x9F || (c >= 0xC0 && c <= 0xCF) ||
           (c >= 0xD1 && c <= 0xD6) || (c >= 0xD9 && c <= 0xDD);
}
// The lower-case counterpart, with the same gaps 0x20 higher. The pairs 0x8C/0x9C and 0x9F/0xFF
// lie outside that offset and are listed singly.
bool isLower(uint8_t c) {
    return (c >= 'a' && c <= 'z') || c == 0x9C || (c >= 0xE0 && c <= 0xEF) ||
           (c >= 0xF1 && c <= 0xF6) || (c >= 0xF9 && c <= 0xFD) || c == 0xFF;
}

// A lone capital passes, but a second one anywhere fails: "Saint-malo" is accepted, "Jean-Paul" is
// refused at its P.
bool capitalised(const uint8_t *w, size_t n) {
    if (n == 0 || !isUpper(w[0]))
        return false;
    for (size_t i = 1; i < n; i++)
        if (!isLower(w[i]) && w[i] != '\'' && w[i] != '-')
            return false;
    return true;
}
bool letterThenMark(const uint8_t *w, size_t n) {
    // Written as i + 1 < n so that an empty word gives no pass and the look at the next byte stays
    // inside the word.
    for (size_t i = 0; i + 1 < n; i++)
        if ((isUpper(w[i]) || isLower(w[i])) && (w[i + 1] == '&' || w[i + 1] == '.'))
            return true;
    return false;
}
bool shortCapitals(const uint8_t *w, size_t n) {
    if (n < 2 || n > 5)
        return false;
    for (size_t i = 0; i < n; i++)
        if (!isUpper(w[i]))
            return false;
    return true;
}

} // namespace

} // namespace tessivane

TESSIVANE_SCANNER(fr_lex_tag, tessivane::TagScannerContext *)

namespace tessivane {

namespace {
// Copies the skipTo column into an array of its own, as the walk takes plain successors. It is
// built once, on the first call, and being static it stays valid for every later walk.
const int8_t *frTagSuccessors() {
    static const auto table = [] {
        std::array<int8_t, FR_TAG_GROUPS> t{};
        for (int g = 0; g < FR_TAG_GROUPS; g++)
            t[g] = frTagGroups[g].skipTo;
        return t;
    }();
    return table.data();
}
} // namespace

int frTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out) {
    // The letter tests compare with values above 0x7F, which a signed char could never equal.
    const auto *w = reinterpret_cast<const uint8_t *>(word);
    // Kind 0 admits every word and so starts at 1. The others are tested when a group first asks,
    // and the answer, 0 or 1, serves the later groups of that kind in this call.
    int admitted[4] = {1, -1, -1, -1}; // by admission kind, -1 not yet tested
    auto admits = [&](int g) {
        const FrTagGroup &group = frTagGroups[g];
        int &admit = admitted[group.admission];
        if (admit < 0)
            admit = group.admission == FR_TAG_ADMIT_CAPITALISED ? capitalised(w, length)
                    : group.admission == FR_TAG_ADMIT_MARK      ? letterThenMark(w, length)
                                                                : shortCapitals(w, length);
        if (admit != 1)
            return false;
        // The exclusion list ends at a negative group; the pattern is tried only on entries of
        // this group.
        for (const TagExclusion *e = frTagExclusions; e->group >= 0; e++)
            if (e->group == g && tagExcluded(*e, word, length))
                return false;
        return true;
    };
    const TagGroupWalk walk{FR_TAG_GROUPS, frTagSuccessors(), frTagRuleResults, FR_TAG_RESULTS};
    return runTagScanner<fr_lex_tag_traits>(word, length, context, walk, tagSet, admits, out);
}

// Wraps frTagScan, handing it to the shared collector that fills the outputs.
void fr_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module) {
    collectTagScan(frTagScan, word, length, outText, outSize, tagSet, trace, module);
}

} // namespace tessivane
