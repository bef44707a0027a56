/*
 * Splits a word into lexicon pieces under two-level character rules and a finite-state word
 * grammar, and delivers the pronunciation and category of a cheap reading. Files fill a shared
 * entry table, character tree and transition table; the build functions derive rule automata,
 * empty transitions and final flags from the grammar in memory, so each must run while its own
 * grammar is loaded. A word passes from analyseWord through searchWord and its searchPass rounds
 * to collectPieces, then through the phonetic rule sets unless it is a single piece. The search
 * buffers are members, so one object handles one word at a time.
 */
#include "modules/de/de_twolevel.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kernel/core/reporter.h"

namespace tessivane {

namespace {

constexpr size_t LINE_BUFFER = 1000;
// Lines are read with blanks trimmed and tabs taken as blanks.
constexpr int LINE_FLAGS = 2 | 4;

int16_t clamp16(long v) {
    return static_cast<int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX));
}

// Cuts a '#' comment off the line.
void cutComment(char *line) {
    if (char *hash = std::strchr(line, '#'))
        *hash = '\0';
}

// The physical line number of the line the reader just read, counted incrementally (blank and
// comment lines included).
int advanceLine(const MappedStream &reader, int64_t &counted, int &lines) {
    const int64_t position = reader.getPosition();
    const uint8_t *data = reader.getData();
    int ended = 0;
    for (int64_t i = counted; i < position; i++)
        if (data[i] == '\n')
            lines++;
    // A newline just before the position ends the line just read and is already counted. After
    // four newlines, a last line without its own is number 5.
    ended = position > 0 && data[position - 1] == '\n';
    counted = position;
    return ended ? lines : lines + 1;
}

// Scanning by blanks cannot yield an empty field, so the files write % for an empty string.
const char *emptyIfPercent(const char *field) {
    return std::strcmp(field, "%") == 0 ? "" : field;
}

} // namespace

TwoLevelMorphology::TwoLevelMorphology(const Reporter *owner)
    : owner_(owner), reader_(owner, true), symbols_(MAX_SYMBOLS * (MAX_NAME + 1)), pool_(POOL_SIZE),
      entries_(MAXLEX), nodes_(MAX_NODES), pairRows_(256), transitions_(MAX_TRANSITIONS),
      chains_(MAX_SYMBOLS, -1), accepting_(MAX_STATES, -1), empty_(MAX_EMPTY),
      emptyHeads_(MAX_STATES, -1), finalFlags_(MAX_STATES * RULE_STATES), ops_(MAX_OPS),
      buckets_((MAX_WORD + 1) * BUCKETS, -1), ruleLists_((MAX_WORD + 1) * RULE_STATES),
      ruleCounts_(MAX_WORD + 1), chain_(std::max(MAX_OPS, MAX_PRONUNCIATION + 1)),
      elements_((MAX_PRONUNCIATION + 1) * MAX_ELEMENTS), elementCounts_(MAX_PRONUNCIATION + 1),
      unitStarts_(MAX_PRONUNCIATION + 1), work_(3 * (MAX_PRONUNCIATION + 1)) {
    // Filling with 0xFF makes each cell -1, which means no transition; the final flags start as
    // false.
    std::memset(&graphemic_, 0xFF, sizeof graphemic_);
    std::memset(graphemic_.final, 0, sizeof graphemic_.final);
    for (RuleAutomaton &a : phonetic_) {
        std::memset(&a, 0xFF, sizeof a);
        std::memset(a.final, 0, sizeof a.final);
    }
    resetSymbols();
    resetLexicon();
    resetGrammar();
}

TwoLevelMorphology::~TwoLevelMorphology() = default;

void TwoLevelMorphology::report(const char *format, ...) {
    reports_++;
    va_list args;
    va_start(args, format);
    owner_->vreport(TessivaneTrace::TRACE_ERROR, format, args);
    va_end(args);
}

void TwoLevelMorphology::reportLine(const char *what) {
    report("*** %s in %s, line %d", what, file_, line_);
}

void TwoLevelMorphology::resetSymbols() {
    symbolCount_ = 1;
    std::strcpy(symbols_.data(), "*");
}

// Finds a category regardless of case and adds the name when it is new, so a lookup can grow the
// table. Callers must check for -1, given when the name is too long or the table is full.
int TwoLevelMorphology::findSymbol(const char *name) {
    char upper[MAX_NAME + 1];
    const size_t n = std::strlen(name);
    if (n > MAX_NAME) {
        reportLine("category name longer than 19 characters");
        return -1;
    }
    for (size_t i = 0; i <= n; i++)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    for (int i = 0; i < symbolCount_; i++)
        if (std::strcmp(symbolName(i), upper) == 0)
            return i;
    if (symbolCount_ + 1 >= MAX_SYMBOLS) {
        report("*** too many terminal symbols");
        return -1;
    }
    std::strcpy(&symbols_[symbolCount_ * (MAX_NAME + 1)], upper);
    return symbolCount_++;
}

