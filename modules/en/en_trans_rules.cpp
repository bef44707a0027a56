#include "modules/en/en_trans_rules.h"

#include <cstring>

#include "kernel/core/errors.h"

namespace tessivane {

namespace {

uint32_t u32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const uint8_t *p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Every check of the layout and of each offset and index against the file; the file's last
// byte being NUL ends every text that starts inside the string area.
bool consistent(const uint8_t *data, uint64_t size, TransRules &r) {
    if (size < TRANS_RULES_HEADER)
        return false;
    const uint64_t stringArea = u32(data), headerSize = u32(data + 4), patternsAt = u32(data + 8),
                   nodesAt = u32(data + 12), highest = u32(data + 16), nodeCount = u32(data + 128);
    uint64_t patternCount = 0;
    for (int g = 0; g < TRANS_RULE_GROUPS; g++)
        patternCount += u32(data + 20 + 4 * g);
    if (headerSize != TRANS_RULES_HEADER || patternsAt != 12 * (highest + 12) ||
        nodesAt != patternsAt + 8 * patternCount || stringArea != nodesAt + 8 * nodeCount)
        return false;
    if (stringArea >= size || data[size - 1] != 0 || highest > 0xFFFF)
        return false;
    auto inStrings = [&](uint64_t offset) { return offset >= stringArea && offset < size; };
    r.start = data;
    r.symbols = data + TRANS_RULES_HEADER;
    r.patterns = data + patternsAt;
    r.nodes = data + nodesAt;
    r.strings = reinterpret_cast<const char *>(data + stringArea);
    r.symbolCount = static_cast<uint32_t>(highest + 1);
    r.nodeCount = static_cast<uint32_t>(nodeCount);
    for (uint32_t s = 0; s < r.symbolCount; s++) {
        RuleSymbol symbol = r.symbol(s);
        if (!inStrings(symbol.grapheme) || !inStrings(symbol.phoneme) ||
            std::strlen(r.text(symbol.grapheme)) < symbol.length)
            return false;
    }
    uint32_t first = 0;
    for (int g = 0; g < TRANS_RULE_GROUPS; g++) {
        r.groupFirst[g] = first;
        r.groupCount[g] = u32(data + 20 + 4 * g);
        first += r.groupCount[g];
    }
    for (uint32_t p = 0; p < patternCount; p++) {
        RulePattern pattern = r.pattern(p);
        if (!inStrings(pattern.text) || pattern.firstNode >= nodeCount)
            return false;
    }
    for (uint32_t n = 0; n < nodeCount; n++) {
        ContextNode node = r.node(n);
        if (node.symbol > highest || node.context > highest || uint64_t(n) + node.next >= nodeCount)
            return false;
    }
    return true;
}

} // namespace

RuleSymbol TransRules::symbol(uint32_t index) const {
    const uint8_t *p = symbols + 12 * index;
    return {u32(p), u32(p + 4), u32(p + 8)};
}

RulePattern TransRules::pattern(uint32_t index) const {
    const uint8_t *p = patterns + 8 * index;
    return {u32(p), u32(p + 4)};
}

ContextNode TransRules::node(uint32_t index) const {
    const uint8_t *p = nodes + 8 * index;
    return {u16(p), u16(p + 2), u16(p + 4), u16(p + 6)};
}

TransRules::~TransRules() {
    releaseMappedBlock(*this);
}

int loadTransRules(const Reporter *module, TransRules &rules, const char *path) {
    if (rules.loaded())
        return -1;
    rules.file.open(path, false);
    if (rules.file.getSize() >= static_cast<int32_t>(TRANS_RULES_HEADER))
        rules.part = rules.file.getPart(0, rules.file.getSize());
    if (!rules.part.data || !consistent(rules.part.data, rules.part.size, rules)) {
        releaseMappedBlock(rules);
        fail(module, ERR_MISUSE, "read corrupted data from file %s", path);
    }
    return 0;
}

void releaseMappedBlock(TransRules &rules) {
    rules.file.releasePart(rules.part);
    rules.file.close();
    rules.start = rules.symbols = rules.patterns = rules.nodes = nullptr;
    rules.strings = nullptr;
    rules.symbolCount = rules.nodeCount = 0;
}

const char *transRulesStamp(const TransRules &rules) {
    return rules.loaded() ? rules.strings : nullptr;
}

} // namespace tessivane
