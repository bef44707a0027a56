// The Dutch tag guess: the groups' condition tests, each run at most once per word, admit the
// word to a group; the polyglot tag driver scans it once per admitted group and follows the
// successor table.
#include <array>

#include "modules/nl/nl_tag_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/text_buffer.h"

TESSIVANE_SCANNER(nl_lex_tag, tessivane::TagScannerContext *)

namespace tessivane {

namespace {

const TagRuleTable &nlTagTable() {
    static const auto guards = [] {
        std::array<const TagGuard *, NL_TAG_GROUPS> g{};
        for (int i = 0; i < NL_TAG_GROUPS; i++)
            g[i] = nl_tagConditions + nl_tagRuleGroups[i].first;
        return g;
    }();
    static const auto counts = [] {
        std::array<int, NL_TAG_GROUPS> c{};
        for (int i = 0; i < NL_TAG_GROUPS; i++)
            c[i] = nl_tagRuleGroups[i].count;
        return c;
    }();
    static const TagRuleTable table{
        NL_TAG_GROUPS, guards.data(), counts.data(),        nullptr,
        nl_tagTexts,   NL_TAG_TEXTS,  nl_tagConditionTests, NL_TAG_TESTS};
    return table;
}

} // namespace

int nl_runTagScanner(char *word, size_t length, TagScannerContext &context, const TagSet *tags,
                     TextBuffer &out) {
    TagGuardCache cache(NL_TAG_TESTS);
    const TagRuleTable &table = nlTagTable();
    auto admits = [&](int group) { return cache.holds(table, group, word); };
    // A later group scans from the line-start state the previous scan left, so a group-0 rule
    // that matched before the newline keeps the start-anchored rules of the next group out.
    const TagGroupWalk walk{NL_TAG_GROUPS, nl_tagNextGroup, nl_tagTexts, NL_TAG_TEXTS};
    return runTagScanner<nl_lex_tag_traits>(word, length, context, walk, tags, admits, out);
}

} // namespace tessivane