const char *TwoLevelMorphology::symbolName(int index) const {
    if (index < 0 || index >= symbolCount_)
        return "";
    return &symbols_[index * (MAX_NAME + 1)];
}

// Appends a copy and returns its offset. On overflow ok turns false; it is never set to true here,
// so one flag can cover several calls.
uint32_t TwoLevelMorphology::storeString(const char *text, bool &ok) {
    const size_t n = std::strlen(text) + 1;
    if (poolUsed_ + n > POOL_SIZE) {
        report("*** string table overflow upon storing string '%s'", text);
        ok = false;
        return 0;
    }
    std::memcpy(&pool_[poolUsed_], text, n);
    const auto offset = static_cast<uint32_t>(poolUsed_);
    poolUsed_ += n;
    return offset;
}

void TwoLevelMorphology::resetLexicon() {
    entryCount_ = 0;
    poolUsed_ = 0;
    resetTree();
    bool ok = true;
    placeholder_ = storeString("???", ok);
    // Entry 0 has an empty key and hangs on the tree's root, which lets a grammar transition on
    // "*" be taken without consuming a character.
    addEntry(CLASS_PHONETIC, 0, "", "", 0, true);
}

// Stores the strings, then hangs the entry on the tree under its key. The key text is kept only
// for pairs, since buildPairTable reads it back; other entries share the placeholder. On failure
// the pool is rewound and the slot is used again, though tree nodes already made remain.
bool TwoLevelMorphology::addEntry(int entryClass, int category, const char *key, const char *output,
                                  int quality, bool isPair) {
    if (entryCount_ >= static_cast<size_t>(MAXLEX)) {
        reportLine("too many lexicon entries");
        return false;
    }
    const size_t savedPool = poolUsed_;
    bool ok = true;
    MorphEntry &e = entries_[entryCount_];
    e.entryClass = static_cast<int16_t>(entryClass);
    e.category = static_cast<int16_t>(category);
    e.key = isPair ? storeString(key, ok) : placeholder_;
    e.output = ok ? storeString(output, ok) : 0;
    e.quality = clamp16(quality);
    e.next = -1;
    if (!ok || !treeInsert(key, static_cast<int>(entryCount_))) {
        poolUsed_ = savedPool;
        return false;
    }
    entryCount_++;
    return true;
}

void TwoLevelMorphology::resetTree() {
    nodeCount_ = 0;
    newTreeNode("", 0);
    firstLevel_[0] = -1;
    // Counting down while prepending leaves the root's children in ascending byte order. Each
    // nonzero byte has a node from the start, so treeStep leaves the root by one table lookup.
    for (int b = 255; b >= 1; b--) {
        const char text = static_cast<char>(b);
        const int node = newTreeNode(&text, 1);
        firstLevel_[b] = node;
        nodes_[node].sibling = nodes_[0].child;
        nodes_[0].child = node;
    }
}

int TwoLevelMorphology::newTreeNode(const char *text, size_t length) {
    if (nodeCount_ >= MAX_NODES) {
        report("*** too many nodes in character tree");
        return -1;
    }
    TreeNode &n = nodes_[nodeCount_];
    std::memcpy(n.text, text, length);
    n.text[length] = '\0';
    n.length = static_cast<int32_t>(length);
    n.child = n.sibling = n.entries = -1;
    return nodeCount_++;
}

const char *TwoLevelMorphology::nodeText(int node) const {
    return nodes_[node].text;
}
int TwoLevelMorphology::firstChild(int node) const {
    return nodes_[node].child;
}
int TwoLevelMorphology::nextSibling(int node) const {
    return nodes_[node].sibling;
}
int TwoLevelMorphology::nodeEntries(int node) const {
    return nodes_[node].entries;
}

// Moves a cursor, a node plus the number of its text bytes matched, by one byte. Returns the head
// of the entry list if a key ends exactly there, else -1. A mismatch sets node to -1, and it stays
// so. Byte 0 does not move the cursor but only asks for the entries at the present place.
int TwoLevelMorphology::treeStep(uint8_t byte, int &node, int &position) const {
    if (node < 0)
        return -1;
    if (byte != 0) {
        if (node == 0) {
            node = firstLevel_[byte];
            position = 1;
        } else if (position < nodes_[node].length) {
            if (static_cast<uint8_t>(nodes_[node].text[position]) == byte)
                position++;
            else
                node = -1;
        } else {
            int child = nodes_[node].child;
            while (child >= 0 && static_cast<uint8_t>(nodes_[child].text[0]) < byte)
                child = nodes_[child].sibling;
            if (child >= 0 && static_cast<uint8_t>(nodes_[child].text[0]) == byte) {
                node = child;
                position = 1;
            } else {
                node = -1;
            }
        }
    }
    if (node >= 0 && position == nodes_[node].length)
        return nodes_[node].entries;
    return -1;
}

