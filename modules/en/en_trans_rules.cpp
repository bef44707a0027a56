#include "modules/en/en_trans_rules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <string_view>

#include "kernel/core/errors.h"
#include "modules/en/en_stress_marks.h"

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

// The longest literal of the symbol's conditions of kind ('-' before, '+' after), empty when it
// has none; a text the engine would not read gives none either (its conditions never hold).
std::string_view longestLiteral(const TransRules &r, uint16_t symbol, char kind) {
    RuleSymbol s = r.symbol(symbol);
    const char *text = r.text(s.grapheme) + s.length;
    std::string_view longest;
    while (*text == '\\' && text[1]) {
        const char *literal = text + 2;
        const char *stop = std::strchr(literal, '\\');
        size_t n = stop ? size_t(stop - literal) : std::strlen(literal);
        if (text[1] == kind && n > longest.size())
            longest = std::string_view(literal, n);
        text = literal + n;
    }
    return longest;
}

// The symbol's conditions are at most one literal before and one after, "^" only first in the
// one before and "$" only last in the one after: what the index walk checks of them.
bool exactConditions(const TransRules &r, uint16_t symbol) {
    RuleSymbol s = r.symbol(symbol);
    const char *text = r.text(s.grapheme) + s.length;
    int before = 0, after = 0;
    while (*text) {
        if (*text != '\\' || !text[1])
            return false;
        const char kind = text[1], *literal = text + 2;
        const char *stop = std::strchr(literal, '\\');
        size_t n = stop ? size_t(stop - literal) : std::strlen(literal);
        for (size_t k = 0; k < n; k++)
            if ((kind == '-' && literal[k] == '^' && k != 0) ||
                (kind == '+' && literal[k] == '$' && k + 1 != n))
                return false;
        if (kind == '-')
            before++;
        else if (kind == '+')
            after++;
        else
            return false;
        text = literal + n;
    }
    return before <= 1 && after <= 1;
}

// The tries' edges while they are built: node and letter to child, by open addressing.
class EdgeTable {
public:
    // The child of node by letter, made by make() when there is none.
    template <class Make> uint32_t find(uint32_t node, uint8_t letter, Make &&make) {
        if (2 * (count + 1) > keys.size())
            grow();
        const uint64_t key = (uint64_t(node) << 8 | letter) + 1;
        for (size_t at = slotOf(key);; at = (at + 1) & (keys.size() - 1)) {
            if (keys[at] == key)
                return children[at];
            if (keys[at] == 0) {
                const uint32_t child = make();
                keys[at] = key;
                children[at] = child;
                count++;
                return child;
            }
        }
    }

private:
    size_t slotOf(uint64_t key) const {
        return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & (keys.size() - 1);
    }
    void grow() {
        std::vector<uint64_t> oldKeys(std::max<size_t>(1024, 2 * keys.size()), 0);
        std::vector<uint32_t> oldChildren(oldKeys.size());
        oldKeys.swap(keys);
        oldChildren.swap(children);
        for (size_t k = 0; k < oldKeys.size(); k++) {
            if (oldKeys[k] == 0)
                continue;
            size_t at = slotOf(oldKeys[k]);
            while (keys[at] != 0)
                at = (at + 1) & (keys.size() - 1);
            keys[at] = oldKeys[k];
            children[at] = oldChildren[k];
        }
    }

    std::vector<uint64_t> keys; // node << 8 | letter, plus one; 0: free
    std::vector<uint32_t> children;
    size_t count = 0;
};

// The longest word whose path's product of weights cannot overflow, the heaviest leaf's weight
// given.
size_t heaviestWordFor(uint16_t heaviest) {
    return heaviest <= 1 ? SIZE_MAX : size_t(1000 / std::log2(double(heaviest)));
}

