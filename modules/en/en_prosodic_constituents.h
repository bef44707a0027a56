#pragma once
// Prosodic constituents of an English sentence: the words are grouped into a tree of prosodic
// constituents ("phrasing"), from which every word gets "head", "syntax_index", "break_type" and
// "break_index". The tree lives only while the stage runs; its nodes carry a "form" cell from the
// reserve and are linked to the words they hold.
#include <cstdint>
#include <vector>

#include "modules/en/en_prosody_structure.h"

namespace tessivane {

struct ANode;

// Prosodic constituent forms: a word group, a group without lexical head joined to the next, a
// larger merge.
constexpr int32_t PROSODIC_GROUP = 2;
constexpr int32_t PROSODIC_HEADLESS = 1;
constexpr int32_t PROSODIC_MERGE = 0;

// "head" values.
constexpr int32_t HEAD_NONE = 0;
constexpr int32_t HEAD_NOMINAL = 1;
constexpr int32_t HEAD_VERBAL = 2;
constexpr int32_t HEAD_ADJECTIVAL = 3;
constexpr int32_t HEAD_ADVERBIAL = 4;
constexpr int32_t HEAD_OPENER = -1; // a preposition or conjunction opening what follows

// The working lists of the stage: the tree being built and the two holding lists through which
// its nodes are moved.
struct Phrasing {
    const Reporter *reporter = nullptr;
    DList *tree = nullptr;
    DList *constituent = nullptr;
    DList *cutting = nullptr;
    ReserveCells reserve;
    int *reserveUsed = nullptr;
};

// The whole stage over the structure's syntax, punctuation, words and syllables.
void buildProsodicConstituents(const Reporter *reporter, const ProsodyLists &lists,
                               ReserveCells reserve, int &reserveUsed);

void assignHeads(const ProsodyLists &lists);
void groupWords(Phrasing &phrasing, const ProsodyLists &lists);
void mergeHeadlessGroups(Phrasing &phrasing, const ProsodyLists &lists);
void mergeGroups(Phrasing &phrasing, const ProsodyLists &lists);
void assignBreakIndices(Phrasing &phrasing, const ProsodyLists &lists);

struct GroupHead {
    int32_t head = HEAD_NONE;
    ANode *word = nullptr; // the word the value came from (the last word seen when none)
};

// The first lexical head among the node's words and sub-nodes in order, else the last value seen.
GroupHead groupHead(const ANode *node, const DList *words);
// Syllables with a lexical stress in all the node's words.
int stressedSyllables(const ANode *node, const DList *words, const DList *syllables);
// 1 plus the children's share; a node without cell is warned about and taken as form 0.
int constituentWeight(const Reporter *reporter, const ANode *node);

// Puts the tree's current node and its nearest sibling in the direction (1 following, 0
// preceding) under a new node of the form in their place, in text order; the new node becomes
// current. Nothing happens without such a sibling.
void mergeWithSibling(Phrasing &phrasing, int32_t form, int direction);
// A new group under the tree's root next to its cursor (after it when where is 1, before when 0)
// holding the words at the given positions of the words root's ring (1-based); a word already in
// a group brings that group's top-level node along. The tree stands on the new group.
void groupPositions(Phrasing &phrasing, DList *words, const std::vector<int> &positions, int where);
// Puts the tree on the lowest node holding the groups of all the words at the given positions.
void commonAncestor(Phrasing &phrasing, DList *words, const std::vector<int> &positions);
// Whether the first length entries of two node locations designate the same node.
bool sameLocation(const std::vector<int> &a, const std::vector<int> &b, size_t length);

} // namespace tessivane