// The front part keeps its index, so links to it stay valid, and the new tail takes over children
// and entries: "abc" split at 1 leaves "a" with the only child "bc". When no node is free nothing
// changes, which callers see from nodeCount_.
void TwoLevelMorphology::treeSplit(int node, int position) {
    const size_t length = static_cast<size_t>(nodes_[node].length);
    const int tail =
        newTreeNode(nodes_[node].text + position, length - static_cast<size_t>(position));
    if (tail < 0)
        return;
    TreeNode &n = nodes_[node];
    nodes_[tail].child = n.child;
    nodes_[tail].entries = n.entries;
    n.text[position] = '\0';
    n.length = position;
    n.child = tail;
    n.entries = -1;
}

// Keeps the children sorted by first byte, because treeStep stops its scan at the first one that
// is not smaller.
int TwoLevelMorphology::addChild(int parent, uint8_t byte) {
    const char text = static_cast<char>(byte);
    const int child = newTreeNode(&text, 1);
    if (child < 0)
        return -1;
    int *link = &nodes_[parent].child;
    while (*link >= 0 && static_cast<uint8_t>(nodes_[*link].text[0]) < byte)
        link = &nodes_[*link].sibling;
    nodes_[child].sibling = *link;
    *link = child;
    return child;
}

// Follows the key as far as the tree matches and adds the rest. Given room in the node text, "abc"
// in a fresh tree grows the node "a" in place; then "abd" stops at position 2, splits that node
// into "ab" and "c", and adds the child "d". A node with entries or children is not extended,
// because that would change the keys that end or branch there.
bool TwoLevelMorphology::treeInsert(const char *key, int entry) {
    int node = 0, position = 0;
    for (const char *p = key; *p; p++) {
        const auto byte = static_cast<uint8_t>(*p);
        const int before = node, at = position;
        treeStep(byte, node, position);
        if (node >= 0)
            continue;
        const int length = nodes_[before].length;
        if (before != 0 && at < length) {
            const int nodesBefore = nodeCount_;
            treeSplit(before, at);
            if (nodeCount_ == nodesBefore)
                return false;
            node = addChild(before, byte);
            position = 1;
        } else if (before != 0 && nodes_[before].entries < 0 && nodes_[before].child < 0 &&
                   at < NODE_TEXT) {
            nodes_[before].text[at] = static_cast<char>(byte);
            nodes_[before].text[at + 1] = '\0';
            nodes_[before].length = at + 1;
            node = before;
            position = at + 1;
        } else {
            node = addChild(before, byte);
            position = 1;
        }
        if (node < 0)
            return false;
    }
    return treeAttach(node, position, entry);
}

// A key ending inside a node's text, such as "ab" in "abc", forces a split, because treeStep
// reports entries only at a node's end. Entries with the same key form a list, newest first.
bool TwoLevelMorphology::treeAttach(int node, int position, int entry) {
    if (position < nodes_[node].length) {
        const int nodesBefore = nodeCount_;
        treeSplit(node, position);
        if (nodeCount_ == nodesBefore)
            return false;
    }
    entries_[entry].next = nodes_[node].entries;
    nodes_[node].entries = entry;
    return true;
}

// A line gives output, key, category and an optional quality, 1 if left out. Entries add to those
// already loaded. Rejected lines are reported and skipped, and the result is 1 regardless.
int TwoLevelMorphology::loadLexicon(const char *path, int entryClass, bool isPair) {
    reader_.close();
    reader_.open(path);
    file_ = path;
    char line[LINE_BUFFER];
    char output[LINE_BUFFER], key[LINE_BUFFER], category[LINE_BUFFER];
    int64_t counted = 0;
    int lines = 0;
    while (reader_.readLine(nullptr, line, sizeof line, LINE_FLAGS) > 0) {
        line_ = advanceLine(reader_, counted, lines);
        cutComment(line);
        int quality = 1;
        const int fields =
            std::sscanf(line, "%999s %999s %999s %d", output, key, category, &quality);
        if (fields <= 0)
            continue;
        if (fields < 3) {
            report("*** error in lexicon entry: '%s'", line);
            continue;
        }
        if (fields == 3)
            quality = 1;
        const int symbol = findSymbol(category);
        if (symbol < 0)
            continue;
        addEntry(entryClass, symbol, emptyIfPercent(key), emptyIfPercent(output), quality, isPair);
    }
    reader_.close();
    return 1;
}

