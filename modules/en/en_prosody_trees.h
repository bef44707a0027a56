#pragma once
// The decision trees of English phrasing and the feature record they read. The trees are
// constant node tables generated from data/en/en_prosody_trees.txt; one evaluator walks them all.
#include <array>
#include <cstdint>

namespace tessivane {

constexpr int PHRASING_WINDOW = 15; // offsets -7 to +7
constexpr int PHRASING_REACH = 7;
constexpr int32_t PHRASING_MISSING = -1000; // no word, syllable, accent or boundary there

using PhrasingWindow = std::array<int32_t, PHRASING_WINDOW>;

struct PhrasingFeatures {
    // Words at offsets -7 to +7 from the current word (index 7); punctuation is not counted.
    PhrasingWindow tag;
    PhrasingWindow secondTagIsPos; // 1 when the word's second tag code is POS
    PhrasingWindow stackPos;
    PhrasingWindow breakIndex;
    PhrasingWindow breakPerMille;
    PhrasingWindow syntaxIndex;
    PhrasingWindow syntaxPerMille;
    PhrasingWindow head;
    // Syllables at offsets -7 to +7 from the current syllable.
    PhrasingWindow stress;

    int32_t lastBreakIndex = 0;
    int32_t lastSyntaxIndex = 0;
    int32_t sentenceType = 0;
    int32_t form = 0;
    int32_t breakType = 0;
    int32_t syllablesInWord = 0;
    int32_t wordsSinceBreak = 0;
    int32_t wordSyllablesSinceBreak = 0;
    int32_t wordsSincePunctuation = 0;
    int32_t wordsToPunctuation = 0;
    int32_t nextPunctuationTag = PHRASING_MISSING;
    int32_t previousBoundary = PHRASING_MISSING;
    int32_t boundary = 0;
    int32_t syllablesSinceBreak = 0;
    int32_t syllablesSinceAccent = 0;
    int32_t positionInWord = 0;
    int32_t previousAccent = PHRASING_MISSING;
    int32_t accent = 0;

    PhrasingFeatures();
};

// What a tree question reads; the windows first.
enum PhrasingFeature : uint8_t {
    PF_TAG,
    PF_STACK_POS,
    PF_BREAK_INDEX,
    PF_BREAK_PER_MILLE,
    PF_SYNTAX_INDEX,
    PF_SYNTAX_PER_MILLE,
    PF_HEAD,
    PF_STRESS,
    PF_LAST_BREAK_INDEX,
    PF_LAST_SYNTAX_INDEX,
    PF_SENTENCE_TYPE,
    PF_FORM,
    PF_BREAK_TYPE,
    PF_SYLLABLES_IN_WORD,
    PF_WORDS_SINCE_BREAK,
    PF_WORD_SYLLABLES_SINCE_BREAK,
    PF_WORDS_SINCE_PUNCTUATION,
    PF_WORDS_TO_PUNCTUATION,
    PF_NEXT_PUNCTUATION_TAG,
    PF_PREVIOUS_BOUNDARY,
    PF_BOUNDARY,
    PF_SYLLABLES_SINCE_BREAK,
    PF_SYLLABLES_SINCE_ACCENT,
    PF_POSITION_IN_WORD,
    PF_PREVIOUS_ACCENT,
    PF_ACCENT,
};

enum TreeQuestion : uint8_t {
    TQ_LEAF,
    TQ_IN_SET,   // the value is one of the set's codes (0 to 31), or missing when the set says so
    TQ_BELOW,    // the value, as a real, is below the threshold
    TQ_ABOVE,    // the value, as a real, is above the threshold
    TQ_AT_LEAST, // the value is at least the integer bound
};

struct TreeNode {
    TreeQuestion question;
    PhrasingFeature feature;
    int8_t offset;     // window offset, -7 to +7; 0 for a scalar
    bool missingInSet; // TQ_IN_SET: whether the missing value belongs to the set
    uint32_t set;      // TQ_IN_SET: bit c for code c
    double threshold;  // TQ_BELOW, TQ_ABOVE, TQ_AT_LEAST; a leaf's first value
    double second;     // a leaf's second value (lengthening)
    int16_t yes;       // node indices within the tree
    int16_t no;
};

struct TreeLeaf {
    double value;
    double second;
};

// The value a question reads: a window entry at an offset or a scalar.
int32_t phrasingFeature(const PhrasingFeatures &features, PhrasingFeature feature, int offset);
// Walks from the root (node 0) to a leaf.
TreeLeaf evaluateTree(const TreeNode *nodes, const PhrasingFeatures &features);

// 1: a break follows the word, 2: none.
int en_breakTree(const PhrasingFeatures &features);
// The boundary tone of a break: 1, 2, 4 or 6.
int en_breakIndexTree(const PhrasingFeatures &features);
// The pause after a break in milliseconds.
int en_pauseTree(const PhrasingFeatures &features);
// 1: the syllable is accented, 2: not.
int en_accentTree(const PhrasingFeatures &features);
// The accent type of an accented syllable: 1, 2 or 3.
int en_accentTypeTree(const PhrasingFeatures &features);
// Strength and lengthening of a word's last syllable.
TreeLeaf en_strengthLengthenTree(const PhrasingFeatures &features);
// Strength of any other syllable.
double en_strengthTree(const PhrasingFeatures &features);

// The generated tables (node 0 the root).
extern const TreeNode enBreakTreeNodes[];
extern const TreeNode enBreakIndexTreeNodes[];
extern const TreeNode enPauseTreeNodes[];
extern const TreeNode enAccentTreeNodes[];
extern const TreeNode enAccentTypeTreeNodes[];
extern const TreeNode enStrengthLengthenTreeNodes[];
extern const TreeNode enStrengthTreeNodes[];

} // namespace tessivane
