#pragma once
// Reading the English prosody structure node by node: rings, links, children and the sentence
// order of words and punctuation marks.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"

namespace tessivane::prosody {

// The tagger's word classes, as the prosody modules read them.
namespace tag_class {
constexpr int32_t ADJECTIVE = 9, ADVERB = 10, CARDINAL = 11, CC = 12, DT = 13, NOUN = 17, RP = 18,
                  POS = 19, PRONOUN = 20, IN = 21, TO = 24, VERB = 25, AUXILIARY = 26, WDT = 27,
                  WP = 28, WRB = 29;
} // namespace tag_class

inline bool isVerbClass(int32_t c) {
    return c == tag_class::VERB || c == tag_class::AUXILIARY;
}

inline int32_t optionalInteger(const char *key, const Cell *cell) {
    return cell_iget_or_zero(key, cell);
}

inline bool isChildOf(const ANode *node, const ANode *target) {
    return target && target->parent == node && target->list == node->list;
}

inline std::vector<ANode *> childrenOf(const ANode *node) {
    std::vector<ANode *> result;
    for (const XLink *l = node->ring->next; l != node->ring; l = l->next)
        if (isChildOf(node, l->target))
            result.push_back(l->target);
    return result;
}

// Links of the node's ring to nodes of the list, in ring order, its parent excepted.
inline std::vector<ANode *> linksIn(const ANode *node, const DList *list) {
    std::vector<ANode *> result;
    for (const XLink *l = node->ring->next; l != node->ring; l = l->next)
        if (l->target && l->target->list == list && l->target != node->parent)
            result.push_back(l->target);
    return result;
}

// The positions of distinct nodes, found by address: one sorted array in place of a hash table
// with an allocation per node.
class NodeIndex {
public:
    static constexpr size_t NONE = SIZE_MAX;
    explicit NodeIndex(const std::vector<ANode *> &nodes) {
        entries.reserve(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            entries.emplace_back(nodes[i], i);
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return std::less<const ANode *>()(a.first, b.first);
        });
    }
    // The node's position in the list, NONE when it is not there.
    size_t find(const ANode *node) const {
        auto at = std::lower_bound(
            entries.begin(), entries.end(), node,
            [](const Entry &e, const ANode *n) { return std::less<const ANode *>()(e.first, n); });
        return at != entries.end() && at->first == node ? at->second : NONE;
    }

private:
    using Entry = std::pair<const ANode *, size_t>;
    std::vector<Entry> entries;
};

inline ANode *firstLinkIn(const ANode *node, const DList *list) {
    for (const XLink *l = node->ring->next; l != node->ring; l = l->next)
        if (l->target && l->target->list == list && l->target != node->parent)
            return l->target;
    return nullptr;
}

// The list stands on the node, its parent's cursor on the link to it.
inline void standOn(DList *list, ANode *node) {
    list->current = node;
    if (ANode *parent = node->parent)
        for (XLink *l = parent->ring->next; l != parent->ring; l = l->next)
            if (l->target == node) {
                parent->cursor = l;
                break;
            }
}

inline const char *textOf(const ANode *node) {
    const Cell *cell = node->cell;
    return cell && cell_get_value_type(cellkey::text, cell) ? cell_pget(cellkey::text, cell)
                                                            : nullptr;
}

// The first tag class of a word.
inline int32_t tagClassOf(const ANode *word) {
    return optionalInteger(cellkey::tag, word->cell) & 31;
}

// The class a word shows to the word before it: its second tag class when it has two.
inline int32_t followingTagClass(const ANode *word) {
    const int32_t tag = optionalInteger(cellkey::tag, word->cell);
    const int32_t second = (tag >> 5) & 31;
    return second ? second : tag & 31;
}

// ASCII letters compared without case; false for a null text.
inline bool sameTextIgnoringCase(const char *a, const char *b) {
    if (!a || !b)
        return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    size_t i = 0;
    for (; a[i] && b[i]; ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return a[i] == b[i];
}

// A text value of a cell, the empty text when it is absent.
inline const char *textOrEmpty(const char *key, const Cell *cell) {
    return cell && cell_get_value_type(key, cell) ? cell_pget(key, cell) : "";
}

// The ring of the words root: words and punctuation marks in sentence order.
struct Sentence {
    std::vector<ANode *> entries;
    const DList *words;

    explicit Sentence(const DList *list) : words(list) {
        for (const XLink *l = list->root->ring->next; l != list->root->ring; l = l->next)
            if (l->target)
                entries.push_back(l->target);
    }
    bool isWord(size_t i) const { return i < entries.size() && entries[i]->list == words; }
    bool isHyphen(size_t i) const {
        if (i >= entries.size() || isWord(i))
            return false;
        const char *text = textOf(entries[i]);
        return text && strcmp(text, "-") == 0;
    }
    int positionOf(const ANode *word) const {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == word)
                return int(i) + 1;
        return 0;
    }
    std::vector<ANode *> wordList() const {
        std::vector<ANode *> result;
        for (size_t i = 0; i < entries.size(); ++i)
            if (isWord(i))
                result.push_back(entries[i]);
        return result;
    }
};

} // namespace tessivane::prosody