void TwoLevelMorphology::resetGrammar() {
    transitionCount_ = 0;
    stateCount_ = 1;
    std::fill(accepting_.begin(), accepting_.end(), -1);
    std::fill(chains_.begin(), chains_.end(), -1);
}

// Replaces the grammar in memory, so whatever is derived from the old one must be built before. A
// line holds from-state, category, to-state and an optional quality. The result turns false only
// for lines that do not scan; other rejected lines are just reported and skipped.
bool TwoLevelMorphology::loadGrammar(const char *path) {
    resetGrammar();
    reader_.close();
    reader_.open(path);
    file_ = path;
    bool good = true;
    char line[LINE_BUFFER], category[LINE_BUFFER];
    int64_t counted = 0;
    int lines = 0;
    while (reader_.readLine(nullptr, line, sizeof line, LINE_FLAGS) > 0) {
        line_ = advanceLine(reader_, counted, lines);
        cutComment(line);
        int from = 0, to = 0, quality = 1;
        const int fields = std::sscanf(line, "%d %999s %d %d", &from, category, &to, &quality);
        // Text without a leading number also scans zero fields; the blank test separates it from
        // an empty line, so it is reported.
        if (fields <= 0 && std::strspn(line, " \t") == std::strlen(line))
            continue;
        if (fields != 3 && fields != 4) {
            report("*** error in NFA transition: '%s'", line);
            good = false;
            continue;
        }
        if (fields == 3)
            quality = 1;
        // A negative target marks the from-state as accepting with this category. Apart from state
        // 0, the state must be known from an earlier transition: after "0 N 3", "3 N -1" is taken
        // but "4 N -1" is not.
        if (to < 0) {
            if (from < 0 || from >= stateCount_) {
                report("*** illegal NFA accepting state %d specified", from);
                continue;
            }
            int symbol = 0;
            if (std::strcmp(category, "%") != 0 && (symbol = findSymbol(category)) < 0)
                continue;
            if (accepting_[from] >= 0)
                report("*** accepting state %d multiply defined", from);
            accepting_[from] = static_cast<int16_t>(symbol);
            continue;
        }
        if (transitionCount_ >= MAX_TRANSITIONS) {
            report("*** too many transitions in NFA");
            continue;
        }
        if (from >= MAX_STATES || to >= MAX_STATES) {
            report("*** too many states in NFA");
            continue;
        }
        if (from < 0) {
            reportLine("negative state in NFA transition");
            continue;
        }
        const int symbol = findSymbol(category);
        if (symbol < 0)
            continue;
        GrammarTransition &t = transitions_[transitionCount_];
        t = {static_cast<int16_t>(from),
             static_cast<int16_t>(symbol),
             static_cast<int16_t>(to),
             clamp16(quality),
             chains_[symbol],
             line_};
        chains_[symbol] = static_cast<int16_t>(transitionCount_++);
        stateCount_ = std::max({stateCount_, from + 1, to + 1});
    }
    reader_.close();
    return good;
}

// Reads the whole lexicon as character pairs, so it should hold just pairs when this runs. Rows
// are indexed by the surface byte, with row 0 for pairs whose surface side is empty. A listed pair
// costs 1.
void TwoLevelMorphology::buildPairTable() {
    for (PairRow &row : pairRows_)
        row.count = 0;
    defaultCategory_ = -1;
    for (size_t i = 0; i < entryCount_; i++) {
        const MorphEntry &e = entries_[i];
        const char *key = poolText(e.key);
        const char *output = poolText(e.output);
        if (e.category >= RULE_CATEGORIES || e.category < 0) {
            report("*** too many gtwol character pairs (category %d)", e.category);
            continue;
        }
        if (std::strlen(key) > 1 || std::strlen(output) > 1) {
            report("*** lex or surf symbol too long in gtwol pair '%s'/'%s', category %d", key,
                   output, e.category);
            continue;
        }
        if (!*key && !*output)
            continue;
        PairRow &row = pairRows_[static_cast<uint8_t>(*output)];
        if (row.count >= PAIRS_PER_ROW)
            report("*** too many pairs with surface character '%c'", *output);
        else
            row.pairs[row.count++] = {static_cast<uint8_t>(*key), e.category, 1};
        if (std::strcmp(key, ".") == 0 && std::strcmp(output, ".") == 0)
            defaultCategory_ = e.category;
    }
    if (defaultCategory_ < 0)
        return;
    // A byte without a listed pair may stand for itself at no cost, under the category of the "."
    // pair. A byte that has a listed pair gets no such default, so its reading as itself must be
    // listed too.
    for (int b = 1; b < 256; b++)
        if (pairRows_[b].count == 0)
            pairRows_[b].pairs[pairRows_[b].count++] = {static_cast<uint8_t>(b),
                                                        static_cast<int16_t>(defaultCategory_), 0};
}

