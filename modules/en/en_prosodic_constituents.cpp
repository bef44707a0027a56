/*
 * Builds a tree of phrases over the words of a sentence and derives from it the strength of the
 * break after each word. First each word gets a head code from its syntactic constituent;
 * neighbouring words are then grouped, and the groups are merged pair by pair towards one node.
 * The break values are read off the finished tree, which is temporary: the results live in the
 * words' cells. The steps rely on each other's order, since merging reads the head codes and the
 * break step looks for each word's group. Positions count from 1, while indexes into the sentence
 * count from 0.
 */
#include "modules/en/en_prosodic_constituents.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_prosody_codes.h"
#include "modules/en/en_prosody_nodes.h"

namespace tessivane {

namespace {

using namespace prosody;

constexpr const char *PROSODIC_CONSTITUENTS_SOURCE =
    "modules/english/en_prosody/en_prosody_phraser";
constexpr int NO_FORM_LINE = 1094;

using namespace prosody::tag_class;

// Constituent forms.
constexpr int32_t FORM_ADJECTIVAL = 0;
constexpr int32_t FORM_ADVERBIAL = 1;
constexpr int32_t FORM_NOMINAL = 3;
constexpr int32_t FORM_PREPOSITIONAL = 4;
constexpr int32_t FORM_VERBAL = 5;

// A ring is circular and its head is no real link, so the link before the head is the last one.
// Standing there makes the next entry go to the end.
void cursorToEnd(ANode *node) {
    node->cursor = node->ring->previous;
}

// Moves the other list's node, with its subtree, to the end of the list's node's ring.
bool moveToEnd(DList *list, ANode *parent, DList *other, ANode *node) {
    standOn(other, node);
    list->current = parent;
    cursorToEnd(parent);
    return dlist_move_branch(list, 1, other, 0) != 0;
}

bool textIsOneOf(const ANode *word, std::initializer_list<const char *> texts) {
    const char *text = textOf(word);
    for (const char *t : texts)
        if (sameTextIgnoringCase(text, t))
            return true;
    return false;
}

// Of a constituent's elements (its sub-constituents and its words, in ring order), the one after
// the first occurrence of the given one; null when it is absent or last.
const ANode *elementAfter(const ANode *node, const ANode *element, const DList *words) {
    bool seen = false;
    for (const XLink *l = node->ring->next; l != node->ring; l = l->next) {
        // Links to the parent and to nodes of other lists are no elements and are passed over.
        if (!isChildOf(node, l->target) && !(l->target && l->target->list == words))
            continue;
        if (seen)
            return l->target;
        seen = l->target == element;
    }
    return nullptr;
}

// A missing node or cell gives -1, which matches no form, so callers need no test of their own.
int32_t formOfConstituent(const ANode *node) {
    return node && node->cell ? optionalInteger(cellkey::form, node->cell) : -1;
}

// Climbs from the word until something follows the branch it came from, and counts the nodes of
// that constituent. In ((a b) c), a is followed by b, so the inner constituent is counted; b is
// last there, so the climb goes on to the outer one, where c follows. A word with nothing after it
// at any level, or without a constituent, gets the count of the whole syntax tree.
int32_t syntaxIndex(const ANode *word, const ANode *constituent, const DList *syntax,
                    const DList *words) {
    const ANode *element = word;
    const ANode *holder = constituent;
    while (holder && !elementAfter(holder, element, words)) {
        element = holder;
        holder = holder->parent;
    }
    return node_count(holder ? holder : syntax->root);
}

// Decides whether the word heads its constituent k. First and last look only at words linked
// directly to k, not at those of its sub-constituents; afterForm is the form of a sub-constituent
// right behind the word, or -1. An adjective phrase inside a nominal one, or an adverb phrase
// inside a verbal one, gives no head of its own.
int32_t headOf(const ANode *word, const ANode *k, const DList *words, int32_t next,
               bool beforeHyphen) {
    const int32_t w = tagClassOf(word);
    const std::vector<ANode *> kWords = linksIn(k, words);
    const bool last = !kWords.empty() && kWords.back() == word;
    const bool first = !kWords.empty() && kWords.front() == word;
    const int32_t parentForm = formOfConstituent(k->parent);
    const int32_t afterForm = [&] {
        const ANode *after = elementAfter(k, word, words);
        return after && after->list == k->list ? formOfConstituent(after) : -1;
    }();
    switch (formOfConstituent(k)) {
    case FORM_ADJECTIVAL:
        return w == ADJECTIVE && last && parentForm != FORM_NOMINAL ? HEAD_ADJECTIVAL : HEAD_NONE;
    case FORM_ADVERBIAL:
        return (w == ADVERB || w == WRB) && last && parentForm != FORM_VERBAL ? HEAD_ADVERBIAL
                                                                              : HEAD_NONE;
    case FORM_NOMINAL:
        return w == NOUN && last && afterForm != FORM_NOMINAL ? HEAD_NOMINAL : HEAD_NONE;
    case FORM_PREPOSITIONAL:
        return (w == IN || w == TO) && first ? HEAD_OPENER : HEAD_NONE;
    case FORM_VERBAL:
        return isVerbClass(w) && last && afterForm != FORM_VERBAL ? HEAD_VERBAL : HEAD_NONE;
    case FORM_OTHER:
        // Without a telling form the next word's class decides: in a run of the same kind only the
        // last word is a head, so of two nouns in a row the second gets HEAD_NOMINAL. A word
        // before a hyphen leaves the head to what follows.
        if (beforeHyphen)
            return HEAD_NONE;
        if (w == NOUN)
            return next == NOUN || next == POS ? HEAD_NONE : HEAD_NOMINAL;
        if (w == ADJECTIVE)
            return next == ADJECTIVE || next == NOUN ? HEAD_NONE : HEAD_ADJECTIVAL;
        if (isVerbClass(w))
            return isVerbClass(next) ? HEAD_NONE : HEAD_VERBAL;
        if (w == ADVERB || w == WRB)
            return next == ADVERB || isVerbClass(next) || next == WRB ? HEAD_NONE : HEAD_ADVERBIAL;
        if (w == CC || w == IN || w == TO)
            return HEAD_OPENER;
        return HEAD_NONE;
    default:
        return HEAD_NONE;
    }
}

// The group node a word belongs to, and the top-level node above it.
ANode *groupOf(const ANode *word, const DList *tree) {
    return firstLinkIn(word, tree);
}

ANode *topOf(ANode *node) {
    // The root is the node without a parent, so the climb stops one level below it. Null gives
    // null.
    while (node && node->parent && node->parent->parent)
        node = node->parent;
    return node;
}

// Searches depth first in ring order. 0 means that the node holds no word, which is free for this
// use because positions start at 1; the search then goes on with the next link.
int firstWordPosition(const ANode *node, const Sentence &sentence) {
    for (const XLink *l = node->ring->next; l != node->ring; l = l->next) {
        if (!l->target || l->target == node->parent)
            continue;
        if (l->target->list == sentence.words)
            return sentence.positionOf(l->target);
        if (isChildOf(node, l->target))
            if (int position = firstWordPosition(l->target, sentence))
                return position;
    }
    return 0;
}

// Makes a group of the words at the positions, placed among the root's children in text order:
// where the first word's group stood, else before the first group that starts later.
void placeGroup(Phrasing &phrasing, const Sentence &sentence, DList *words,
                const std::vector<int> &positions) {
    ANode *root = phrasing.tree->root;
    const int start = positions.front();
    ANode *anchor = nullptr;
    // Only the first word's group is looked up. Later words may have groups too, and
    // groupPositions moves those in wherever they stand.
    if (ANode *group = groupOf(sentence.entries[start - 1], phrasing.tree)) {
        anchor = topOf(group);
    } else {
        for (ANode *child : childrenOf(root))
            if (firstWordPosition(child, sentence) > start) {
                anchor = child;
                break;
            }
    }
    phrasing.tree->current = root;
    if (anchor) {
        // standOn brings the tree to the anchor; current then goes back to the root, under which
        // the new group is to be entered.
        standOn(phrasing.tree, anchor);
        phrasing.tree->current = root;
        groupPositions(phrasing, words, positions, 0);
    } else {
        cursorToEnd(root);
        groupPositions(phrasing, words, positions, 1);
    }
}

// Tells from two neighbouring words alone whether they belong together, as in "to go", "the dog"
// or "give up". The possessives are matched by their text, whatever class they carry; words such
// as "mine" are kept from joining a following verb or adverb by the pronoun rule.
bool pairGroups(const ANode *first, const ANode *second) {
    const int32_t w = tagClassOf(first);
    const int32_t n = tagClassOf(second);
    if (isVerbClass(w) && n == RP)
        return true;
    if (w == NOUN && n == POS)
        return true;
    if (n == NOUN && textIsOneOf(first, {"my", "your", "its", "his", "her", "our", "their"}))
        return true;
    if (w == TO && isVerbClass(n))
        return true;
    if ((w == DT || w == WDT) && (n == ADJECTIVE || n == NOUN))
        return true;
    if ((w == PRONOUN || w == WP) &&
        !textIsOneOf(first, {"mine", "hers", "yours", "ours", "theirs"}) &&
        (n == ADVERB || isVerbClass(n) || n == WRB))
        return true;
    if (w == ADVERB && isVerbClass(n))
        return true;
    if (w == ADJECTIVE && n == NOUN)
        return true;
    return w == AUXILIARY && n == VERB;
}

// Collects the words below the node at every depth, in ring order. Links back to the parent are
// skipped, or the recursion would climb out of the node.
void collectWords(const ANode *node, const DList *words, std::vector<const ANode *> &out) {
    for (const XLink *l = node->ring->next; l != node->ring; l = l->next) {
        if (!l->target || l->target == node->parent)
            continue;
        if (l->target->list == words)
            out.push_back(l->target);
        else if (isChildOf(node, l->target))
            collectWords(l->target, words, out);
    }
}

// Stops at the first word whose head code is neither none nor opener, and found ends the outer
// levels as well. If there is no such word, result keeps the code of the last word seen, so a
// caller can still tell that the group has no real head.
void scanHead(const ANode *node, const DList *words, GroupHead &result, bool &found) {
    for (const XLink *l = node->ring->next; l != node->ring && !found; l = l->next) {
        if (!l->target || l->target == node->parent)
            continue;
        if (l->target->list == words) {
            result.head = optionalInteger(cellkey::head, l->target->cell);
            result.word = l->target;
            found = result.head != HEAD_NONE && result.head != HEAD_OPENER;
        } else if (isChildOf(node, l->target)) {
            scanHead(l->target, words, result, found);
        }
    }
}

int32_t formOf(const Reporter *reporter, const ANode *node) {
    if (node->cell)
        return optionalInteger(cellkey::form, node->cell);
    if (reporter)
        reporter->reportWarning("%s (%d): form not specified for prosodic constituent",
                                PROSODIC_CONSTITUENTS_SOURCE, NO_FORM_LINE);
    return PROSODIC_MERGE;
}

// Starts at 1 and adds 1 for each group directly under a merge node, nothing for groups under a
// headless node, and the full weight of other children. Merging two groups gives 3; merging that
// node with a third group gives 1 + 3 + 1 = 5. A group weighs 1, however deeply other groups are
// nested in it.
int weightOf(const Reporter *reporter, const ANode *node, int32_t form) {
    int weight = 1;
    for (const XLink *l = node->ring->next; l != node->ring; l = l->next) {
        const ANode *child = l->target;
        if (!isChildOf(node, child))
            continue;
        int32_t childForm = formOf(reporter, child);
        if (form == PROSODIC_GROUP || childForm == PROSODIC_GROUP)
            weight += form == PROSODIC_MERGE && childForm == PROSODIC_GROUP ? 1 : 0;
        else
            weight += weightOf(reporter, child, childForm);
    }
    return weight;
}

void mergeChild(Phrasing &phrasing, ANode *child, int32_t form, int direction) {
    standOn(phrasing.tree, child);
    mergeWithSibling(phrasing, form, direction);
}

int indexOf(const std::vector<ANode *> &nodes, const ANode *node) {
    auto it = std::find(nodes.begin(), nodes.end(), node);
    return it == nodes.end() ? -1 : int(it - nodes.begin());
}

} // namespace

// Writes the syntax index and the head code into each word's cell. groupWords and the merging
// steps read the head codes, so this has to run before them.
void assignHeads(const ProsodyLists &lists) {
    if (!lists.words || !lists.syntax)
        return;
    const Sentence sentence(lists.words);
    for (size_t i = sentence.entries.size(); i-- > 0;) {
        if (!sentence.isWord(i))
            continue;
        ANode *word = sentence.entries[i];
        // The following class is 0 at the end of the sentence and before an entry that is no word,
        // so headOf treats a word there as having no follower.
        const int32_t next =
            sentence.isWord(i + 1) ? followingTagClass(sentence.entries[i + 1]) : 0;
        const ANode *k = firstLinkIn(word, lists.syntax);
        cell_iset(cellkey::syntax_index, syntaxIndex(word, k, lists.syntax, lists.words),
                  word->cell);
        cell_iset(cellkey::head,
                  k ? headOf(word, k, lists.words, next, sentence.isHyphen(i + 1)) : 0, word->cell);
    }
}

// Makes a new group under the root and gathers the words at the positions in it, in the order
// given. A word that already has a group brings its whole top-level node along, so groups nest
// instead of being split. With where 0 the root's cursor first steps back, so the new group lands
// ahead of the node it stood on. Nothing is made when no cell can be had; the tree is left
// standing on the new group.
void groupPositions(Phrasing &phrasing, DList *words, const std::vector<int> &positions,
                    int where) {
    DList *tree = phrasing.tree;
    ANode *root = tree->root;
    tree->current = root;
    if (where == 0)
        node_step_cursor(root, 0);
    Cell *cell = enterReserveChild(tree, phrasing.reserve, *phrasing.reserveUsed);
    if (!cell)
        return;
    cell_iset(cellkey::form, PROSODIC_GROUP, cell);
    ANode *group = tree->current;
    const Sentence sentence(words);
    dlist_clear(phrasing.cutting);
    for (int position : positions) {
        if (position < 1 || !sentence.isWord(size_t(position - 1)))
            continue;
        ANode *word = sentence.entries[position - 1];
        if (ANode *member = groupOf(word, tree)) {
            // Once a node has been moved in, its other words lead up to the new group itself, and
            // the test below skips them.
            ANode *top = topOf(member);
            if (top == group || top->parent == group)
                continue;
            // Through the holding list: a node cannot move within its own list directly.
            cursorToEnd(phrasing.cutting->root);
            phrasing.cutting->current = phrasing.cutting->root;
            standOn(tree, top);
            if (dlist_move_branch(phrasing.cutting, 1, tree, 0))
                moveToEnd(tree, group, phrasing.cutting, top);
        } else {
            // Both cursors go to their ends first, so the link becomes the last one in the group's
            // ring as well as in the word's.
            cursorToEnd(group);
            cursorToEnd(word);
            xlink_add(group, word, 1);
        }
    }
    standOn(tree, group);
}

// Puts the current node and its neighbour, the next one for direction 1 and the previous one for
// 0, under a new node of the given form. The tree then stands on the new node, so that the caller
// can merge again from there. Without a neighbour on that side nothing changes and the current
// node stays current.
void mergeWithSibling(Phrasing &phrasing, int32_t form, int direction) {
    DList *tree = phrasing.tree;
    ANode *node = tree->current;
    ANode *parent = node ? node->parent : nullptr;
    if (!parent)
        return;
    // The node's first link among the parent's children, then the neighbouring child that way.
    const XLink *at = parent->ring->next;
    while (at != parent->ring && !(at->target == node && isChildOf(parent, node)))
        at = at->next;
    if (at == parent->ring)
        return;
    const XLink *other = direction == 1 ? at->next : at->previous;
    while (other != parent->ring && !isChildOf(parent, other->target))
        other = direction == 1 ? other->next : other->previous;
    if (other == parent->ring)
        return;
    // The pair is put in ring order whatever the direction, so that the merged node keeps the
    // words in text order.
    ANode *first = direction == 1 ? node : other->target;
    ANode *second = direction == 1 ? other->target : node;

    DList *holding = phrasing.constituent;
    dlist_clear(holding);
    // Both nodes are parked in the holding list, since the new parent can be entered only where
    // they stood and they cannot move within their own list directly.
    for (ANode *moved : {first, second}) {
        holding->current = holding->root;
        cursorToEnd(holding->root);
        standOn(tree, moved);
        if (!dlist_move_branch(holding, 1, tree, 0))
            return;
    }
    // The parent's cursor now stands where the pair was.
    tree->current = parent;
    Cell *cell = enterReserveChild(tree, phrasing.reserve, *phrasing.reserveUsed);
    if (!cell)
        return;
    cell_iset(cellkey::form, form, cell);
    ANode *merged = tree->current;
    for (ANode *moved : {first, second})
        moveToEnd(tree, merged, holding, moved);
    standOn(tree, merged);
}

// Leaves the tree standing on the lowest node above all the given words that have a group.
// Positions without a word or a group are skipped; if none is left, the tree is rewound.
void commonAncestor(Phrasing &phrasing, DList *words, const std::vector<int> &positions) {
    const Sentence sentence(words);
    std::vector<int> common;
    bool firstLocation = true;
    for (int position : positions) {
        if (position < 1 || !sentence.isWord(size_t(position - 1)))
            continue;
        ANode *group = groupOf(sentence.entries[position - 1], phrasing.tree);
        if (!group)
            continue;
        std::vector<int> location = node_get_location(group);
        if (firstLocation) {
            common = location;
            firstLocation = false;
            continue;
        }
        // Locations are compared two numbers at a time. At the first pair that differs, or whose
        // second number is 0, the common path is cut and closed with 0 and -1: 1 2 1 1 against 1 2
        // 2 1 leaves 1 2 1 0 -1.
        for (size_t i = 0; i + 1 < common.size() && i + 1 < location.size(); i += 2) {
            if (common[i] != location[i] || common[i + 1] != location[i + 1] ||
                common[i + 1] == 0) {
                common.resize(i + 1);
                common.push_back(0);
                common.push_back(-1);
                break;
            }
        }
    }
    if (common.empty())
        dlist_rewind(phrasing.tree);
    else
        dlist_set_branch_pos(phrasing.tree, common);
}

// A location shorter than length never matches. mergeGroups passes the longer of the two sizes, so
// there the locations must be equal in full.
bool sameLocation(const std::vector<int> &a, const std::vector<int> &b, size_t length) {
    if (a.size() < length || b.size() < length)
        return false;
    return std::equal(a.begin(), a.begin() + long(length), b.begin());
}

GroupHead groupHead(const ANode *node, const DList *words) {
    GroupHead result;
    bool found = false;
    if (node)
        scanHead(node, words, result, found);
    return result;
}

// Counts over all words below the node the syllables with a nonzero lexical stress; mergeGroups
// uses the count as the length of a phrase.
int stressedSyllables(const ANode *node, const DList *words, const DList *syllables) {
    std::vector<const ANode *> members;
    collectWords(node, words, members);
    int count = 0;
    for (const ANode *word : members)
        for (const XLink *l = word->ring->next; l != word->ring; l = l->next)
            if (l->target && l->target->list == syllables && l->target != word->parent &&
                optionalInteger(cellkey::lex_stress, l->target->cell) != 0)
                ++count;
    return count;
}

int constituentWeight(const Reporter *reporter, const ANode *node) {
    return weightOf(reporter, node, formOf(reporter, node));
}

void groupWords(Phrasing &phrasing, const ProsodyLists &lists) {
    const Sentence sentence(lists.words);
    const size_t count = sentence.entries.size();
    auto grouped = [&](size_t i) { return groupOf(sentence.entries[i], phrasing.tree) != nullptr; };
    auto group = [&](size_t a, size_t b) {
        placeGroup(phrasing, sentence, lists.words, {int(a) + 1, int(b) + 1});
    };

    // Works from right to left so that a later pair is already a group when the word before it
    // joins. For "the big dog", "big" and "dog" are grouped first, then "the" is put in front of
    // that group. Two words around a hyphen are joined without a look at their classes.
    for (size_t j = count; j-- > 1;) {
        if (!sentence.isWord(j))
            continue;
        if (sentence.isWord(j - 1)) {
            if (pairGroups(sentence.entries[j - 1], sentence.entries[j]))
                group(j - 1, j);
        } else if (j >= 2 && sentence.isHyphen(j - 1) && sentence.isWord(j - 2)) {
            group(j - 2, j);
        }
    }

    // Attaches prepositions. An opener, or one with no word before it, waits for the next word and
    // is grouped with it, so "in" takes in the finished group of "the house"; others join the word
    // before. The value count means that none is waiting, and an entry that is no word ends the
    // wait. A "to" already grouped with its verb is left alone.
    size_t waiting = count;
    for (size_t j = 0; j < count; ++j) {
        if (!sentence.isWord(j)) {
            waiting = count;
            continue;
        }
        if (waiting != count) {
            if (waiting + 1 == j)
                group(waiting, j);
            waiting = count;
        }
        const ANode *word = sentence.entries[j];
        const int32_t c = tagClassOf(word);
        if (c != IN && !(c == TO && !grouped(j)))
            continue;
        const bool wordBefore = j > 0 && sentence.isWord(j - 1);
        if (optionalInteger(cellkey::head, word->cell) == HEAD_OPENER || !wordBefore)
            waiting = j;
        else
            group(j - 1, j);
    }

    // Words still alone get a group of their own, since the later steps find a word in the tree
    // only through its group.
    for (size_t j = 0; j < count; ++j)
        if (sentence.isWord(j) && !grouped(j))
            placeGroup(phrasing, sentence, lists.words, {int(j) + 1});
}

void mergeHeadlessGroups(Phrasing &phrasing, const ProsodyLists &lists) {
    ANode *root = phrasing.tree->root;
    // From right to left, so a run of headless groups piles up on the first group with a head. The
    // merged node takes the place of child i, which leaves the lower indexes valid. The last child
    // has no follower and is not tested; signed numbers let the loop end at once with fewer than
    // two children.
    for (int i = int(childrenOf(root).size()) - 2; i >= 0; --i) {
        ANode *child = childrenOf(root)[size_t(i)];
        int32_t head = groupHead(child, lists.words).head;
        if (head == HEAD_NONE || head == HEAD_OPENER)
            mergeChild(phrasing, child, PROSODIC_HEADLESS, 1);
    }
}

void mergeGroups(Phrasing &phrasing, const ProsodyLists &lists) {
    ANode *root = phrasing.tree->root;
    bool haveNext = false;
    bool nextVerbal = false;
    std::vector<int> nextParent;
    // Joins neighbours whose heads have constituents under the same syntactic parent. Verbal
    // groups are left out and also separate the groups on their two sides. Three such neighbours
    // A, B, C become A with (B C), because the pass runs from right to left.
    for (int i = int(childrenOf(root).size()) - 1; i >= 0; --i) {
        ANode *child = childrenOf(root)[size_t(i)];
        GroupHead head = groupHead(child, lists.words);
        if (head.head == HEAD_VERBAL) {
            haveNext = nextVerbal = true;
            continue;
        }
        const ANode *k = head.word ? firstLinkIn(head.word, lists.syntax) : nullptr;
        const ANode *parent = k && k->parent ? k->parent : lists.syntax->root;
        std::vector<int> location = node_get_location(parent);
        if (haveNext && !nextVerbal &&
            sameLocation(location, nextParent, std::max(location.size(), nextParent.size())))
            mergeChild(phrasing, child, PROSODIC_MERGE, 1);
        haveNext = true;
        nextVerbal = false;
        nextParent = std::move(location);
    }

    int before = 0;
    for (size_t i = 0; i < childrenOf(root).size(); ++i) {
        std::vector<ANode *> children = childrenOf(root);
        ANode *child = children[i];
        // A verbal group with stressed material before it is merged with both sides, and the
        // counts decide which side comes first. With 3 before, 1 own and 2 after, 4 >= 2 joins the
        // following group first; with 1, 1 and 4, 2 < 4 joins the preceding one first. At the end
        // of the sentence the first merge finds no neighbour and the second joins the preceding
        // group.
        if (groupHead(child, lists.words).head == HEAD_VERBAL && before != 0) {
            const int own = stressedSyllables(child, lists.words, lists.syllables);
            const int after = i + 1 < children.size()
                                  ? stressedSyllables(children[i + 1], lists.words, lists.syllables)
                                  : 0;
            const int firstDirection = before + own >= after ? 1 : 0;
            standOn(phrasing.tree, child);
            mergeWithSibling(phrasing, PROSODIC_MERGE, firstDirection);
            mergeWithSibling(phrasing, PROSODIC_MERGE, 1 - firstDirection);
            child = phrasing.tree->current;
            // The merge has shortened the list of children, so the index is looked up again, and
            // before then counts the whole merged phrase.
            i = size_t(indexOf(childrenOf(root), child));
        }
        before = stressedSyllables(child, lists.words, lists.syllables);
    }

    // What is left is folded from the left until one child remains: A, B, C become (A B) with C.
    for (std::vector<ANode *> children = childrenOf(root); children.size() > 1;
         children = childrenOf(root))
        mergeChild(phrasing, children[1], PROSODIC_MERGE, 0);
}

// Writes into each word's cell the form and the weight of the lowest node that joins it to the
// next word of its tree. The last word has no next one and gets type 0 with the weight of the
// whole tree.
void assignBreakIndices(Phrasing &phrasing, const ProsodyLists &lists) {
    const Sentence sentence(lists.words);
    for (ANode *top : childrenOf(phrasing.tree->root)) {
        const int weight = constituentWeight(phrasing.reporter, top);
        int following = 0; // position of the next word of the same tree
        // Going backwards makes the next word known at each step; entries that are no words do not
        // count as the next one.
        for (size_t i = sentence.entries.size(); i-- > 0;) {
            if (!sentence.isWord(i))
                continue;
            ANode *word = sentence.entries[i];
            ANode *group = groupOf(word, phrasing.tree);
            if (!group || topOf(group) != top)
                continue;
            if (following == 0) {
                cell_iset(cellkey::break_type, 0, word->cell);
                cell_iset(cellkey::break_index, weight, word->cell);
            } else {
                commonAncestor(phrasing, lists.words, {int(i) + 1, following});
                const ANode *ancestor = phrasing.tree->current;
                const int32_t form = formOf(phrasing.reporter, ancestor);
                const int index = constituentWeight(phrasing.reporter, ancestor);
                cell_iset(cellkey::break_type, form, word->cell);
                // A group weighs 1, so a break inside one gets index 0. Between two merged groups
                // the index is 3, the weight of their merge node.
                cell_iset(cellkey::break_index, form == PROSODIC_GROUP ? index - 1 : index,
                          word->cell);
            }
            following = int(i) + 1;
        }
    }
}

// Runs the steps in the order they depend on. Nothing is changed when one of the lists is absent
// or a working list cannot be made. The two extra lists serve as parking places, one for
// mergeWithSibling and one for groupPositions, and reserveUsed carries the use of the reserve
// cells back to the caller.
void buildProsodicConstituents(const Reporter *reporter, const ProsodyLists &lists,
                               ReserveCells reserve, int &reserveUsed) {
    if (!lists.words || !lists.syntax || !lists.syllables)
        return;
    DListPtr tree = dlist_create("phrasing");
    DListPtr constituent = dlist_create("constituent");
    DListPtr cutting = dlist_create("cutting");
    if (!tree || !constituent || !cutting)
        return;
    Phrasing phrasing{reporter,      tree.get(), constituent.get(),
                      cutting.get(), reserve,    &reserveUsed};
    assignHeads(lists);
    groupWords(phrasing, lists);
    mergeHeadlessGroups(phrasing, lists);
    mergeGroups(phrasing, lists);
    assignBreakIndices(phrasing, lists);
    // Freeing the tree takes its links out of the words' rings.
    dlist_free(tree);
    // The steps may leave cursors away from the start, so the lists are handed back rewound.
    for (DList *list : {lists.syntax, lists.words, lists.syllables})
        dlist_rewind(list);
}

} // namespace tessivane
