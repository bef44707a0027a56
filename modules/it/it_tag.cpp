// The Italian tag guess: the groups' pattern tests, each run at most once per word, admit the
// word to a group; the polyglot tag driver scans it once per admitted group.
#include <array>

#include "modules/it/it_tag_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/text_buffer.h"

TESSIVANE_SCANNER(it_lex_tag, tessivane::TagScannerContext *)

namespace tessivane {

namespace {
const TagRuleTable &itTagTable() {
    static const auto guards = [] {
        std::array<const TagGuard *, IT_TAG_GROUPS> g{};
        for (int i = 0; i < IT_TAG_GROUPS; i++)
            g[i] = it_tagConditions + it_tagRuleGroups[i].first;
        return g;
    }();
    static const auto counts = [] {
        std::array<int, IT_TAG_GROUPS> c{};
        for (int i = 0; i < IT_TAG_GROUPS; i++)
            c[i] = it_tagRuleGroups[i].count;
        return c;
    }();
    static const TagRuleTable table{IT_TAG_GROUPS, guards.data(),  counts.data(), nullptr,
                                    it_tagStrings, IT_TAG_STRINGS, it_tagTests,   IT_TAG_TESTS};
    return table;
}
} // namespace

int itTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out) {
    TagGuardCache cache(IT_TAG_TESTS);
    const TagRuleTable &table = itTagTable();
    auto admits = [&](int group) { return cache.holds(table, group, word); };
    TagGroupWalk walk{IT_TAG_GROUPS, it_tagGroupSuccessors, it_tagStrings, IT_TAG_STRINGS};
    walk.lineStartEachGroup = true;
    return runTagScanner<it_lex_tag_traits>(word, length, context, walk, tagSet, admits, out);
}

void it_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module) {
    collectTagScan(itTagScan, word, length, outText, outSize, tagSet, trace, module);
}

} // namespace tessivane
