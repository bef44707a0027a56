#pragma once
// Runs a promot module's two phrasing hooks over hand-made words and groups, the way the base
// calls them when it closes a window, and gives each word's break kind and pause.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kernel/items/items.h"
#include "modules/polyglot/promot.h"
#include "modules/polyglot/tagset.h"

namespace tessivane::test {

// One position of single-letter tags: nouns, verbs, determiners, prepositions, conjunctions,
// interjections and punctuation.
inline const TagNode phrasingTagTree[7] = {
    {1, "N", &phrasingTagTree[1], nullptr},
    {1, "V", &phrasingTagTree[2], nullptr},
    {1, "D", &phrasingTagTree[3], nullptr},
    {1, "S", &phrasingTagTree[4], nullptr},
    {1, "C", &phrasingTagTree[5], nullptr},
    {1, "I", &phrasingTagTree[6], nullptr},
    {1, "F", nullptr, nullptr},
};

struct PhrasingWord {
    const char *text;
    const char *tag;
    int32_t pause = 0;
};

struct PhrasingCase {
    const char *name;
    std::vector<PhrasingWord> words;
    std::vector<int32_t> groupEnds;            // each group's last word
    std::vector<std::pair<int, int>> expected; // break kind and pause of each word
};

inline std::vector<std::pair<int, int>> runPhrasingHooks(PromotModule &module,
                                                         const PhrasingCase &c) {
    std::vector<PromotWord> words;
    std::vector<LngstItem> items(c.words.size());
    for (size_t i = 0; i < c.words.size(); i++) {
        PromotWord w;
        w.item = &items[i];
        w.text = c.words[i].text;
        w.tag = c.words[i].tag;
        w.pause = c.words[i].pause;
        words.push_back(w);
    }
    std::vector<PromotGroup> groups;
    for (int32_t end : c.groupEnds)
        groups.push_back(PromotGroup{0, end, -1, 0, 0});
    groups.push_back(PromotGroup{});
    const int count = static_cast<int>(c.groupEnds.size());
    module.weightGroups(words, groups, count);
    module.setBreakStrengths(words, groups, count);
    std::vector<std::pair<int, int>> out;
    for (const PromotWord &w : words)
        out.emplace_back(w.mel, w.pause);
    return out;
}

} // namespace tessivane::test
