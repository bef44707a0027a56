// The Wolof tag guess: the groups' pattern tests, each run at most once per word, admit the word
// to a group; the polyglot tag driver scans it once per admitted group, from its first byte.
#include <array>

#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/text_buffer.h"
#include "modules/wo/wo_tag_scanner.h"

TESSIVANE_SCANNER(wo_lex_tag, tessivane::TagScannerContext *)

namespace tessivane {

namespace {

const TagRuleTable &woTagTable() {
    static const auto guards = [] {
        std::array<const TagGuard *, WO_TAG_GROUPS> g{};
        for (int i = 0; i < WO_TAG_GROUPS; i++)
            g[i] = wo_tagConditions + wo_tagRuleGroups[i].first;
        return g;
    }();
    static const auto counts = [] {
        std::array<int, WO_TAG_GROUPS> c{};
        for (int i = 0; i < WO_TAG_GROUPS; i++)
            c[i] = wo_tagRuleGroups[i].count;
        return c;
    }();
    static const TagRuleTable table{WO_TAG_GROUPS, guards.data(), counts.data(), nullptr,
                                    wo_tagStrings, WO_TAG_GROUPS, wo_tagTests,   WO_TAG_TESTS};
    return table;
}

} // namespace

void wo_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int traceFlag, Reporter *module) {
    if (!word || !scannerInputFits(module, length, 1))
        return;
    TagScannerContext context{traceFlag, module, 0};
    TagGuardCache cache(WO_TAG_TESTS);
    const TagRuleTable &table = woTagTable();
    auto admits = [&](int group) { return cache.holds(table, group, word); };
    TagGroupWalk walk{WO_TAG_GROUPS, wo_tagGroupSuccessors, wo_tagStrings, WO_TAG_GROUPS};
    walk.lineStartEachGroup = true;
    TextBuffer collected;
    int fired =
        runTagScanner<wo_lex_tag_traits>(word, length, context, walk, tagSet, admits, collected);
    if (fired < 0)
        return;
    if (outText)
        *outText = fired && collected.data() ? collected.data() : "";
    if (outSize)
        *outSize = fired ? collected.size() : 0;
}

} // namespace tessivane
