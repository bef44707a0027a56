/*
 * Turns the text form of the rules into the binary rules file: one pass over the lines, then a
 * layout step. Parsing fills a symbol list, a map from names to symbol indexes, and a list of
 * patterns whose context trees are kept flat in preorder; shape() checks each tree and measures
 * its subtrees. The layout works out where the tables start before writing them, so that records
 * can hold offsets of strings appended after them. compileTransRulesSource adds the file handling
 * around this, writing through a temporary file. Errors come back as false, with the line number
 * ahead of the reason.
 */
#include "modules/en/en_rules_source.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "modules/en/en_trans_rules.h"

namespace tessivane {

namespace {

// depth is 0 for a top node of a pattern. It serves to find parents and siblings and is not
// written to the file. A context of 0 means the source line gave none.
struct SourceNode {
    uint16_t symbol, weight, context;
    int depth;
    size_t subtree = 1; // nodes of this node and its descendants
};

struct SourcePattern {
    std::string text;
    std::vector<SourceNode> nodes; // in preorder
};

std::string blanks(std::string text) {
    for (char &c : text)
        if (c == '_')
            c = ' ';
    return text;
}

// Groups 1 to 26 are for a first letter a to z, 0 is for everything else: "cat" falls in group 3,
// " a" in group 0.
int groupOf(const std::string &text) {
    unsigned char c = static_cast<unsigned char>(text[0]);
    return c >= 'a' && c <= 'z' ? c - 'a' + 1 : 0;
}

// The result is false in every case, so a caller can report and return in one statement.
bool fault(std::string *error, int line, const std::string &reason) {
    if (error)
        *error = std::to_string(line) + ": " + reason;
    return false;
}

// Subtree sizes, and the check that inner nodes and only they have children.
bool shape(SourcePattern &p, std::string *error, int line) {
    // Running backwards means the sizes of a node's children are known when it is reached, so the
    // inner loop hops from child to child. With depths 0, 1, 1 the last two nodes get 1, then the
    // first hops from 1 to 2 to 3 and gets 3.
    for (size_t i = p.nodes.size(); i-- > 0;) {
        size_t j = i + 1;
        while (j < p.nodes.size() && p.nodes[j].depth > p.nodes[i].depth)
            j += p.nodes[j].subtree;
        p.nodes[i].subtree = j - i;
        bool children = j > i + 1;
        if (children != (p.nodes[i].weight == 0))
            return fault(error, line,
                         "pattern '" + p.text +
                             "': a node of weight 0 needs children, a leaf none");
    }
    return !p.nodes.empty() || fault(error, line, "pattern '" + p.text + "' has no tree");
}

} // namespace

bool buildTransRules(const std::string &source, std::vector<uint8_t> &file, std::string *error) {
    std::string stamp;
    bool stamped = false;
    struct Symbol {
        std::string grapheme, phoneme;
        uint32_t length;
    };
    // Index 0 is an empty symbol that no name leads to, which frees 0 to mean "no context". Index
    // 1 is the word boundary, already named "#" in the map.
    std::vector<Symbol> symbols{{"", "", 0}, {" ", " | ", 1}};
    std::map<std::string, uint16_t> names{{"#", 1}};
    std::vector<SourcePattern> patterns;
    std::vector<int> patternLines;
    std::istringstream in(source);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        line++;
        // Texts are stored NUL-terminated: one holding a NUL would not read back.
        if (raw.find('\0') != std::string::npos)
            return fault(error, line, "a NUL byte in the line");
        size_t indent = raw.find_first_not_of(' ');
        // Only a "#" in the first column makes a comment, because an indented node line may begin
        // with the boundary symbol.
        if (indent == std::string::npos || raw[0] == '#')
            continue;
        std::istringstream fields(raw);
        std::vector<std::string> f;
        for (std::string w; fields >> w;)
            f.push_back(w);
        if (f.empty()) // white space other than blanks only
            continue;
        // The map holds just "#" until the first symbol line, so a size of 1 shows that no symbol
        // has come yet.
        if (indent == 0 && f[0] == "stamp" && f.size() == 2 && !stamped && names.size() == 1 &&
            patterns.empty()) {
            stamp = blanks(f[1]);
            stamped = true;
        } else if (indent == 0 && f[0] == "symbol" && f.size() >= 3) {
            // The map is one entry shorter than the symbol list, as index 0 has no name. The last
            // symbol let in finds 0xFFFE names and gets index 0xFFFF, the highest that fits the
            // 16-bit fields.
            if (names.count(f[1]) || names.size() >= 0xFFFF)
                return fault(error, line, "symbol '" + f[1] + "' given twice or one too many");
            std::string grapheme = blanks(f[2]);
            // The length covers the letters before the first backslash: "ab\+c" counts 2, though
            // the whole text is stored.
            size_t length = grapheme.find('\\');
            length = length == std::string::npos ? grapheme.size() : length;
            std::string phoneme;
            for (size_t k = 3; k < f.size(); k++)
                phoneme += f[k] + " ";
            names[f[1]] = uint16_t(symbols.size());
            symbols.push_back({grapheme, phoneme, uint32_t(length)});
        } else if (indent == 0 && f[0] == "pattern" && f.size() == 2) {
            // A tree is known to be complete only when the next pattern starts, so the previous
            // one is checked here and the last one after the loop.
            if (!patterns.empty() && !shape(patterns.back(), error, patternLines.back()))
                return false;
            patterns.push_back({blanks(f[1]), {}});
            patternLines.push_back(line);
        } else if (indent > 0 && !patterns.empty() && indent % 2 == 0 &&
                   (f.size() == 2 || f.size() == 3)) {
            std::vector<SourceNode> &nodes = patterns.back().nodes;
            // Two blanks give depth 0, four give depth 1. The first node must be at depth 0 and a
            // later one at most one level below the node before it, which keeps the list a proper
            // preorder.
            int depth = int(indent / 2) - 1;
            if (depth > (nodes.empty() ? 0 : nodes.back().depth + 1))
                return fault(error, line, "a node indented deeper than under its parent");
            auto symbol = names.find(f[0]);
            auto context = f.size() == 3 ? names.find(f[2]) : names.end();
            if (symbol == names.end() || (f.size() == 3 && context == names.end()))
                return fault(error, line, "unknown symbol");
            // The length and digit tests come first, so std::stoul sees one to five digits and
            // cannot throw.
            if (f[1].empty() || f[1].size() > 5 ||
                f[1].find_first_not_of("0123456789") != std::string::npos ||
                std::stoul(f[1]) > 0xFFFF)
                return fault(error, line, "weight '" + f[1] + "' is not 0 to 65535");
            nodes.push_back({symbol->second, uint16_t(std::stoul(f[1])),
                             uint16_t(f.size() == 3 ? context->second : 0), depth});
        } else {
            return fault(error, line, "not a stamp, symbol, pattern or node line");
        }
    }
    if (!patterns.empty() && !shape(patterns.back(), error, patternLines.back()))
        return false;

