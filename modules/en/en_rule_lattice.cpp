/*
 * Turns a word into phonemes by choosing a chain of spelling rules that covers it from position 1
 * to its end. A Lattice first collects the rules that fit at each position, then drops those whose
 * neighbouring symbols cannot occur, brings some back where nothing usable is left, and searches
 * for the best chain. The steps must run in that order, since they share one candidate array and
 * the search keeps pointers into it. transcribeByRules drives them and passes the phonemes on for
 * schwas, syllables and stress.
 */
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kernel/core/errors.h"
#include "modules/en/en_stress_marks.h"
#include "modules/en/en_syllables.h"
#include "modules/en/en_trans_rules.h"

namespace tessivane {

namespace {

constexpr const char *RULE_LATTICE_SOURCE = "modules/english/en_transcri/en_rules";
// ContextList holds one symbol fewer than the context arrays of a candidate, so a 0 always ends
// the arrays.
constexpr int CONTEXT_LENGTH = 3;

// One way to read the letters from a position up to end. Symbol 0 stands for no rule; contexts are
// listed nearest first and ended by 0. A negative weight marks a candidate brought back by
// restore. best fills in next, score and penalty, and a next once set is the settled rest of the
// path.
struct RuleCandidate {
    uint64_t end;
    uint16_t symbol;
    uint16_t left[CONTEXT_LENGTH];
    uint16_t right[CONTEXT_LENGTH];
    float weight;
    bool pruned;
    RuleCandidate *next;
    double score;
    int32_t penalty;
};

// The context symbols of a path through a tree, nearest first: room for CONTEXT_LENGTH - 1.
class ContextList {
public:
    size_t size() const { return n; }
    bool empty() const { return n == 0; }
    void push_back(uint16_t symbol) { items[n++] = symbol; }
    void pop_back() { n--; }
    const uint16_t *begin() const { return items; }
    const uint16_t *end() const { return items + n; }

private:
    uint16_t items[CONTEXT_LENGTH - 1] = {};
    size_t n = 0;
};

class Lattice {
public:
    Lattice(const Reporter *module, const TransRules &rules, const char *word)
        : module(module), rules(rules), word(word), size(std::strlen(word)), first(size + 1, 0),
          plain(size < 3 || !std::memchr(word + 1, ' ', size - 2)) {}

    void build();
    void prune();
    void restore();
    // The requirements are required[from] on; the entries a candidate adds are taken back.
    RuleCandidate *best(size_t at, std::vector<uint16_t> &history, std::vector<uint16_t> &required,
                        size_t from);
    std::string phonemes(RuleCandidate *first) const;

private:
    uint32_t length(uint16_t symbol) const { return rules.symbol(symbol).length; }
    const char *grapheme(uint16_t symbol) const {
        return rules.text(rules.symbol(symbol).grapheme);
    }
    bool conditionsHold(uint16_t symbol, size_t start, size_t end) const;
    bool literalAt(const char *literal, size_t n, size_t from, bool after) const;
    bool carried(size_t at, uint16_t symbol) const;
    bool leftHolds(uint16_t symbol, size_t d) const;
    bool rightHolds(uint16_t symbol, size_t e) const;
    uint16_t walk(uint32_t node, int type, size_t d, size_t e, size_t start, size_t end,
                  ContextList &left, ContextList &right);
    // The candidates of position i: [first, stop) of candidates.
    std::pair<size_t, size_t> span(size_t i) const {
        if (i > building)
            return {0, 0};
        return {first[i], i == building ? candidates.size() : first[i + 1]};
    }
    struct Candidates {
        RuleCandidate *first, *stop;
        RuleCandidate *begin() const { return first; }
        RuleCandidate *end() const { return stop; }
    };
    Candidates candidatesAt(size_t i) {
        auto [k, stop] = span(i);
        return {candidates.data() + k, candidates.data() + stop};
    }
    // Adds a candidate to the position being built.
    void add(RuleCandidate candidate) { candidates.push_back(candidate); }
    void addIndexed(uint32_t root, size_t start, size_t end);