// Copies the loaded transitions into a dense table from state and category to next state, with -1
// where the rules forbid the pair. The copy outlives the next loadGrammar. A repeated transition
// overwrites the earlier one.
void TwoLevelMorphology::buildRuleAutomaton(RuleAutomaton &automaton) {
    std::memset(automaton.cells, 0xFF, sizeof automaton.cells);
    std::memset(automaton.final, 0, sizeof automaton.final);
    for (int i = 0; i < transitionCount_; i++) {
        const GrammarTransition &t = transitions_[i];
        line_ = t.line;
        if (t.from >= RULE_STATES || t.to >= RULE_STATES || t.from < 0 || t.to < 0) {
            report("*** too many states in two-level rules");
            reportLine("state out of range in two-level rule");
            continue;
        }
        if (t.category >= RULE_CATEGORIES) {
            report("*** too many twol character pairs (category %d)", t.category);
            continue;
        }
        int16_t &cell = automaton.cells[t.from][t.category];
        if (cell >= 0)
            report("*** two-level dfa transition %d/%d redefined", t.from, t.category);
        cell = t.to;
    }
    for (int s = 0; s < RULE_STATES && s < stateCount_; s++)
        automaton.final[s] = accepting_[s] >= 0;
}

void TwoLevelMorphology::buildGraphemicRules() {
    buildPairTable();
    buildRuleAutomaton(graphemic_);
}

// Takes the grammar now in memory as rule set n. Sets must arrive as 0, 1, 2 and so on, which is
// also the order in which they are applied.
void TwoLevelMorphology::addPhoneticSet(int n) {
    if (n != phoneticCount_) {
        report("*** wrong number of ptwol rule set: %d instead of %d", n, phoneticCount_);
        return;
    }
    if (n >= PHONETIC_SETS) {
        report("*** too many ptwol rule sets: %d", n + 1);
        return;
    }
    buildRuleAutomaton(phonetic_[n]);
    phoneticCount_ = n + 1;
}

// Joins the entries with an empty key, which hang on the root, to the grammar transitions on their
// category. It needs the lexicon and word grammar loaded and must run again after either changes.
void TwoLevelMorphology::buildEmptyTransitions() {
    std::fill(emptyHeads_.begin(), emptyHeads_.end(), -1);
    emptyCount_ = 0;
    for (int e = nodes_[0].entries; e >= 0; e = entries_[e].next) {
        const MorphEntry &entry = entries_[e];
        if (entry.category < 0 || entry.category >= MAX_SYMBOLS)
            continue;
        for (int t = chains_[entry.category]; t >= 0; t = transitions_[t].next) {
            const GrammarTransition &g = transitions_[t];
            if (emptyCount_ >= MAX_EMPTY) {
                report("*** too many empty transitions");
                continue;
            }
            int cost = g.quality + entry.quality;
            // closeEmpty relies on costs not below 0: a loop of negative cost would get cheaper on
            // each round and the recursion would not end.
            if (cost < 0) {
                report("*** empty transition %d  %s  %d has quality < 0", g.from,
                       symbolName(g.category), g.to);
                cost = 1;
            }
            empty_[emptyCount_] = {
                g.from, g.to, clamp16(cost), e, entry.entryClass, emptyHeads_[g.from]};
            emptyHeads_[g.from] = static_cast<int16_t>(emptyCount_++);
        }
    }
}

// Tells whether a word may end with the word grammar in state g and the graphemic rules in state
// r. Needs buildGraphemicRules done and the word grammar loaded.
void TwoLevelMorphology::buildFinalFlags() {
    std::fill(finalFlags_.begin(), finalFlags_.end(), 0);
    for (int g = 0; g < stateCount_; g++)
        for (int r = 0; r < RULE_STATES; r++)
            finalFlags_[g * RULE_STATES + r] = accepting_[g] >= 0 && graphemic_.final[r];
}

// ---- search

int TwoLevelMorphology::findOp(int position, int state) const {
    for (int op = buckets_[position * BUCKETS + state % BUCKETS]; op >= 0; op = ops_[op].next)
        if (ops_[op].state == state)
            return op;
    return -1;
}