void buildIndex(TransRules &r, uint32_t patternCount) {
    // Nodes are numbered as they are made; their edges and leaves are gathered by node at the end.
    struct Edge {
        uint32_t node, child;
        uint8_t letter;
    };
    struct Leaf {
        uint32_t node, at;
    };
    std::vector<uint32_t> rightOf; // per node: its right trie, or NONE
    std::vector<Edge> edges;
    std::vector<Leaf> leaves;
    EdgeTable table;
    auto makeNode = [&rightOf] {
        rightOf.push_back(RuleIndex::NONE);
        return uint32_t(rightOf.size() - 1);
    };
    auto childOf = [&](uint32_t node, uint8_t letter) {
        return table.find(node, letter, [&] {
            const uint32_t made = makeNode();
            edges.push_back({node, made, letter});
            return made;
        });
    };
    RuleIndex index;
    std::vector<uint32_t> roots(patternCount, RuleIndex::NONE);
    // Patterns may share a tree; the work is bounded so that a file whose trees overlap or whose
    // literals are huge leaves its remaining patterns to the walk.
    std::map<uint32_t, uint32_t> rootOfTree;
    uint64_t budget = 16 * uint64_t(r.nodeCount) + 65536;
    for (uint32_t p = 0; p < patternCount; p++) {
        const uint32_t first = r.pattern(p).firstNode;
        auto shared = rootOfTree.find(first);
        if (shared != rootOfTree.end()) {
            roots[p] = shared->second;
            continue;
        }
        bool flat = true;
        for (uint32_t at = first; flat && budget > 0; budget--) {
            ContextNode n = r.node(at);
            flat = n.weight > 0 && n.context == 0;
            if (!n.next)
                break;
            at += n.next;
        }
        if (budget == 0)
            break;
        if (!flat)
            continue;
        const uint32_t root = makeNode();
        for (uint32_t at = first; budget > 0;) {
            ContextNode n = r.node(at);
            std::string_view before = longestLiteral(r, n.symbol, '-');
            std::string_view after = longestLiteral(r, n.symbol, '+');
            uint64_t work = 1 + before.size() + after.size();
            if (work > budget) {
                budget = 0;
                break;
            }
            budget -= work;
            uint32_t node = root;
            for (size_t k = before.size(); k-- > 0;)
                node = childOf(node, before[k] == '^' ? ' ' : uint8_t(before[k]));
            if (rightOf[node] == RuleIndex::NONE) {
                const uint32_t made = makeNode();
                rightOf[node] = made;
            }
            node = rightOf[node];
            for (char c : after)
                node = childOf(node, c == '$' ? ' ' : uint8_t(c));
            leaves.push_back({node, at});
            if (!n.next) {
                roots[p] = rootOfTree[first] = root;
                break;
            }
            at += n.next;
        }
        if (budget == 0)
            break;
    }
    // Each node's edges in ascending letters, its leaves heaviest first, then in the tree's
    // order.
    const size_t nodeCount = rightOf.size();
    std::vector<uint32_t> edgeCount(nodeCount, 0), leafCount(nodeCount, 0);
    for (const Edge &e : edges)
        edgeCount[e.node]++;
    for (const Leaf &leaf : leaves)
        leafCount[leaf.node]++;
    // Gathered by node (counting, in order), then each node's few sorted.
    auto gather = [nodeCount](auto &items, const std::vector<uint32_t> &counts, auto before) {
        std::vector<uint32_t> start(nodeCount + 1, 0);
        for (size_t k = 0; k < nodeCount; k++)
            start[k + 1] = start[k] + counts[k];
        auto sorted = items;
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        for (const auto &item : items)
            sorted[next[item.node]++] = item;
        for (size_t k = 0; k < nodeCount; k++)
            std::sort(sorted.begin() + start[k], sorted.begin() + start[k + 1], before);
        items.swap(sorted);
    };
    gather(edges, edgeCount, [](const Edge &a, const Edge &b) { return a.letter < b.letter; });
    gather(leaves, leafCount, [&r](const Leaf &a, const Leaf &b) {
        uint16_t wa = r.node(a.at).weight, wb = r.node(b.at).weight;
        return wa != wb ? wa > wb : a.at < b.at;
    });
    // Every tree indexed: a path's score is a product of at most one leaf weight a letter.
    if (std::find(roots.begin(), roots.end(), RuleIndex::NONE) == roots.end()) {
        uint16_t heaviest = 0;
        for (const Leaf &leaf : leaves)
            heaviest = std::max(heaviest, r.node(leaf.at).weight);
        index.heaviestWord = heaviestWordFor(heaviest);
    }
    std::vector<uint32_t> offset(nodeCount);
    uint64_t cellCount = 0;
    for (size_t k = 0; k < nodeCount; k++) {
        offset[k] = uint32_t(cellCount);
        cellCount += 3 + 2 * uint64_t(edgeCount[k]) + 3 * uint64_t(leafCount[k]);
        if (cellCount >= RuleIndex::NONE)
            throw std::bad_alloc();
    }
    index.owned.reserve(patternCount + cellCount);
    index.owned.resize(patternCount);
    size_t nextEdge = 0, nextLeaf = 0;
    for (size_t k = 0; k < nodeCount; k++) {
        index.owned.push_back(rightOf[k] == RuleIndex::NONE ? RuleIndex::NONE : offset[rightOf[k]]);
        index.owned.push_back(edgeCount[k]);
        index.owned.push_back(leafCount[k]);
        for (const size_t end = nextEdge + edgeCount[k]; nextEdge < end; nextEdge++) {
            index.owned.push_back(edges[nextEdge].letter);
            index.owned.push_back(offset[edges[nextEdge].child]);
        }
        for (const size_t end = nextLeaf + leafCount[k]; nextLeaf < end; nextLeaf++) {
            const uint32_t leaf = leaves[nextLeaf].at;
            ContextNode c = r.node(leaf);
            index.owned.push_back(leaf);
            index.owned.push_back(uint32_t(c.weight) << 16 | c.symbol);
            index.owned.push_back(exactConditions(r, c.symbol));
        }
    }
    for (uint32_t p = 0; p < patternCount; p++)
        index.owned[p] = roots[p] == RuleIndex::NONE ? RuleIndex::NONE : offset[roots[p]];
    index.patternRoot = std::span<const uint32_t>(index.owned.data(), patternCount);
    index.cells = std::span<const uint32_t>(index.owned.data() + patternCount, cellCount);
    r.index = std::move(index);
}

