#pragma once
#include <cstdint>

namespace tessivane {

// The compiled German decision trees (their node tables are generated from data/de/). A walk
// starts at the root, the last node, and goes right when the tested feature is greater than the
// threshold (signed), else left.

// A parser tree node: a child below 0 ends the walk with the leaf value of that side.
struct DeParserTreeNode {
    int32_t feature, threshold, left, right, leftValue, rightValue;
};
// Melody and duration nodes: a feature of -1 marks a leaf, which delivers its outputs.
struct DeMelodyTreeNode {
    int32_t feature, threshold, left, right, outputs[5];
};
struct DeDurationTreeNode {
    int32_t feature, threshold, left, right, output;
};

extern const DeParserTreeNode deAccentCategoryNodes[];
extern const int deAccentCategoryNodeCount;
extern const DeParserTreeNode dePhraseCategoryNodes[];
extern const int dePhraseCategoryNodeCount;
extern const DeMelodyTreeNode deProsodyTreeNodes[];
extern const int deProsodyTreeNodeCount;
extern const DeDurationTreeNode deDurationTreeNodes[];
extern const int deDurationTreeNodeCount;

constexpr int DE_PARSER_FEATURES = 42;
constexpr int DE_SYLLABLE_FEATURES = 52;
constexpr int DE_PHONEME_FEATURES = 64;
constexpr int DE_MELODY_OUTPUTS = 5;

// A walk over any parser tree: the leaf value reached.
int walkParserTree(const DeParserTreeNode *nodes, int count, const int32_t *features);
// The accent category and the phrase category of the word in slot 10 of the window features.
int de_accent_category_tree(const int32_t *features);
int de_phrase_category_tree(const int32_t *features);
// The five F0 outputs of a syllable from its 52 context features.
const int32_t *de_prosody_tree(const int32_t *features);
// The duration in ms of a phoneme from its 64 features.
int prosocode_tree(const int32_t *features);

} // namespace tessivane
