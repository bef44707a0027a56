// The Portuguese tag guess: the groups' pattern tests, each run at most once per word, admit the
// word to a group; the polyglot tag driver scans it once per admitted group, every group from
// the word's first letter at a line start.
#include <array>

#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/text_buffer.h"
#include "modules/pt/pt_tag_scanner.h"

TESSIVANE_SCANNER(pt_lex_tag, tessivane::TagScannerContext *)

namespace tessivane {

namespace {
const TagRuleTable &ptTagTable() {
    static const auto guards = [] {
        std::array<const TagGuard *, PT_TAG_GROUPS> g{};
        for (int i = 0; i < PT_TAG_GROUPS; i++)
            g[i] = pt_tagConditions + pt_tagGroups[i].first;
        return g;
    }();
    static const auto counts = [] {
        std::array<int, PT_TAG_GROUPS> c{};
        for (int i = 0; i < PT_TAG_GROUPS; i++)
            c[i] = pt_tagGroups[i].count;
        return c;
    }();
    static const TagRuleTable table{PT_TAG_GROUPS, guards.data(), counts.data(), nullptr,
                                    pt_tagTexts,   PT_TAG_TEXTS,  pt_tagTests,   PT_TAG_TESTS};
    return table;
}
} // namespace

int ptTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out) {
    TagGuardCache cache(PT_TAG_TESTS);
    const TagRuleTable &table = ptTagTable();
    auto admits = [&](int group) { return cache.holds(table, group, word); };
    TagGroupWalk walk{PT_TAG_GROUPS, pt_tagSuccessors, pt_tagTexts, PT_TAG_TEXTS};
    walk.lineStartEachGroup = true;
    return runTagScanner<pt_lex_tag_traits>(word, length, context, walk, tagSet, admits, out);
}

void pt_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module) {
    collectTagScan(ptTagScan, word, length, outText, outSize, tagSet, trace, module);
}

} // namespace tessivane