constexpr char INDEX_TAG[4] = {'R', 'I', 'D', 'X'};
constexpr size_t INDEX_TRAILER = 9; // the block's offset, the tag, a NUL
constexpr size_t INDEX_HEAD = 12;   // pattern count, cell count, heaviestWord

// A hash of the file up to the index's hash: the rules the index was built from and the index
// itself, so that an index is taken only as it was written for those rules. Four lanes of 64-bit
// words, each a multiply of its words in turn (any one word changed changes its lane), mixed at
// the end.
uint64_t rulesHash(const uint8_t *data, uint64_t size) {
    constexpr uint64_t K = 0x9E3779B97F4A7C15u;
    uint64_t lane[4] = {0xCBF29CE484222325u, 0x84222325CBF29CE4u, 0x2325CBF29CE48422u,
                        0x9CE484222325CBF2u};
    uint64_t k = 0;
    for (; k + 32 <= size; k += 32)
        for (int l = 0; l < 4; l++) {
            uint64_t w;
            std::memcpy(&w, data + k + 8 * l, 8);
            lane[l] = (lane[l] ^ w) * K;
        }
    for (; k < size; k++)
        lane[0] = (lane[0] ^ data[k]) * K;
    uint64_t h = size;
    for (uint64_t v : lane) {
        h = (h ^ v) * K;
        h ^= h >> 29;
    }
    return h;
}

uint32_t patternTotal(const TransRules &r) {
    uint32_t count = 0;
    for (int g = 0; g < TRANS_RULE_GROUPS; g++)
        count += r.groupCount[g];
    return count;
}

// The index the file stores, checked as an outside table: every node inside the cells and every
// offset a node's start, so that the walk never leaves them; every leaf the file's node of that
// symbol and weight; the hash of the rules and of the index itself. False, leaving no index, when
// the file holds none or one that fails a check (it is then built).
bool readStoredIndex(TransRules &r, uint64_t size) {
    if constexpr (std::endian::native != std::endian::little)
        return false;
    const uint8_t *data = r.start;
    const uint64_t stringArea = uint64_t(reinterpret_cast<const uint8_t *>(r.strings) - data);
    if (size < stringArea + INDEX_TRAILER + INDEX_HEAD ||
        std::memcmp(data + size - 5, INDEX_TAG, 4) != 0)
        return false;
    const uint64_t at = u32(data + size - INDEX_TRAILER);
    if (at % 4 != 0 || at <= stringArea || at + INDEX_HEAD > size - INDEX_TRAILER ||
        reinterpret_cast<uintptr_t>(data + at) % alignof(uint32_t) != 0)
        return false;
    const uint32_t patternCount = u32(data + at), cellCount = u32(data + at + 4),
                   heaviest = u32(data + at + 8);
    if (patternCount != patternTotal(r) ||
        at + INDEX_HEAD + 4 * (uint64_t(patternCount) + cellCount) + 8 != size - INDEX_TRAILER)
        return false;
    const auto *roots = reinterpret_cast<const uint32_t *>(data + at + INDEX_HEAD);
    const uint32_t *cells = roots + patternCount;
    const uint64_t hashAt = at + INDEX_HEAD + 4 * (uint64_t(patternCount) + cellCount);
    if ((uint64_t(u32(data + hashAt + 4)) << 32 | u32(data + hashAt)) != rulesHash(data, hashAt))
        return false;
    std::vector<uint8_t> starts(cellCount, 0);
    for (uint64_t k = 0; k < cellCount;) {
        if (k + 3 > cellCount)
            return false;
        starts[k] = 1;
        k += 3 + 2 * uint64_t(cells[k + 1]) + 3 * uint64_t(cells[k + 2]);
        if (k > cellCount)
            return false;
    }
    auto node = [&](uint32_t offset) { return offset < cellCount && starts[offset] != 0; };
    uint16_t heaviestLeaf = 0;
    for (uint32_t k = 0; k < cellCount;) {
        const uint32_t edges = cells[k + 1], leaves = cells[k + 2];
        if (cells[k] != RuleIndex::NONE && !node(cells[k]))
            return false;
        const uint32_t *p = cells + k + 3;
        for (uint32_t e = 0; e < edges; e++, p += 2)
            if (p[0] > 0xFF || (e > 0 && p[0] <= p[-2]) || !node(p[1]))
                return false;
        for (uint32_t l = 0; l < leaves; l++, p += 3) {
            if (p[0] >= r.nodeCount || p[2] > 1)
                return false;
            const ContextNode c = r.node(p[0]);
            if ((uint32_t(c.weight) << 16 | c.symbol) != p[1])
                return false;
            heaviestLeaf = std::max(heaviestLeaf, c.weight);
        }
        k = uint32_t(p - cells);
    }
    bool everyTree = true;
    for (uint32_t p = 0; p < patternCount; p++) {
        if (roots[p] != RuleIndex::NONE && !node(roots[p]))
            return false;
        everyTree = everyTree && roots[p] != RuleIndex::NONE;
    }
    // Only the heaviest leaf is taken where the index says so: as the build would say it.
    const size_t heaviestWord = everyTree ? heaviestWordFor(heaviestLeaf) : 0;
    if (heaviestWord != (heaviest == RuleIndex::NONE ? SIZE_MAX : heaviest))
        return false;
    r.index.patternRoot = std::span<const uint32_t>(roots, patternCount);
    r.index.cells = std::span<const uint32_t>(cells, cellCount);
    r.index.heaviestWord = heaviestWord;
    r.index.stored = true;
    return true;
}

} // namespace