    const Reporter *module;
    const TransRules &rules;
    const char *word;
    size_t size;
    // The candidates of every position in one array, a position's after those of the one
    // before: position i's from first[i]. Only the position being built (building) grows, and
    // no candidate is pointed at before the lattice is built.
    std::vector<RuleCandidate> candidates;
    std::vector<size_t> first;
    size_t building = 1;
    bool plain; // no blank but the first and last characters: exact leaves hold as reached
    std::vector<uint32_t> found; // the leaves the index reaches at a position
};

// The n literal characters stand at from on; "$" matches the final blank (after) and "^" the
// leading one (before).
bool Lattice::literalAt(const char *literal, size_t n, size_t from, bool after) const {
    for (size_t k = 0; k < n; k++) {
        size_t at = from + k;
        if (at >= size)
            return false;
        char c = literal[k];
        if (after && c == '$') {
            if (at != size - 1 || word[at] != ' ')
                return false;
        } else if (!after && c == '^') {
            if (at != 0 || word[at] != ' ')
                return false;
        } else if (word[at] != c) {
            return false;
        }
    }
    return true;
}

// After the symbol's letters its grapheme lists conditions, each a backslash, a sign and a
// literal: + must follow end, - must precede start, > must not follow and < must not precede. With
// "\-^" the rule fits only right after the leading blank. Malformed conditions make the rule fail.
bool Lattice::conditionsHold(uint16_t symbol, size_t start, size_t end) const {
    const char *text = grapheme(symbol) + length(symbol);
    while (*text) {
        if (*text != '\\' || !text[1])
            return false;
        char kind = text[1];
        const char *literal = text + 2;
        const char *stop = std::strchr(literal, '\\');
        size_t n = stop ? size_t(stop - literal) : std::strlen(literal);
        text = literal + n;
        bool before = n <= start && literalAt(literal, n, start - n, false);
        bool after = literalAt(literal, n, end, true);
        switch (kind) {
        case '+':
            if (!after)
                return false;
            break;
        case '-':
            if (!before)
                return false;
            break;
        case '<':
            if (n == 0 || before)
                return false;
            break;
        case '>':
            if (n == 0 || after)
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

bool Lattice::carried(size_t at, uint16_t symbol) const {
    for (auto [k, stop] = span(at); k < stop; k++)
        if (!candidates[k].pruned && candidates[k].symbol == symbol)
            return true;
    return false;
}

// d is where the context symbol must end: with d 3 and a length of 1, an unpruned candidate at
// position 2 must carry it. Position 0 has no candidates, so a symbol reaching back that far only
// has to begin with a blank.
bool Lattice::leftHolds(uint16_t symbol, size_t d) const {
    if (!symbol)
        return true;
    size_t l = length(symbol);
    if (l > d)
        return false;
    if (l == d)
        return grapheme(symbol)[0] == ' ';
    return carried(d - l, symbol);
}

// Only letters are compared, because during the build the positions to the right have no
// candidates yet. prune checks the symbols themselves later.
bool Lattice::rightHolds(uint16_t symbol, size_t e) const {
    if (!symbol)
        return true;
    size_t l = length(symbol);
    return e <= size && std::strncmp(grapheme(symbol), word + e, l) == 0;
}

// Goes through one level of a rule tree: n.next is a relative step to the sibling, and a node of
// weight 0 has its children at node + 1. Type 1 tests left contexts and 2 right ones; each level
// down changes sides, with d and e moving outward. Weighted nodes become candidates. The result is
// the symbol for a fallback, or 0 when this level added a candidate without contexts and needs
// none.
uint16_t Lattice::walk(uint32_t node, int type, size_t d, size_t e, size_t start, size_t end,
                       ContextList &left, ContextList &right) {
    uint16_t g = 0;
    bool first = false, unconditional = true;
    for (;;) {
        ContextNode n = rules.node(node);
        bool leftTest = type != 2;
        bool context = leftTest ? leftHolds(n.context, d) : rightHolds(n.context, e);
        if (type == 0) {
            first = true;
            type = 1;
        }
        bool conditions = conditionsHold(n.symbol, start, end);
        if (context) {
            if (conditions) {
                g = n.symbol;
                first = false;
            }
            ContextList &list = leftTest ? left : right;
            bool appended = false;
            if (n.context) {
                if (list.size() < CONTEXT_LENGTH - 1) {
                    list.push_back(n.context);
                    appended = true;
                } else if (module) {
                    module->reportWarning("%s (%d): CONTEXT_LENGTH incorrect, requires %d",
                                          RULE_LATTICE_SOURCE, __LINE__, CONTEXT_LENGTH);
                }
            }
            if (n.weight > 0 && conditions) {
                RuleCandidate c{end, n.symbol, {}, {}, float(n.weight), false, nullptr, 0, 0};
                std::copy(left.begin(), left.end(), c.left);
                std::copy(right.begin(), right.end(), c.right);
                add(c);
                if (left.empty() && right.empty())
                    unconditional = false;
            } else if (n.weight == 0 && node + 1 < rules.nodeCount) {
                // leftHolds has made sure that l is at most d, so d - l cannot wrap round.
                size_t l = n.context ? length(n.context) : 0;
                uint16_t r = leftTest ? walk(node + 1, 2, d - l, e, start, end, left, right)
                                      : walk(node + 1, 1, d, e + l, start, end, left, right);
                if (r) {
                    g = r;
                    first = false;
                }
            }
            if (appended)
                list.pop_back();
        } else if (first && conditions) {
            g = n.symbol;
            first = false;
        }
        if (!n.next)
            break;
        node += n.next;
    }
    return unconditional ? g : 0;
}

// The candidates the walk of a tree of plain leaves gives, each leaf whose conditions hold in the
// tree's order, from the leaves the index reaches; where only the heaviest can be chosen
// (RuleIndex::heaviestWord), that leaf alone.
void Lattice::addIndexed(uint32_t root, size_t start, size_t end) {
    const RuleIndex &index = rules.index;
    const auto *letters = reinterpret_cast<const uint8_t *>(word);
    const bool heaviestOnly = size <= index.heaviestWord;
    RuleIndex::Leaf best{RuleIndex::NONE, 0, 0, false};
    found.clear();
    // The outer loop steps left from start, the inner one right from end, and each node reached
    // offers its leaves. For start 3 the letters on the left are read at positions 2, 1 and 0.
    for (uint32_t left = root, a = 0;;) {
        uint32_t right = index.right(left);
        for (size_t b = end; right != RuleIndex::NONE;) {
            for (uint32_t k = 0, n = index.leafCount(right); k < n; k++) {
                RuleIndex::Leaf leaf = index.leaf(right, k);
                if (!heaviestOnly) {
                    found.push_back(leaf.node);
                    continue;
                }
                // Heaviest first: the first that holds is this node's best.
                if (best.node != RuleIndex::NONE &&
                    (leaf.weight < best.weight ||
                     (leaf.weight == best.weight && leaf.node > best.node)))
                    break;
                if ((leaf.exact && plain) || conditionsHold(leaf.symbol, start, end)) {
                    best = leaf;
                    break;
                }
            }
            if (b >= size)
                break;
            right = index.child(right, letters[b++]);
        }
        if (a >= start)
            break;
        left = index.child(left, letters[start - 1 - a++]);
        if (left == RuleIndex::NONE)
            break;
    }
    if (heaviestOnly) {
        if (best.node != RuleIndex::NONE)
            add(RuleCandidate{end, best.symbol, {}, {}, float(best.weight), false, nullptr, 0, 0});
        return;
    }
    // The index gives leaves by their distance from the pattern, not in tree order. The order
    // counts because best keeps the earlier of two equal candidates.
    std::sort(found.begin(), found.end());
    for (uint32_t leaf : found) {
        ContextNode n = rules.node(leaf);
        if (conditionsHold(n.symbol, start, end))
            add(RuleCandidate{end, n.symbol, {}, {}, float(n.weight), false, nullptr, 0, 0});
    }
}

void Lattice::build() {
    candidates.reserve(2 * size);
    for (size_t i = 1; i < size; i++) {
        building = i;
        first[i] = candidates.size();
        unsigned char c = static_cast<unsigned char>(word[i]);
        // Patterns are grouped by first letter: a to z are groups 1 to 26, so c is 3, and anything
        // else, capitals included, is group 0.
        int group = c >= 'a' && c <= 'z' ? c - 'a' + 1 : 0;
        for (uint32_t p = 0; p < rules.groupCount[group]; p++) {
            RulePattern pattern = rules.pattern(rules.groupFirst[group] + p);
            const char *text = rules.text(pattern.text);
            size_t n = std::strlen(text);
            // An empty pattern covers no letter: its candidates would hold the path search in
            // place.
            if (n == 0 || i + n > size || std::strncmp(text, word + i, n) != 0)
                continue;
            uint32_t root = rules.index.empty()
                                ? RuleIndex::NONE
                                : rules.index.patternRoot[rules.groupFirst[group] + p];
            if (root != RuleIndex::NONE) {
                addIndexed(root, i, i + n);
                continue;
            }
            ContextList left, right;
            uint16_t r = walk(pattern.firstNode, 0, i, i + n, i, i + n, left, right);
            if (r)
                add(RuleCandidate{i + n, r, {}, {}, 0, false, nullptr, 0, 1});
        }
        // Symbol 0 covers one character and has no phonemes. It lets a path get past a position
        // where no rule fits, and its weight of 0 costs a penalty in best.
        if (candidates.size() == first[i])
            add(RuleCandidate{i + 1, 0, {}, {}, 0, false, nullptr, 0, 1});
    }
    // span takes the end of position i from first[i + 1], so the last position needs this closing
    // entry.
    first[size] = candidates.size();
    building = size;
}

// The first sweep runs backward because the build checked right contexts by letters only, but left
// ones against candidates. A backward sweep settles the later positions before it tests the
// earlier ones that depend on them, and a forward sweep does the reverse for left contexts. When a
// sweep drops nothing, what held for the other direction still holds, and the loop can stop.
void Lattice::prune() {
    for (bool backward = true;; backward = !backward) {
        bool pruned = false;
        for (size_t k = 1; k < size; k++) {
            size_t i = backward ? size - k : k;
            for (RuleCandidate &c : candidatesAt(i)) {
                if (c.pruned || c.penalty != 0)
                    continue;
                bool holds = true;
                if (backward) {
                    size_t at = i + length(c.symbol);
                    for (int k2 = 0; k2 < CONTEXT_LENGTH && c.right[k2] && holds; k2++) {
                        uint16_t s = c.right[k2];
                        if (at < size - 1)
                            holds = carried(at, s);
                        else
                            holds = at == size - 1 && grapheme(s)[0] == ' ';
                        at += length(s);
                    }
                } else {
                    size_t at = i;
                    for (int k2 = 0; k2 < CONTEXT_LENGTH && c.left[k2] && holds; k2++) {
                        holds = leftHolds(c.left[k2], at);
                        size_t l = length(c.left[k2]);
                        at = at >= l ? at - l : 0;
                    }
                }
                if (!holds) {
                    c.pruned = true;
                    pruned = true;
                }
            }
        }
        if (!pruned)
            break;
    }
}

// Needs prune to be finished. Where no weighted candidate is left, the pruned ones return without
// their contexts, which could not be met. Weight 5 becomes -5, which best turns into score 5 with
// penalty 1.
void Lattice::restore() {
    for (size_t i = 1; i < size; i++) {
        bool kept = false;
        for (const RuleCandidate &c : candidatesAt(i))
            kept = kept || (!c.pruned && c.penalty == 0);
        if (kept)
            continue;
        for (RuleCandidate &c : candidatesAt(i)) {
            if (!c.pruned)
                continue;
            std::memset(c.left, 0, sizeof c.left);
            std::memset(c.right, 0, sizeof c.right);
            c.weight = -c.weight;
            c.pruned = false;
            c.penalty = 1;
        }
    }
}

// Tries each candidate at this position and calls itself from the candidate's end. history holds
// the symbols chosen so far, nearest last, for left contexts; required holds those that right
// contexts demand of the coming candidates. The calls share both lists, so each undoes its
// additions. Null makes the caller give up the candidate that led here.
RuleCandidate *Lattice::best(size_t at, std::vector<uint16_t> &history,
                             std::vector<uint16_t> &required, size_t from) {
    RuleCandidate *chosen = nullptr;
    if (at >= size)
        return nullptr;
    for (RuleCandidate &c : candidatesAt(at)) {
        if (c.pruned)
            continue;
        // A candidate whose continuation is settled keeps its stored score and penalty on later
        // visits; until then they start from the weight alone.
        if (!c.next) {
            c.penalty = c.weight <= 0 ? 1 : 0;
            c.score = c.weight < 0 ? -double(c.weight) : double(c.weight);
        }
        // The requirements left for the continuation, first first.
        size_t rest = from;
        if (from < required.size()) {
            if (required[from] != 0 && required[from] != c.symbol)
                continue;
            rest = from + 1;
        }
        bool fits = true;
        for (int k = 0; k < CONTEXT_LENGTH && c.left[k] && fits; k++)
            fits = size_t(k) < history.size() && history[history.size() - 1 - k] == c.left[k];
        size_t appended = 0;
        // Contexts that overlap demands already made must agree with them; those reaching further
        // are appended and bind later candidates.
        for (size_t k = 0; k < size_t(CONTEXT_LENGTH) && c.right[k] && fits; k++) {
            if (rest + k < required.size()) {
                fits = required[rest + k] == c.right[k];
            } else {
                required.push_back(c.right[k]);
                appended++;
            }
        }
        if (fits && c.end != size && !c.next) {
            history.push_back(c.symbol);
            RuleCandidate *next = best(c.end, history, required, rest);
            history.pop_back();
            if (!next) {
                fits = false;
            } else {
                c.next = next;
                // A score of 0 comes from a fallback and must not wipe out the product: 3 and 4
                // give 12, but 0 and 4 give 4.
                if (c.score != 0 && next->score != 0)
                    c.score *= next->score;
                else if (c.score == 0)
                    c.score = next->score;
                c.penalty += next->penalty;
            }
        }
        required.resize(required.size() - appended);
        if (!fits)
            continue;
        // Fewer penalties win before any score: a path of score 2 without penalty beats one of
        // score 500 with penalty 1.
        if (!chosen || c.penalty < chosen->penalty ||
            (c.penalty == chosen->penalty && c.score > chosen->score))
            chosen = &c;
    }
    return chosen;
}

std::string Lattice::phonemes(RuleCandidate *first) const {
    std::string out;
    for (RuleCandidate *c = first; c; c = c->next)
        if (c->symbol)
            out += rules.text(rules.symbol(c->symbol).phoneme);
    return out;
}

} // namespace

// Writes the phonemes with a final NUL and returns the place of that NUL, where further output can
// go on. What does not fit before end is cut. Without a word, loaded rules or room, out comes back
// with nothing written.
char *transcribeByRules(const Reporter *module, const TransRules &rules, const char *word,
                        const char *tag, char *out, char *end) {
    size_t w = word ? std::strlen(word) : 0;
    if (!w || !rules.loaded() || out >= end)
        return out;
    HeapText text;
    try {
        // The rules that mark stress read the word with its stressed vowel letters in capitals.
        char small[128];
        // Both buffers are declared outside the if because the lattice keeps a pointer to the
        // marked copy.
        std::string large;
        if (rules.marksStress && w > 2 && word[0] == ' ' && word[w - 1] == ' ') {
            char *marked = small;
            if (w >= sizeof small) {
                large.assign(word, w);
                marked = large.data();
            }
            marked[0] = marked[w - 1] = ' ';
            marked[w] = '\0';
            markStressedLetters(word + 1, w - 2, marked + 1);
            word = marked;
        }
        Lattice lattice(module, rules, word);
        lattice.build();
        lattice.prune();
        lattice.restore();
        // Symbol 1 stands before position 1, so that left contexts reaching the start of the word
        // have something to match.
        std::vector<uint16_t> history{1}, required;
        history.reserve(w + 1);
        required.reserve(2 * w + 2);
        std::string phonemes = lattice.phonemes(lattice.best(1, history, required, 0));
        if (phonemes.size() > size_t(end - out))
            phonemes.resize(size_t(end - out));
        text.reset(strdup(phonemes.c_str()));
        if (!text)
            throw std::bad_alloc();
    } catch (const std::bad_alloc &) {
        // The code below reads through text, so it counts on fail not returning.
        fail(module, ERR_MEMORY, "en_transcri: out of memory");
    }
    if (*text.get()) {
        text = insertSchwas(module, std::move(text));
        text = syllabify(module, std::move(text));
        text = placeStress(module, std::move(text), tag);
    }
    size_t n = std::min(std::strlen(text.get()), size_t(end - out) - 1);
    std::memcpy(out, text.get(), n);
    out[n] = '\0';
    return out + n;
}

} // namespace tessivane