// Keeps one op per position and state, the cheapest way found to get there. Returns true for a new
// op or a strictly lower cost, so that the caller carries the change on; at equal cost the first
// path stays. An improved op keeps its index, so back links to it hold.
bool TwoLevelMorphology::addOp(int entry, int start, int end, int fromState, int toState,
                               int cost) {
    const int from = findOp(start, fromState);
    if (from < 0)
        return false;
    const int total = ops_[from].cost + cost;
    const int to = findOp(end, toState);
    if (to < 0) {
        if (opCount_ >= MAX_OPS) {
            report("*** too many op fields (%d) needed in parsing", opCount_ + 1);
            return false;
        }
        int16_t &head = buckets_[end * BUCKETS + toState % BUCKETS];
        ops_[opCount_] = {toState, head, entry, total, static_cast<int16_t>(from), -1};
        head = static_cast<int16_t>(opCount_++);
        return true;
    }
    if (ops_[to].cost <= total)
        return false;
    ops_[to].entry = entry;
    ops_[to].cost = total;
    ops_[to].back = static_cast<int16_t>(from);
    return true;
}

// Follows empty transitions without moving in the word or changing the rule state. It recurses
// only when addOp reports a gain, so loops die out.
void TwoLevelMorphology::closeEmpty(int position, int grammarState, int ruleState) {
    for (int i = emptyHeads_[grammarState]; i >= 0; i = empty_[i].next) {
        const EmptyTransition &t = empty_[i];
        if (t.entryClass > mode_)
            continue;
        if (addOp(t.entry, position, position, ruleState + RULE_STATES * t.from,
                  ruleState + RULE_STATES * t.to, t.cost))
            closeEmpty(position, t.to, ruleState);
    }
}

// Records a piece from start to end for each entry with this key and each grammar transition on
// its category. An entry quality of 2, pair costs of 1 and a transition quality of 1 add 4 to the
// op it starts from. Entries of a class above mode_ are left out.
bool TwoLevelMorphology::completeEntries(int start, int end, int entries, int startRule,
                                         int endRule, int cost) {
    bool changed = false;
    for (int e = entries; e >= 0; e = entries_[e].next) {
        const MorphEntry &entry = entries_[e];
        if (entry.entryClass > mode_ || entry.category < 0 || entry.category >= MAX_SYMBOLS)
            continue;
        for (int i = chains_[entry.category]; i >= 0; i = transitions_[i].next) {
            const GrammarTransition &t = transitions_[i];
            if (addOp(e, start, end, startRule + RULE_STATES * t.from, endRule + RULE_STATES * t.to,
                      entry.quality + cost + t.quality)) {
                changed = true;
                closeEmpty(end, t.to, endRule);
            }
        }
    }
    return changed;
}

// Walks word, rule automaton and tree together, depth first. Round 0 tries pairs that use no
// letter of the word, round 1 those for the next letter, and the rules must have a transition for
// the pair. The walk goes on past a finished key because a longer one may share its beginning.
void TwoLevelMorphology::explore(int position, int ruleState, int node, int nodePosition,
                                 int cost) {
    for (int round = 0; round < 2; round++) {
        int row = 0, end = position;
        if (round == 1) {
            if (position >= length_)
                break;
            row = static_cast<uint8_t>(word_[position]);
            end = position + 1;
        }
        const PairRow &pairs = pairRows_[row];
        for (int i = 0; i < pairs.count; i++) {
            const SurfacePair &pair = pairs.pairs[i];
            if (pair.category < 0 || pair.category >= RULE_CATEGORIES)
                continue;
            const int next = graphemic_.cells[ruleState][pair.category];
            if (next < 0)
                continue;
            const int newCost = cost + pair.cost;
            int n = node, p = nodePosition;
            const int list = treeStep(pair.lexical, n, p);
            // A piece must use at least one letter, so the ops at a start position are final when
            // its turn comes. In the first pass minimumEnd_ admits whole words alone.
            if (list >= 0 && end > currentStart_ && end >= minimumEnd_ && n != 0 &&
                completeEntries(currentStart_, end, list, currentStartRule_, next, newCost)) {
                int16_t *states = &ruleLists_[end * RULE_STATES];
                int16_t &count = ruleCounts_[end];
                if (std::find(states, states + count, next) == states + count &&
                    count < RULE_STATES)
                    states[count++] = static_cast<int16_t>(next);
            }
            // A pair that leaves the tree where it is and the surface too would loop.
            if (n >= 0 && !(end == position && n == node && p == nodePosition))
                explore(end, next, n, p, newCost);
        }
    }
}