bool appendRuleIndex(std::vector<uint8_t> &file) {
    TransRules rules(nullptr);
    if (!consistent(file.data(), file.size(), rules))
        return false;
    try {
        buildIndex(rules, patternTotal(rules));
    } catch (const std::bad_alloc &) {
        return false;
    }
    const RuleIndex &index = rules.index;
    if (index.heaviestWord != SIZE_MAX && index.heaviestWord >= RuleIndex::NONE)
        return false;
    std::vector<uint8_t> block;
    auto push32 = [&block](uint32_t v) {
        for (int i = 0; i < 4; i++)
            block.push_back(uint8_t(v >> (8 * i)));
    };
    while ((file.size() + block.size()) % 4 != 0)
        block.push_back(0);
    const uint32_t at = uint32_t(file.size() + block.size());
    push32(uint32_t(index.patternRoot.size()));
    push32(uint32_t(index.cells.size()));
    push32(index.heaviestWord == SIZE_MAX ? RuleIndex::NONE : uint32_t(index.heaviestWord));
    for (uint32_t root : index.patternRoot)
        push32(root);
    for (uint32_t cell : index.cells)
        push32(cell);
    std::vector<uint8_t> image(file);
    image.insert(image.end(), block.begin(), block.end());
    const uint64_t hash = rulesHash(image.data(), image.size());
    push32(uint32_t(hash));
    push32(uint32_t(hash >> 32));
    push32(at);
    block.insert(block.end(), INDEX_TAG, INDEX_TAG + 4);
    block.push_back(0);
    if (file.size() + block.size() > 0xFFFFFFFFu)
        return false;
    file.insert(file.end(), block.begin(), block.end());
    return true;
}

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
    rules.marksStress = std::strcmp(transRulesStamp(rules), EN_STRESS_MARKS_STAMP) == 0;
    try {
        if (!readStoredIndex(rules, rules.part.size))
            buildIndex(rules, patternTotal(rules));
    } catch (const std::bad_alloc &) {
        releaseMappedBlock(rules);
        fail(module, ERR_MEMORY, "en_transcri: out of memory");
    }
    return 0;
}

void releaseMappedBlock(TransRules &rules) {
    rules.file.releasePart(rules.part);
    rules.file.close();
    rules.start = rules.symbols = rules.patterns = rules.nodes = nullptr;
    rules.strings = nullptr;
    rules.symbolCount = rules.nodeCount = 0;
    rules.index = RuleIndex();
    rules.marksStress = false;
}

const char *transRulesStamp(const TransRules &rules) {
    return rules.loaded() ? rules.strings : nullptr;
}

} // namespace tessivane
