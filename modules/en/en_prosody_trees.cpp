/*
 * Answers the phrasing questions by walking constant node tables over one feature record. Each en_
 * function picks a table and passes it to evaluateTree, which reads one value per node through
 * phrasingFeature and goes on to the yes or no node until it meets a leaf. Nothing is stored
 * between calls, so an answer depends only on the table and the features given.
 */
#include "modules/en/en_prosody_trees.h"

#include <cstddef>

namespace tessivane {

// The windows have no initial values in the struct, so they start as missing here; a caller fills
// in just the offsets that exist.
PhrasingFeatures::PhrasingFeatures() {
    for (PhrasingWindow *window : {&tag, &secondTagIsPos, &stackPos, &breakIndex, &breakPerMille,
                                   &syntaxIndex, &syntaxPerMille, &head, &stress})
        window->fill(PHRASING_MISSING);
}

int32_t phrasingFeature(const PhrasingFeatures &f, PhrasingFeature feature, int offset) {
    // This relies on the enum order: features up to PF_STRESS are windows, and a new window must
    // be placed among them to get this check.
    if (feature <= PF_STRESS && (offset < -PHRASING_REACH || offset > PHRASING_REACH))
        return PHRASING_MISSING;
    // Offset -7 gives index 0, 0 gives 7 and +7 gives 14. Scalars ignore it.
    const size_t at = size_t(offset + PHRASING_REACH);
    switch (feature) {
    case PF_TAG:
        return f.tag[at];
    case PF_STACK_POS:
        return f.stackPos[at];
    case PF_BREAK_INDEX:
        return f.breakIndex[at];
    case PF_BREAK_PER_MILLE:
        return f.breakPerMille[at];
    case PF_SYNTAX_INDEX:
        return f.syntaxIndex[at];
    case PF_SYNTAX_PER_MILLE:
        return f.syntaxPerMille[at];
    case PF_HEAD:
        return f.head[at];
    case PF_STRESS:
        return f.stress[at];
    case PF_LAST_BREAK_INDEX:
        return f.lastBreakIndex;
    case PF_LAST_SYNTAX_INDEX:
        return f.lastSyntaxIndex;
    case PF_SENTENCE_TYPE:
        return f.sentenceType;
    case PF_FORM:
        return f.form;
    case PF_BREAK_TYPE:
        return f.breakType;
    case PF_SYLLABLES_IN_WORD:
        return f.syllablesInWord;
    case PF_WORDS_SINCE_BREAK:
        return f.wordsSinceBreak;
    case PF_WORD_SYLLABLES_SINCE_BREAK:
        return f.wordSyllablesSinceBreak;
    case PF_WORDS_SINCE_PUNCTUATION:
        return f.wordsSincePunctuation;
    case PF_WORDS_TO_PUNCTUATION:
        return f.wordsToPunctuation;
    case PF_NEXT_PUNCTUATION_TAG:
        return f.nextPunctuationTag;
    case PF_PREVIOUS_BOUNDARY:
        return f.previousBoundary;
    case PF_BOUNDARY:
        return f.boundary;
    case PF_SYLLABLES_SINCE_BREAK:
        return f.syllablesSinceBreak;
    case PF_SYLLABLES_SINCE_ACCENT:
        return f.syllablesSinceAccent;
    case PF_POSITION_IN_WORD:
        return f.positionInWord;
    case PF_PREVIOUS_ACCENT:
        return f.previousAccent;
    case PF_ACCENT:
        return f.accent;
    }
    return PHRASING_MISSING;
}

TreeLeaf evaluateTree(const TreeNode *nodes, const PhrasingFeatures &features) {
    const TreeNode *node = nodes;
    while (node->question != TQ_LEAF) {
        const int32_t value = phrasingFeature(features, node->feature, node->offset);
        bool yes = false;
        switch (node->question) {
        // The range test comes before the shift, which is undefined for a negative count or one of
        // 32 and more. With set 10 (bits 1 and 3), value 3 gives yes and value 2 gives no.
        case TQ_IN_SET:
            yes = value == PHRASING_MISSING ? node->missingInSet
                                            : value >= 0 && value < 32 && (node->set >> value) & 1;
            break;
        case TQ_BELOW:
            // A missing value has no special case here and compares as -1000: against 2.5 it is
            // below, and neither above nor at least.
            yes = double(value) < node->threshold;
            break;
        case TQ_ABOVE:
            yes = double(value) > node->threshold;
            break;
        case TQ_AT_LEAST:
            yes = double(value) >= node->threshold;
            break;
        case TQ_LEAF:
            break;
        }
        // yes and no count from the root of the table, not from the present node.
        node = nodes + (yes ? node->yes : node->no);
    }
    // A leaf keeps its first value in the threshold field.
    return {node->threshold, node->second};
}

// Leaf values are stored as double; the conversion to int drops any fraction.
int en_breakTree(const PhrasingFeatures &features) {
    return int(evaluateTree(enBreakTreeNodes, features).value);
}

int en_breakIndexTree(const PhrasingFeatures &features) {
    return int(evaluateTree(enBreakIndexTreeNodes, features).value);
}

int en_pauseTree(const PhrasingFeatures &features) {
    return int(evaluateTree(enPauseTreeNodes, features).value);
}

int en_accentTree(const PhrasingFeatures &features) {
    return int(evaluateTree(enAccentTreeNodes, features).value);
}

int en_accentTypeTree(const PhrasingFeatures &features) {
    return int(evaluateTree(enAccentTypeTreeNodes, features).value);
}

TreeLeaf en_strengthLengthenTree(const PhrasingFeatures &features) {
    return evaluateTree(enStrengthLengthenTreeNodes, features);
}

double en_strengthTree(const PhrasingFeatures &features) {
    return evaluateTree(enStrengthTreeNodes, features).value;
}

} // namespace tessivane