// Works from left to right: each start position is explored from the rule states noted for it, and
// the accepted ops at the word's end are linked into the finalHead_ list.
void TwoLevelMorphology::searchPass(int mode, bool firstPass) {
    mode_ = mode;
    for (int pos = 0; pos <= length_; pos++)
        if (firstPass ? pos == 0 || pos == length_ : true)
            std::fill_n(&buckets_[pos * BUCKETS], BUCKETS, -1);
    // Op 0 is the start, with both machines in state 0 at cost 0. Its entry of -1 stands for no
    // piece.
    ops_[0] = {0, -1, -1, 0, -1, -1};
    buckets_[0] = 0;
    opCount_ = 1;
    finalHead_ = -1;
    std::fill_n(ruleCounts_.begin(), length_ + 1, 0);
    ruleLists_[0] = 0;
    ruleCounts_[0] = 1;
    const int lastStart = firstPass ? 0 : length_ - 1;
    minimumEnd_ = firstPass ? length_ : 0;
    closeEmpty(0, 0, 0);
    for (int start = 0; start <= lastStart; start++)
        for (int i = 0; i < ruleCounts_[start]; i++) {
            currentStart_ = start;
            currentStartRule_ = ruleLists_[start * RULE_STATES + i];
            explore(start, currentStartRule_, 0, 0, 0);
        }
    for (int b = 0; b < BUCKETS; b++)
        for (int op = buckets_[length_ * BUCKETS + b]; op >= 0; op = ops_[op].next) {
            const int g = ops_[op].state / RULE_STATES, r = ops_[op].state % RULE_STATES;
            if (g < MAX_STATES && finalFlags_[g * RULE_STATES + r]) {
                ops_[op].nextFinal = static_cast<int16_t>(finalHead_);
                finalHead_ = op;
            }
        }
}

// Tries the narrowest search first: pass 1 takes the whole word as one key with entries up to
// class 1, while passes 2 and 3 allow several pieces and classes up to 2 and 3. A later pass runs
// only if the earlier ones found nothing. The cheapest result and the cheapest in the expected
// category are noted separately, each -1 if there is none.
void TwoLevelMorphology::searchWord(const char *word, int expected, int &best, int &bestCost,
                                    int &bestExpected, int &expectedCost) {
    size_t n = std::strlen(word);
    if (n > MAX_WORD) {
        report("*** word too long; truncated");
        n = MAX_WORD;
    }
    std::memcpy(word_, word, n);
    word_[n] = '\0';
    length_ = static_cast<int>(n);
    best = bestExpected = -1;
    bestCost = expectedCost = -1;
    searchPass(1, true);
    if (finalHead_ < 0)
        searchPass(2, false);
    if (finalHead_ < 0)
        searchPass(3, false);
    for (int op = finalHead_; op >= 0; op = ops_[op].nextFinal) {
        const int cost = ops_[op].cost;
        if (best < 0 || cost < bestCost) {
            best = op;
            bestCost = cost;
        }
        if (expected >= 0 && accepting_[ops_[op].state / RULE_STATES] == expected &&
            (bestExpected < 0 || cost < expectedCost)) {
            bestExpected = op;
            expectedCost = cost;
        }
    }
    if (finalHead_ < 0)
        report("*** word '%s' cannot be analyzed", word_);
}

// Adds the whole text or nothing: with 3 bytes left, "abcd" puts position back and the terminator
// cuts off what was copied. The buffer needs MAX_PRONUNCIATION + 1 bytes.
void TwoLevelMorphology::appendLimited(char *buffer, int &position, const char *text) const {
    const int begin = position;
    while (*text && position < MAX_PRONUNCIATION)
        buffer[position++] = *text++;
    if (*text)
        position = begin;
    buffer[position] = '\0';
}

// Back links yield the pieces last to first, so they are gathered in chain_ and written in
// reverse. Pieces with an empty output do not count in the result.
int TwoLevelMorphology::collectPieces(int op, char *analysis) {
    int count = 0;
    // The back chain is bounded by the ops made: improved ops never form a loop to follow.
    for (int at = op; at > 0 && count < opCount_; at = ops_[at].back)
        chain_[count++] = ops_[at].entry;
    int position = 0, pieces = 0;
    analysis[0] = '\0';
    for (int i = count - 1; i >= 0; i--) {
        if (chain_[i] < 0)
            continue;
        const char *text = poolText(entries_[chain_[i]].output);
        if (!*text)
            continue;
        appendLimited(analysis, position, text);
        pieces++;
    }
    return pieces;
}