    // Patterns by group, in source order within each; their trees laid out in the same order.
    std::vector<size_t> order;
    // The file holds a count per group and no group number per pattern, so the patterns of a group
    // must lie together.
    for (int g = 0; g < TRANS_RULE_GROUPS; g++)
        for (size_t p = 0; p < patterns.size(); p++)
            if (groupOf(patterns[p].text) == g)
                order.push_back(p);
    size_t nodeCount = 0;
    for (const SourcePattern &p : patterns)
        nodeCount += p.nodes.size();
    const uint32_t highest = uint32_t(symbols.size() - 1);
    // Symbol records take 12 bytes and there are highest + 1 of them, which leaves 132 bytes for
    // the header. With only the two built-in symbols, highest is 1 and the patterns start at 156.
    const uint32_t patternsAt = 12 * (highest + 12);
    const uint32_t nodesAt = patternsAt + 8 * uint32_t(patterns.size());
    const uint32_t stringsAt = nodesAt + 8 * uint32_t(nodeCount);
    std::string strings;
    // Gives the offset the text will have in the file, which holds only if the collected strings
    // are later appended exactly at stringsAt.
    auto text = [&](const std::string &t) {
        uint32_t at = stringsAt + uint32_t(strings.size());
        strings += t;
        strings += '\0';
        return at;
    };
    text(stamp);
    // Clearing waits until parsing has succeeded, so a source with a bad line leaves the caller's
    // vector as it was.
    file.clear();
    auto push32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            file.push_back(uint8_t(v >> (8 * i)));
    };
    auto push16 = [&](uint16_t v) {
        file.push_back(uint8_t(v));
        file.push_back(uint8_t(v >> 8));
    };
    for (uint32_t v : {stringsAt, TRANS_RULES_HEADER, patternsAt, nodesAt, highest})
        push32(v);
    for (int g = 0; g < TRANS_RULE_GROUPS; g++) {
        uint32_t count = 0;
        for (const SourcePattern &p : patterns)
            count += groupOf(p.text) == g;
        push32(count);
    }
    push32(uint32_t(nodeCount));
    for (const Symbol &s : symbols) {
        push32(text(s.grapheme));
        push32(text(s.phoneme));
        push32(s.length);
    }
    // Index of a pattern's first node among all nodes: trees of 3 and 2 nodes start at 0 and 3.
    // The node loop below must use the same order.
    uint32_t first = 0;
    for (size_t p : order) {
        push32(text(patterns[p].text));
        push32(first);
        first += uint32_t(patterns[p].nodes.size());
    }
    for (size_t p : order) {
        const std::vector<SourceNode> &nodes = patterns[p].nodes;
        for (size_t i = 0; i < nodes.size(); i++) {
            // The last field is the step to the next sibling, 0 if there is none. In depths 0, 1,
            // 1, 0 the first node stores 3, the second 1 and the third 0, since what follows it is
            // shallower.
            size_t after = i + nodes[i].subtree;
            bool sibling = after < nodes.size() && nodes[after].depth == nodes[i].depth;
            if (nodes[i].subtree > 0xFFFF)
                return fault(error, patternLines[p], "a context tree too large");
            push16(nodes[i].symbol);
            push16(nodes[i].weight);
            push16(nodes[i].context);
            push16(sibling ? uint16_t(nodes[i].subtree) : 0);
        }
    }
    file.insert(file.end(), strings.begin(), strings.end());
    // The engine reads the index of the trees from the file rather than building it at load.
    if (!appendRuleIndex(file))
        return fault(error, patternLines.empty() ? 1 : patternLines.back(),
                     "the rules cannot be indexed");
    return true;
}

bool compileTransRulesSource(const char *source, const char *output, std::string *error) {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        *error = std::string("cannot read ") + source;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> file;
    // The first colon is the one after the line number, so "7: unknown symbol" becomes "SOURCE
    // (7): unknown symbol".
    if (!buildTransRules(text.str(), file, error)) {
        *error = std::string(source) + " (" + error->replace(error->find(':'), 1, "):");
        return false;
    }
    std::string temporary = std::string(output) + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    // Closing before the test flushes the buffer, so a write that fails only at that point is
    // noticed before the rename.
    out.close();
    if (!out || std::rename(temporary.c_str(), output) != 0) {
        std::remove(temporary.c_str());
        *error = std::string("cannot write ") + output;
        return false;
    }
    return true;
}

} // namespace tessivane
