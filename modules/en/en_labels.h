#pragma once
// Phrase labels of the English parser's brackets ("(NP", "(VP" ...) from a grammar of two-child
// rules: for each pair of child labels, the distribution of the parent label.
#include <cstdint>

#include "modules/en/en_bracketing.h"

namespace tessivane {

class Reporter;
struct SearchTable;

struct LabelParent {
    int32_t label; // index into the grammar's labels
    float probability;
};

// A pair of child labels, "left right", and its parent entries.
struct LabelPairRule {
    const char *key;
    int32_t first;
    int32_t count;
};

struct LabelGrammar {
    const char *const *labels;
    int32_t labelCount;
    const LabelPairRule *pairs; // in ascending byte order of key
    int32_t pairCount;
    const LabelParent *parents;
    int32_t parentCount;
};

extern const LabelGrammar enLabelGrammar;

// The key of the pair rule at index, null after the last.
const char *labelPairKey(int index);

// A candidate labelling of an array position: a word (no children) or a bracket.
struct LabelNode {
    const char *label = nullptr; // null for a fallback node
    double score = 0;
    int32_t position = 0;
    LabelNode *left = nullptr;
    LabelNode *right = nullptr;
};

// Where each bracket pair lies and how deep.
struct BracketTriple {
    int depth;
    int open;
    int close;
};

// The index of the pair rule "left right" in the key table, -1 when there is none.
int pairRuleIndex(const SearchTable *keys, const char *left, const char *right);
// The "(" position of the bracket closing at close, searching triples from index down to 0;
// reports and throws 5 when none closes there.
int openOfGroup(Reporter &module, const std::vector<BracketTriple> &triples, int close, int index);
// Replaces the "(" entries of the brackets the grammar labels by their label texts.
void labelBrackets(Reporter &module, ParseArray &array, const SearchTable *keys,
                   const LabelGrammar &grammar = enLabelGrammar);

} // namespace tessivane
