// The Spanish tag guess: the groups' pattern tests, each run at most once per word, admit the
// word to a group; the polyglot tag driver scans it once per admitted group, every group from
// the word's first letter at a line start.
#include <array>

#include "modules/es/es_tag_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/text_buffer.h"

TESSIVANE_SCANNER(es_lex_tag, tessivane::TagScannerContext *)

namespace tessivane {

namespace {
const TagRuleTable &esTagTable() {
    static const auto guards = [] {
        std::array<const TagGuard *, ES_TAG_GROUPS> g{};
        for (int i = 0; i < ES_TAG_GROUPS; i++)
            g[i] = es_tagConditions + es_tagGroups[i].first;
        return g;
    }();
    static const auto counts = [] {
        std::array<int, ES_TAG_GROUPS> c{};
        for (int i = 0; i < ES_TAG_GROUPS; i++)
            c[i] = es_tagGroups[i].count;
        return c;
    }();
    static const TagRuleTable table{ES_TAG_GROUPS, guards.data(), counts.data(), nullptr,
                                    es_tagTexts,   ES_TAG_TEXTS,  es_tagTests,   ES_TAG_TESTS};
    return table;
}
} // namespace

int esTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out) {
    TagGuardCache cache(ES_TAG_TESTS);
    const TagRuleTable &table = esTagTable();
    auto admits = [&](int group) { return cache.holds(table, group, word); };
    TagGroupWalk walk{ES_TAG_GROUPS, es_tagSuccessors, es_tagTexts, ES_TAG_TEXTS};
    walk.lineStartEachGroup = true;
    return runTagScanner<es_lex_tag_traits>(word, length, context, walk, tagSet, admits, out);
}

void es_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module) {
    collectTagScan(esTagScan, word, length, outText, outSize, tagSet, trace, module);
}

} // namespace tessivane
