#pragma once
// The English letter-to-sound rules file, used in place through the shared file table.
#include <cstdint>
#include <span>
#include <vector>

#include "kernel/files/mapped_file.h"

namespace tessivane {

constexpr uint32_t TRANS_RULES_HEADER = 132;
constexpr int TRANS_RULE_GROUPS = 27; // patterns not starting with a to z, then a to z

// A symbol record: its grapheme text (length letters, then conditions) and phoneme text.
struct RuleSymbol {
    uint32_t grapheme;
    uint32_t phoneme;
    uint32_t length;
};

struct RulePattern {
    uint32_t text;
    uint32_t firstNode;
};

struct ContextNode {
    uint16_t symbol;
    uint16_t weight; // 0 for an inner node
    uint16_t context;
    uint16_t next; // distance to the next sibling, 0 for the last
};

// Where the tree of a pattern is a list of leaves without context symbols, the leaves that
// can match at a position follow from the letters around the pattern: a trie on the letters
// leftward from the pattern's start, each of its nodes holding a trie on the letters rightward
// from its end, each node of those listing the leaves whose literal conditions end there (the
// longest condition of each side, "^" and "$" read as the blank they match). What a position
// reaches is a superset of the leaves whose conditions hold, in the tree's order once sorted.
// When every tree is indexed no candidate has context symbols, and of a pattern's candidates at
// a position only its heaviest leaf that holds (the first of them on a tie) can be on the chosen
// path: they all end where the pattern ends, so the same continuation multiplies their weights.
// The engine then adds that leaf alone, for words short enough that no path's product of weights
// overflows (up to heaviestWord characters). A node's leaves are listed heaviest first.
struct RuleIndex {
    static constexpr uint32_t NONE = 0xFFFFFFFF;
    // A node is a run of cells from its offset: its right trie (a left node's, else NONE), its
    // edge count e, its leaf count l, e edges (letter, child offset) in ascending letters, then l
    // leaves (node index, weight << 16 | symbol, exact). A leaf is exact when the walk that
    // reaches it has checked its conditions, as it has in a word whose only blanks are its first
    // and last characters: one literal at most a side, "^" only first, "$" only last.
    struct Leaf {
        uint32_t node;
        uint16_t symbol, weight;
        bool exact;
    };
    RuleIndex() = default;
    RuleIndex(RuleIndex &&) = default;
    RuleIndex &operator=(RuleIndex &&) = default;

    // Views of the rules file's stored index, or of owned when it was built at load.
    std::span<const uint32_t> patternRoot; // per pattern in file order, its root; NONE: walked
    std::span<const uint32_t> cells;
    size_t heaviestWord = 0; // 0: every candidate is added
    bool stored = false;     // read from the rules file rather than built
    std::vector<uint32_t> owned;

    bool empty() const { return patternRoot.empty(); }
    uint32_t right(uint32_t node) const { return cells[node]; }
    uint32_t leafCount(uint32_t node) const { return cells[node + 2]; }
    Leaf leaf(uint32_t node, uint32_t k) const {
        const uint32_t *p = cells.data() + node + 3 + 2 * cells[node + 1] + 3 * k;
        return {p[0], uint16_t(p[1]), uint16_t(p[1] >> 16), p[2] != 0};
    }
    // The child of node by letter, NONE where there is none.
    uint32_t child(uint32_t node, uint8_t letter) const {
        const uint32_t *edge = cells.data() + node + 3;
        for (const uint32_t *stop = edge + 2 * cells[node + 1]; edge != stop; edge += 2)
            if (edge[0] >= letter)
                return edge[0] == letter ? edge[1] : NONE;
        return NONE;
    }
};

// The loaded rules of one module instance.
struct TransRules {
    TransRules(const Reporter *owner) : file(owner, true) {}
    ~TransRules();
    TransRules(const TransRules &) = delete;
    TransRules &operator=(const TransRules &) = delete;

    FileRef file;
    FilePart part;
    const uint8_t *start = nullptr;
    const uint8_t *symbols = nullptr;
    const uint8_t *patterns = nullptr;
    const uint8_t *nodes = nullptr;
    const char *strings = nullptr;
    uint32_t symbolCount = 0; // N + 1
    uint32_t nodeCount = 0;
    uint32_t groupFirst[TRANS_RULE_GROUPS] = {};
    uint32_t groupCount[TRANS_RULE_GROUPS] = {};
    RuleIndex index;          // stored in the file or built at load; empty, every tree is walked
    bool marksStress = false; // the stamp is the stress marks' (en_stress_marks.h)

    bool loaded() const { return start != nullptr; }
    RuleSymbol symbol(uint32_t index) const;
    RulePattern pattern(uint32_t index) const; // index over all groups, in file order
    ContextNode node(uint32_t index) const;
    const char *text(uint32_t offset) const {
        return reinterpret_cast<const char *>(start) + offset;
    }
};

// Appends to a rules file the index of its trees, as loadTransRules reads it in place of building
// it: after the string area's texts, aligned to four bytes, the pattern count, the cell count and
// heaviestWord (0xFFFFFFFF for no limit), each pattern's root and the cells, all little-endian;
// then that block's offset, "RIDX" and a NUL, so that the file still ends its last text. False
// when the file does not load.
bool appendRuleIndex(std::vector<uint8_t> &file);

// 0 when loaded (the index read from the file where it holds one that checks out, else built);
// -1, doing nothing, when rules are held already. A file that fails any layout or bounds check is
// reported as "read corrupted data from file <path>" and throws code 5.
int loadTransRules(const Reporter *module, TransRules &rules, const char *path);
// Gives the file back to the shared table; nothing when nothing is loaded.
void releaseMappedBlock(TransRules &rules);
// The rules' build stamp: the first text of the string area (null when nothing is loaded).
const char *transRulesStamp(const TransRules &rules);

// Writes the transcription of word (a blank, the lower-case letters, a blank) into [out, end),
// read with its stressed vowel letters in capitals when the rules mark stress:
// at most end - out - 1 characters and a NUL, passed through the schwa, syllable and stress passes
// (the phone tables must be acquired); returns the position of the NUL. An empty word writes
// nothing and returns out. Running out of memory throws code 4. The path search recurses once a
// letter: callers hand over runs of at most 125 letters.
char *transcribeByRules(const Reporter *module, const TransRules &rules, const char *word,
                        const char *tag, char *out, char *end);

} // namespace tessivane
