#pragma once
// The number of complete tags (no "." at any position) a language's tag tree holds, which the
// languages' tests print beside the size of the full tag set.
#include <map>

#include "modules/polyglot/tagset.h"

namespace tessivane::test {

inline long completeTags(const TagNode *node, std::map<const TagNode *, long> &memo) {
    if (!node)
        return 1;
    if (auto it = memo.find(node); it != memo.end())
        return it->second;
    long total = 0;
    for (const TagNode *n = node; n; n = n->alternative)
        if (!(n->length == 1 && n->symbol[0] == '.'))
            total += completeTags(n->next, memo);
    memo[node] = total;
    return total;
}

inline long completeTags(const TagNode *root) {
    std::map<const TagNode *, long> memo;
    return completeTags(root, memo);
}

} // namespace tessivane::test
