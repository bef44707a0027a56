/*
 * Classifies feature vectors with the generated node tables: each walk starts at the last node and
 * follows feature comparisons down to a leaf. The four named functions only pair a table with one
 * of two walkers, one for tables with leaf nodes and one for parser tables, whose leaf values sit
 * in the parent node.
 */
#include "modules/de/de_trees.h"

namespace tessivane {

namespace {

// The generated tables are trees (checked by their generator), so a walk takes fewer steps than
// there are nodes; the bound only keeps a damaged table from looping.
template <class Node>
const Node &walkToLeaf(const Node *nodes, int count, const int32_t *features) {
    int index = count - 1;
    for (int steps = 0; steps < count; steps++) {
        const Node &node = nodes[index];
        // Tested before the comparison, since a leaf's negative feature must not index the
        // features.
        if (node.feature < 0)
            return node;
        const int next = features[node.feature] > node.threshold ? node.right : node.left;
        if (next < 0 || next >= count)
            return node;
        index = next;
    }
    return nodes[index];
}

} // namespace

int walkParserTree(const DeParserTreeNode *nodes, int count, const int32_t *features) {
    int index = count - 1;
    for (int steps = 0; steps < count; steps++) {
        const DeParserTreeNode &node = nodes[index];
        const bool right = features[node.feature] > node.threshold;
        const int next = right ? node.right : node.left;
        // The value comes from the side just chosen: at threshold 3 a feature of 3 goes left and
        // one of 4 right.
        if (next < 0 || next >= count)
            return right ? node.rightValue : node.leftValue;
        index = next;
    }
    return 0;
}

int de_accent_category_tree(const int32_t *features) {
    return walkParserTree(deAccentCategoryNodes, deAccentCategoryNodeCount, features);
}

int de_phrase_category_tree(const int32_t *features) {
    return walkParserTree(dePhraseCategoryNodes, dePhraseCategoryNodeCount, features);
}

const int32_t *de_prosody_tree(const int32_t *features) {
    return walkToLeaf(deProsodyTreeNodes, deProsodyTreeNodeCount, features).outputs;
}

int prosocode_tree(const int32_t *features) {
    return walkToLeaf(deDurationTreeNodes, deDurationTreeNodeCount, features).output;
}

} // namespace tessivane
