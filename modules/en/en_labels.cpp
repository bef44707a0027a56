/*
 * Chooses labels for the groups of a bracketed phrase from a grammar of scored label pairs.
 * labelBrackets works from the innermost groups outwards and gives each a list of candidate
 * labels, built from its first and last child. The best candidate of the outermost group then
 * fixes the rest through its child links, and writeLabels puts the result over the opening
 * brackets. The search table must list its keys in the order of the grammar's pairs, because the
 * place found is used as the rule index.
 */
#include "modules/en/en_labels.h"

#include <algorithm>
#include <deque>
#include <string>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "modules/en/en_search_table.h"

namespace tessivane {

namespace {

constexpr const char *LABELS_SOURCE = "modules/en/en_labels";

// The highest-scoring node of a list, the first of equal ones.
LabelNode *best(const std::vector<LabelNode *> &nodes) {
    LabelNode *found = nullptr;
    for (LabelNode *n : nodes)
        if (!found || n->score > found->score)
            found = n;
    return found;
}

void writeLabels(ParseArray &array, const LabelNode *node) {
    for (; node; node = node->right) {
        // Only a label with text after its opening parenthesis is written; for other labels the
        // entry stays as it is.
        if (node->label && node->label[0] == '(' && node->label[1] &&
            size_t(node->position) < array.size())
            array[size_t(node->position)] = node->label;
        if (!node->left || !node->right)
            return;
        writeLabels(array, node->left);
    }
}

} // namespace

const char *labelPairKey(int index) {
    return index >= 0 && index < enLabelGrammar.pairCount ? enLabelGrammar.pairs[index].key
                                                          : nullptr;
}

int pairRuleIndex(const SearchTable *keys, const char *left, const char *right) {
    if (!keys || !left || !right)
        return -1;
    // The table counts from 1, so taking 1 off gives the rule index and turns 0 into -1, which
    // labelBrackets passes over.
    std::string key = std::string(left) + " " + right;
    return int(findInStringTable(key.c_str(), keys)) - 1;
}

// The triples must already be sorted deepest first: an inner group then stands before the one
// around it, and the scan can run backwards from there.
int openOfGroup(Reporter &module, const std::vector<BracketTriple> &triples, int close, int index) {
    for (int i = std::min(index, int(triples.size()) - 1); i >= 0; --i)
        if (triples[size_t(i)].close == close)
            return triples[size_t(i)].open;
    fail(&module, ERR_MISUSE, "%s (%d): FATAL - unbalanced parse generated", LABELS_SOURCE,
         __LINE__);
}

void labelBrackets(Reporter &module, ParseArray &array, const SearchTable *keys,
                   const LabelGrammar &grammar) {
    size_t n = array.size();
    while (n > 0 && !array[n - 1])
        --n;
    if (n == 0)
        return;
    std::deque<LabelNode> nodes; // owns every node, which never moves
    // lists[i] holds one node for a terminal at i, or the candidate labels of the group that opens
    // there.
    std::vector<std::vector<LabelNode *>> lists(n);
    auto make = [&](const char *label, double score, int position, LabelNode *left,
                    LabelNode *right) {
        nodes.push_back(LabelNode{label, score, position, left, right});
        return &nodes.back();
    };
    std::vector<BracketTriple> triples;
    // A stack of indices into triples for the brackets still open; its size is the depth.
    std::vector<size_t> opens;
    for (size_t i = 0; i < n; ++i) {
        if (isOpenBracket(array[i])) {
            opens.push_back(triples.size());
            triples.push_back({int(opens.size()), int(i), -1});
        } else if (isCloseBracket(array[i])) {
            if (opens.empty())
                fail(&module, ERR_MISUSE, "%s (%d): FATAL - unbalanced parse generated",
                     LABELS_SOURCE, __LINE__);
            triples[opens.back()].close = int(i);
            opens.pop_back();
        } else {
            lists[i].push_back(make(array[i], 1.0, int(i), nullptr, nullptr));
        }
    }
    if (!opens.empty())
        fail(&module, ERR_MISUSE, "%s (%d): FATAL - unbalanced parse generated", LABELS_SOURCE,
             __LINE__);
    // Deepest first; brackets of one depth never overlap, so their order does not matter.
    std::stable_sort(
        triples.begin(), triples.end(),
        [](const BracketTriple &a, const BracketTriple &b) { return a.depth > b.depth; });
    for (size_t t = 0; t < triples.size(); ++t) {
        int o = triples[t].open, e = triples[t].close;
        if (e - o < 2)
            continue; // an empty bracket has no children
        const std::vector<LabelNode *> &left = lists[size_t(o + 1)];
        // In ( a ( b c ) ) the entry before the outer close is itself a close, so the right child
        // is the group that opens at 2, and lists[1] is paired with lists[2].
        int r = isCloseBracket(array[size_t(e - 1)]) ? openOfGroup(module, triples, e - 1, int(t))
                                                     : e - 1;
        const std::vector<LabelNode *> &right = lists[size_t(r)];
        std::vector<LabelNode *> &here = lists[size_t(o)];
        for (LabelNode *l : left) {
            for (LabelNode *rn : right) {
                if (!l->label || !rn->label)
                    continue;
                int pair = pairRuleIndex(keys, l->label, rn->label);
                if (pair < 0 || pair >= grammar.pairCount)
                    continue;
                const LabelPairRule &rule = grammar.pairs[pair];
                for (int k = 0; k < rule.count; ++k) {
                    const LabelParent &parent = grammar.parents[rule.first + k];
                    const char *label = grammar.labels[parent.label];
                    // Terminals score 1, so a parent of probability 0.5 over two terminals scores
                    // 0.5, and one of 0.4 over that group and a terminal scores 0.2.
                    double score = double(parent.probability) * l->score * rn->score;
                    // Pointers can be compared because the labels in this list come from
                    // grammar.labels. One node per label is enough, as enclosing groups use only
                    // its label and score; they are handled later, so it can still be changed in
                    // place. A tie keeps the earlier node.
                    auto same = std::find_if(here.begin(), here.end(),
                                             [label](LabelNode *x) { return x->label == label; });
                    if (same == here.end()) {
                        here.push_back(make(label, score, o, l, rn));
                    } else if (score > (*same)->score) {
                        (*same)->score = score;
                        (*same)->left = l;
                        (*same)->right = rn;
                    }
                }
            }
        }
        // When no rule fits, a node without a label keeps the best children linked, so the groups
        // inside still get theirs. A group around it that has it as first or last child finds no
        // rule either.
        if (here.empty())
            here.push_back(make(nullptr, 1.0, o, best(left), best(right)));
    }
    writeLabels(array, best(lists[0]));
}

} // namespace tessivane