// Tracks the automaton states reachable at each unit boundary. An element remembers its entry and
// its predecessor's index, so the outputs can be traced back from the first element in a final
// state. The result is written only on success, and empty text gives false.
bool TwoLevelMorphology::applyPhoneticSet(int set, const char *text, char *result) {
    const RuleAutomaton &automaton = phonetic_[set];
    const int length = static_cast<int>(std::strlen(text));
    std::fill_n(elementCounts_.begin(), length + 1, 0);
    elements_[0] = {0, -1, -1};
    elementCounts_[0] = 1;
    if (length == 0)
        elementCounts_[0] = 0;
    for (int b = 0; b < length;) {
        // A unit is one byte, or three when the third is a double quote: a:"n is cut into a:" and
        // n. unitStarts_ keeps where each began for the way back.
        const int e = b + 2 < length && text[b + 2] == '"' ? b + 3 : b + 1;
        unitStarts_[e] = static_cast<int16_t>(b);
        int node = 0, position = 0, list = -1;
        for (int i = b; i < e; i++)
            list = treeStep(static_cast<uint8_t>(text[i]), node, position);
        for (int entry = list; entry >= 0; entry = entries_[entry].next) {
            const MorphEntry &m = entries_[entry];
            if (m.entryClass != CLASS_PHONETIC || m.category < 0 || m.category >= RULE_CATEGORIES)
                continue;
            for (int k = 0; k < elementCounts_[b]; k++) {
                const PtwolElement &from = elements_[b * MAX_ELEMENTS + k];
                const int next = automaton.cells[from.state][m.category];
                if (next < 0)
                    continue;
                PtwolElement *at = &elements_[e * MAX_ELEMENTS];
                int16_t &count = elementCounts_[e];
                // One element per state is enough, as what can follow depends on the state alone;
                // the first to reach it stays.
                if (std::any_of(at, at + count,
                                [&](const PtwolElement &x) { return x.state == next; }))
                    continue;
                if (count >= MAX_ELEMENTS) {
                    report("*** too many state elements in ptwol application");
                    continue;
                }
                at[count++] = {static_cast<int16_t>(next), static_cast<int16_t>(k), entry};
            }
        }
        b = e;
    }
    for (int k = 0; k < elementCounts_[length]; k++) {
        if (!automaton.final[elements_[length * MAX_ELEMENTS + k].state])
            continue;
        int count = 0;
        for (int e = length, i = k; e > 0;) {
            const PtwolElement &el = elements_[e * MAX_ELEMENTS + i];
            chain_[count++] = el.entry;
            i = el.previous;
            e = unitStarts_[e];
        }
        int position = 0;
        result[0] = '\0';
        for (int i = count - 1; i >= 0; i--)
            appendLimited(result, position, poolText(entries_[chain_[i]].output));
        return true;
    }
    return false;
}

// The two buffers swap roles after each set, and the first third of work_ stays with the analysis.
// When a set finds no solution, the later ones are skipped and the text reached so far is used.
void TwoLevelMorphology::applyPhoneticSets(const char *analysis, char *out, int &position) {
    char *current = &work_[MAX_PRONUNCIATION + 1];
    char *next = &work_[2 * (MAX_PRONUNCIATION + 1)];
    std::strcpy(current, analysis);
    for (int set = 0; set < phoneticCount_; set++) {
        if (!applyPhoneticSet(set, current, next)) {
            report("*** no solution found for ptwol set %d on string '%s'", set, current);
            break;
        }
        std::swap(current, next);
    }
    appendLimited(out, position, current);
}

// Writes the pronunciation, then a blank and the category unless that is 0; out stays empty if
// there is no analysis. It must hold MAX_PRONUNCIATION + MAX_NAME + 2 bytes, for both texts, the
// blank and the terminator. A null or empty expected means no preference.
void TwoLevelMorphology::analyseWord(const char *word, const char *expected, char *out) {
    out[0] = '\0';
    const int expectedCategory = expected && *expected ? findSymbol(expected) : -1;
    int best, bestCost, bestExpected, expectedCost;
    searchWord(word, expectedCategory, best, bestCost, bestExpected, expectedCost);
    if (best < 0)
        return;
    int op = best;
    int category = accepting_[ops_[best].state / RULE_STATES];
    // A dearer analysis in the expected category wins within the margin: with costs 5 and 7 it is
    // taken if EXPECTED_MARGIN is at least 2.
    if (expectedCategory >= 0 && bestExpected >= 0 && expectedCost - bestCost <= EXPECTED_MARGIN) {
        op = bestExpected;
        category = expectedCategory;
    }
    // Even when another analysis was chosen, the expected category is reported, unless the chosen
    // category's name begins with %.
    if (expectedCategory >= 0 && symbolName(category)[0] != '%')
        category = expectedCategory;
    char *analysis = work_.data();
    const int pieces = collectPieces(op, analysis);
    int position = 0;
    // The phonetic sets are skipped for a single piece, whose stored pronunciation goes out
    // unchanged.
    if (pieces == 1)
        appendLimited(out, position, analysis);
    else
        applyPhoneticSets(analysis, out, position);
    if (category > 0) {
        out[position] = ' ';
        std::strcpy(out + position + 1, symbolName(category));
    }
}

} // namespace tessivane
