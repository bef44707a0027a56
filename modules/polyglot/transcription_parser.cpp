/*
 * Turns phoneme transcriptions into a directed graph whose paths from node 0 to node 1 are the
 * phoneme sequences, then lists those paths or writes the graph back as text. parse checks the
 * limits, lets build append nodes while reusing existing beginnings, and then orders the graph and
 * merges equal neighbours from both ends. enumerate and toText read the result through the
 * successor lists and find nothing before a parse. linearSequence is a shortcut for texts without
 * groups and touches no graph. Nodes are named by index, so the node, successor and predecessor
 * vectors must grow and shrink together.
 */
#include "modules/polyglot/transcription_parser.h"
#include "kernel/core/errors.h"

#include <algorithm>
#include <new>

namespace tessivane {

namespace {

// Runs f and turns a std::bad_alloc raised below it, visitor calls included, into ERR_MEMORY;
// other exceptions pass through.
template <class F> auto guardMemory(F f) {
    try {
        return f();
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
}

constexpr int32_t START = 0;
constexpr int32_t END = 1;

} // namespace

bool NodeIds::contains(int32_t x) const {
    return std::binary_search(begin(), end(), x);
}

// Keeps the ids increasing and free of duplicates, which contains needs for its binary search and
// operator== for comparing element by element.
void NodeIds::insertSorted(int32_t x) {
    const int32_t *at = std::lower_bound(begin(), end(), x);
    if (at != end() && *at == x)
        return;
    // Kept as an index, because the ids may be about to move from local to spill.
    size_t k = static_cast<size_t>(at - begin());
    if (count < LOCAL) {
        for (size_t i = count; i > k; --i)
            local[i] = local[i - 1];
        local[k] = x;
    } else {
        // With 2, 5, 9 in local, inserting 7 first copies the three to spill and then makes 2, 5,
        // 7, 9 there.
        if (count == LOCAL)
            spill.assign(local, local + LOCAL);
        spill.insert(spill.begin() + static_cast<std::ptrdiff_t>(k), x);
    }
    // Raised last, since begin() chooses between local and spill by count; if the copy to spill
    // fails, the ids in local are still the valid ones.
    ++count;
}

void NodeIds::eraseSorted(int32_t x) {
    const int32_t *at = std::lower_bound(begin(), end(), x);
    if (at == end() || *at != x)
        return;
    size_t k = static_cast<size_t>(at - begin());
    if (count > LOCAL) {
        spill.erase(spill.begin() + static_cast<std::ptrdiff_t>(k));
        // Going from four ids to three, the rest must return to local, because begin() reads local
        // once count is three.
        if (count - 1 == LOCAL) {
            std::copy(spill.begin(), spill.end(), local);
            spill.clear();
        }
    } else {
        for (size_t i = k; i + 1 < count; ++i)
            local[i] = local[i + 1];
    }
    --count;
}

bool NodeIds::operator==(const NodeIds &other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}

// post and walk are not emptied here, as order clears them before use.
void TranscriptionGraph::clear() {
    nodes.clear();
    successors.clear();
    predecessors.clear();
    orderArray.clear();
    capacity = 0;
    textLength = 0;
}

// The three vectors grow in step, so the returned index fits each of them. Growth may move the
// nodes, so a reference into them must not be held across this call.
int32_t TranscriptionGraph::addNode(int32_t symbol, uint8_t mark) {
    Node n;
    n.symbol = symbol;
    n.mark = mark;
    nodes.push_back(n);
    successors.emplace_back();
    predecessors.emplace_back();
    return static_cast<int32_t>(nodes.size() - 1);
}

bool TranscriptionGraph::hasEdge(int32_t from, int32_t to) const {
    return successors[from].contains(to);
}

// Records the edge on both sides. A repeated edge is ignored, so inDegree and outDegree stay equal
// to the sizes of the two lists, and the merges can compare degrees before they compare lists.
void TranscriptionGraph::addEdge(int32_t from, int32_t to) {
    if (hasEdge(from, to))
        return;
    successors[from].insertSorted(to);
    predecessors[to].insertSorted(from);
    ++nodes[from].outDegree;
    ++nodes[to].inDegree;
}

void TranscriptionGraph::removeEdge(int32_t from, int32_t to) {
    if (!hasEdge(from, to))
        return;
    successors[from].eraseSorted(to);
    predecessors[to].eraseSorted(from);
    --nodes[from].outDegree;
    --nodes[to].inDegree;
}

void TranscriptionParser::newGraph() {
    // The graph's storage is kept for the next transcription.
    if (graph) {
        graph->clear();
        return;
    }
    graph.reset(new (std::nothrow) TranscriptionGraph);
    if (!graph)
        throwError(ERR_MEMORY);
}

bool TranscriptionParser::linearSequence(const PhonemeAlphabet *alphabet, const char *text,
                                         size_t length, std::vector<int32_t> &ids) {
    // This limit also protects the array out below: a step stores at most one id and moves on by
    // at least one byte, so 1024 slots are enough.
    if (length > MAX_TEXT_LENGTH)
        return false;
    // '<' and '>' differ only in the bit of 2.
    auto opensGroup = [](char c) { return (c | 2) == '>' || c == '+'; };
    const char separator = alphabet ? alphabet->getSeparator() : 0;
    if (alphabet && !separator) {
        // The steps of build over a text without groups: each symbol or mark a node of one
        // path. The steps cover every byte once (the quote closing a two-byte symbol opens no
        // group), so a group is found on the way; the ids wait on the stack until none is.
        int32_t out[MAX_TEXT_LENGTH];
        size_t n = 0;
        for (size_t i = 0; i < length;) {
            if (opensGroup(text[i]))
                return false;
            int32_t symbol = alphabet->findUnseparated(text + i, length - i);
            // A byte that starts no symbol is tried as a mark; without a mark code it yields no
            // id.
            int32_t code = symbol >= 0 ? symbol : markCodeOf(static_cast<uint8_t>(text[i]));
            if (code != MARK_NONE)
                out[n++] = code;
            // The alphabet's step without a separator: two bytes and a quote, else one.
            if (length - i >= 3 && text[i + 1] != 0 && text[i + 2] == '"') {
                // The second byte is about to be jumped over, so it has to be tested here.
                if (opensGroup(text[i + 1]))
                    return false;
                i += 3;
            } else {
                i += 1;
            }
        }
        guardMemory([&] {
            ids.assign(out, out + n);
            return 0;
        });
        return true;
    }
    // The whole text is scanned before ids is cleared, so a refusal leaves the caller's ids
    // untouched.
    for (size_t i = 0; i < length; ++i)
        if (opensGroup(text[i]))
            return false;
    guardMemory([&] {
        size_t i = 0;
        ids.clear();
        ids.reserve(length); // no more ids than bytes
        while (i < length) {
            if (separator && text[i] == separator) {
                ++i;
                continue;
            }
            int32_t symbol = alphabet ? alphabet->find(text + i, length - i) : -1;
            int32_t code = symbol >= 0 ? symbol : markCodeOf(static_cast<uint8_t>(text[i]));
            if (code != MARK_NONE)
                ids.push_back(code);
            i += alphabet ? alphabet->advance(text + i, length - i) : 1;
        }
        return 0;
    });
    return true;
}

bool TranscriptionParser::parse(const char *text, size_t length) {
    // textLength stays within MAX_TEXT_LENGTH, so the subtraction cannot wrap. After 1000 bytes, a
    // further text may hold 24.
    if (length > MAX_TEXT_LENGTH - (graph ? graph->textLength : 0))
        return false;
    // Counted over bytes, so that a "<" inside a symbol only makes the count higher.
    int depth = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '<' && ++depth > MAX_GROUP_DEPTH)
            return false;
        if (text[i] == '>' && depth > 0)
            --depth;
    }
    if (!graph)
        newGraph();
    guardMemory([&] {
        TranscriptionGraph &g = *graph;
        if (g.nodes.empty()) {
            // Start, end and one node per byte, which is the most build creates for this text.
            // Texts added later may outgrow the reservation.
            g.capacity = length + 2;
            g.nodes.reserve(g.capacity);
            g.successors.reserve(g.capacity);
            g.predecessors.reserve(g.capacity);
            g.addNode(-1, 0);
            g.addNode(-1, 0);
        }
        g.textLength += length;
        build(START, END, text, length);
        order();
        bool forward = mergeForward();
        bool backward = mergeBackward();
        // Without a merge, the order computed above still holds.
        if (!forward && !backward)
            return 0;
        // Dropped nodes are removed from the tail alone; taking one out of the middle would
        // renumber the nodes behind it and break the edge lists.
        while (g.nodes.size() > 2 && g.nodes.back().inDegree == 0 &&
               g.nodes.back().outDegree == 0) {
            g.nodes.pop_back();
            g.successors.pop_back();
            g.predecessors.pop_back();
        }
        // orderArray still names nodes that were merged away or removed, so it is built again.
        order();
        return 0;
    });
    return true;
}

// Looks behind a for a node that already stands for this symbol and mark, so that texts with a
// common beginning share nodes. A '+' meeting point stands for no phoneme, so the search continues
// behind it. END and b are passed over because they close the part being built.
int32_t TranscriptionParser::findShared(int32_t a, int32_t b, int32_t symbol, uint8_t mark) const {
    const TranscriptionGraph &g = *graph;
    for (int32_t s : g.successors[a]) {
        if (s == END || s == b)
            continue;
        const auto &n = g.nodes[s];
        if (n.symbol == symbol && n.mark == mark)
            return s;
        if (n.mark == '+') {
            int32_t found = findShared(s, b, symbol, mark);
            if (found >= 0)
                return found;
        }
    }
    return -1;
}

// Adds the paths of text between a and b, moving a forward node by node, and returns the bytes
// used. A '+' or '>' ends the call unconsumed, for the group loop of the caller. On a new graph
// without an alphabet, "a<b+c>d" makes a node 2, the meeting point 3, b 4, c 5 and d 6, with edges
// 0-2, 2-4, 4-3, 2-5, 5-3, 3-6 and 6-1.
size_t TranscriptionParser::build(int32_t a, int32_t b, const char *text, size_t length) {
    TranscriptionGraph &g = *graph;
    const char separator = alphabet ? alphabet->getSeparator() : 0;
    size_t i = 0;
    while (i < length) {
        if (separator && text[i] == separator) {
            ++i;
            continue;
        }
        int32_t symbol = -1;
        uint8_t mark = 0;
        size_t step;
        // An empty step becomes a node with neither symbol nor mark. The test must precede the '<'
        // case, which would open a group here.
        if (length - i >= 2 && text[i] == '<' && text[i + 1] == '>') {
            step = 2;
        } else {
            // The alphabet is asked first, so '<', '+' and '>' act as group signs only where no
            // symbol is found.
            symbol = alphabet ? alphabet->find(text + i, length - i) : -1;
            if (symbol < 0) {
                char c = text[i];
                if (c == '+' || c == '>') {
                    g.addEdge(a, b);
                    return i;
                }
                if (c == '<') {
                    int32_t meet = g.addNode(-1, '+');
                    do {
                        ++i; // past "<" or "+"
                        while (separator && i < length && text[i] == separator)
                            ++i;
                        if (i < length && (text[i] == '+' || text[i] == '>')) {
                            int32_t empty = g.addNode(-1, 0); // an empty alternative
                            g.addEdge(a, empty);
                            g.addEdge(empty, meet);
                        } else
                            i += build(a, meet, text + i, length - i);
                    } while (i < length && text[i] == '+');
                    // The text behind the group continues from the meeting point, where its
                    // alternatives join.
                    a = meet;
                    if (i >= length)
                        break; // an unterminated group ends with the text
                    ++i;       // past ">"
                    continue;
                }
                mark = static_cast<uint8_t>(c);
            }
            step = alphabet ? alphabet->advance(text + i, length - i) : 1;
        }
        int32_t node = findShared(a, b, symbol, mark);
        // A node entered from several sides is not reused, as a new continuation would leak into
        // the other paths. Once "abc" and "dbc" share their b and c, "abx" gets a new b after a;
        // continuing from the shared b would also yield "dbx". A reused node is already reachable
        // from a and needs no edge.
        if (node < 0 || g.nodes[node].inDegree >= 2) {
            node = g.addNode(symbol, mark);
            g.addEdge(a, node);
        }
        i += step;
        a = node;
    }
    g.addEdge(a, b);
    return length;
}

// Numbers the nodes reachable from START topologically. The walk finishes a node after everything
// reachable from it, so reading post backwards puts each node before its successors.
void TranscriptionParser::order() {
    TranscriptionGraph &g = *graph;
    size_t n = g.nodes.size();
    for (auto &node : g.nodes) {
        node.order = -1;
        node.flags = 0;
    }
    std::vector<int32_t> &post = g.post;
    post.clear();
    post.reserve(n);
    // Iterative depth-first walk: (node, index of the next successor to visit).
    std::vector<std::pair<int32_t, size_t>> &stack = g.walk;
    stack.clear();
    stack.push_back({START, 0});
    g.nodes[START].flags = 1;
    while (!stack.empty()) {
        auto &[v, k] = stack.back();
        if (k < g.successors[v].size()) {
            // k is advanced before push_back, which may move the stack and leave v and k dangling.
            int32_t w = g.successors[v][k++];
            if (!g.nodes[w].flags) {
                g.nodes[w].flags = 1;
                stack.push_back({w, 0});
            }
        } else {
            post.push_back(v);
            stack.pop_back();
        }
    }
    // Positions beyond the reachable nodes stay -1, and the merges skip them.
    g.orderArray.assign(n, -1);
    int32_t position = 0;
    for (auto it = post.rbegin(); it != post.rend(); ++it) {
        g.nodes[*it].order = position;
        g.orderArray[position++] = *it;
    }
    for (auto &node : g.nodes)
        node.flags = 0;
}

// Moves the edges of drop over to keep. The caller must have checked that both nodes carry the
// same symbol and mark and agree on one side's neighbours, or new sequences would appear.
void TranscriptionParser::merge(int32_t keep, int32_t drop) {
    TranscriptionGraph &g = *graph;
    // Copies, because removeEdge changes the lists during the loops.
    const std::vector<int32_t> preds(g.predecessors[drop].begin(), g.predecessors[drop].end());
    const std::vector<int32_t> succs(g.successors[drop].begin(), g.successors[drop].end());
    for (int32_t p : preds) {
        g.removeEdge(p, drop);
        // If keep already has this predecessor, addEdge does nothing and the degree counts it
        // once.
        g.addEdge(p, keep);
    }
    for (int32_t s : succs) {
        g.removeEdge(drop, s);
        g.addEdge(keep, s);
    }
    g.nodes[drop].order = -1;
}

// Joins equal successors of a node, walking from the start, so that a common beginning is stored
// once. A merge can bring equal nodes together behind the kept one, and these are met later in the
// walk.
bool TranscriptionParser::mergeForward() {
    TranscriptionGraph &g = *graph;
    bool changed = false;
    // Merging leaves the order array alone.
    const std::vector<int32_t> &sequence = g.orderArray;
    for (int32_t v : sequence) {
        if (v < 0 || g.nodes[v].order < 0)
            continue;
        bool again = true;
        while (again) {
            again = false;
            const auto &succ = g.successors[v];
            for (size_t i = 0; i < succ.size() && !again; ++i)
                for (size_t j = i + 1; j < succ.size() && !again; ++j) {
                    int32_t x = succ[i], y = succ[j];
                    const auto &nx = g.nodes[x], &ny = g.nodes[y];
                    if (x == END || y == END || nx.symbol != ny.symbol || nx.mark != ny.mark ||
                        nx.inDegree != ny.inDegree)
                        continue;
                    // Two nodes of in-degree 1 both have v as their predecessor. With more, the
                    // lists must match, or a predecessor of x alone would gain the continuations
                    // of y.
                    if (nx.inDegree > 1 && g.predecessors[x] != g.predecessors[y])
                        continue;
                    // The merge has changed the successor list, so the search for pairs starts
                    // over.
                    merge(x, y);
                    changed = again = true;
                }
        }
    }
    return changed;
}

// The mirror image, joining equal predecessors from the end backwards. For "abc" and "dbc", END
// first joins the two c nodes, then the kept c joins the two b nodes; a and d differ and stay
// apart.
bool TranscriptionParser::mergeBackward() {
    TranscriptionGraph &g = *graph;
    bool changed = false;
    // Merging leaves the order array alone.
    const std::vector<int32_t> &sequence = g.orderArray;
    for (auto it = sequence.rbegin(); it != sequence.rend(); ++it) {
        int32_t v = *it;
        // A node other than START without edges was emptied by a merge.
        if (v < 0 || (v != START && g.nodes[v].inDegree == 0 && g.nodes[v].outDegree == 0))
            continue;
        bool again = true;
        while (again) {
            again = false;
            const auto &pred = g.predecessors[v];
            for (size_t i = 0; i < pred.size() && !again; ++i)
                for (size_t j = i + 1; j < pred.size() && !again; ++j) {
                    int32_t x = pred[i], y = pred[j];
                    const auto &nx = g.nodes[x], &ny = g.nodes[y];
                    if (x == START || y == START || nx.symbol != ny.symbol || nx.mark != ny.mark ||
                        nx.outDegree != ny.outDegree)
                        continue;
                    // With several successors the lists must match, or the predecessors of x would
                    // gain the continuations of y.
                    if (nx.outDegree > 1 && g.successors[x] != g.successors[y])
                        continue;
                    merge(x, y);
                    changed = again = true;
                }
        }
    }
    return changed;
}

// Walks the paths depth first with an explicit stack, filling buffer along the way. The visitor
// must not change or release this parser's graph, since the walk keeps references into it.
int TranscriptionParser::enumerate(int maximum, Callback *visitor, int32_t *buffer,
                                   size_t bufferSize, void *userData) {
    if (!graph || graph->nodes.empty())
        return 0;
    return guardMemory([&]() -> int {
        const TranscriptionGraph &g = *graph;
        // The kept path is lent to this call, so that a visitor enumerating again gets its own.
        struct Lend {
            std::vector<Frame> &home, path;
            explicit Lend(std::vector<Frame> &home) : home(home), path(std::move(home)) {
                // A walk that ended early leaves its frames in the kept vector.
                path.clear();
            }
            // Runs on early returns and exceptions too, so the storage comes back.
            ~Lend() { home = std::move(path); }
        } lend(frames);
        std::vector<Frame> &stack = lend.path;
        long paths = 0;
        auto enter = [&](int32_t node, size_t length) -> bool {
            const auto &n = g.nodes[node];
            int32_t code = n.symbol >= 0 ? n.symbol : (n.mark ? markCodeOf(n.mark) : MARK_NONE);
            if (code != MARK_NONE) {
                // Sequences sent before the overflow are not taken back.
                if (length >= bufferSize)
                    return false;
                buffer[length++] = code;
            }
            stack.push_back({node, 0, length});
            return true;
        };
        if (!enter(START, 0))
            return -1;
        while (!stack.empty()) {
            Frame &f = stack.back();
            const auto &succ = g.successors[f.node];
            if (succ.empty()) {
                // Counted before sending, so path 65535 is not sent and ends the walk with -1.
                if (++paths > MAX_SEQUENCES)
                    return -1;
                int result =
                    visitor ? SequenceVisitor::send(*visitor, buffer, f.length, userData) : 0;
                if (result != 0)
                    return result;
                if (maximum > 0 && paths >= maximum)
                    return 0;
                stack.pop_back();
                continue;
            }
            if (f.next >= succ.size()) {
                stack.pop_back();
                continue;
            }
            // next must advance before enter, whose push_back may invalidate f. Going back needs
            // no cleanup of buffer: f.length still marks the prefix of this node, and the next
            // successor overwrites what lies behind it.
            int32_t w = succ[f.next++];
            if (!enter(w, f.length))
                return -1;
        }
        return 0;
    });
}

std::string TranscriptionParser::nodeText(int32_t n) const {
    const auto &node = graph->nodes[n];
    if (node.symbol >= 0) {
        const char *s = alphabet ? alphabet->symbol(node.symbol) : nullptr;
        return s ? s : "";
    }
    if (node.mark == 0 || node.mark == '+' || node.mark == '<' || node.mark == '>')
        return "";
    return std::string(1, static_cast<char>(node.mark));
}

// Text of the paths from s to e: a node that every path passes splits the part; otherwise the
// paths are grouped by their first step as the alternatives of a "<" group.
std::string TranscriptionParser::writeBetween(int32_t s, int32_t e, int64_t &budget) const {
    const TranscriptionGraph &g = *graph;
    size_t n = g.nodes.size();
    // Every walk of the graph costs its nodes; the budget spent, every call gives up.
    auto reach = [&](int32_t from, int32_t avoid, bool forward) {
        budget -= static_cast<int64_t>(n);
        std::vector<char> seen(n, 0);
        std::vector<int32_t> work{from};
        seen[from] = 1;
        while (!work.empty()) {
            int32_t v = work.back();
            work.pop_back();
            const auto &next = forward ? g.successors[v] : g.predecessors[v];
            for (int32_t w : next)
                if (w != avoid && !seen[w]) {
                    seen[w] = 1;
                    work.push_back(w);
                }
        }
        return seen;
    };
    if (budget < 0)
        return "";
    std::vector<char> fromS = reach(s, -1, true);
    std::vector<char> toE = reach(e, -1, false);
    std::vector<int32_t> between;
    // Topological order makes the first splitting node found below the earliest one, so the part
    // before it holds no further node common to its paths.
    for (int32_t pos = 0; pos < static_cast<int32_t>(g.orderArray.size()); ++pos) {
        int32_t v = g.orderArray[pos];
        if (v >= 0 && v != s && v != e && fromS[v] && toE[v])
            between.push_back(v);
    }
    const char separator = alphabet ? alphabet->getSeparator() : 0;
    auto join = [&](std::string a, const std::string &b) {
        if (a.empty())
            return b;
        if (b.empty())
            return a;
        if (separator)
            a += separator;
        return a + b;
    };
    if (between.empty())
        return "";
    for (int32_t v : between) {
        // The text is incomplete from here on; toText sees the negative budget and discards it.
        if (budget < 0)
            return "";
        if (reach(s, v, true)[e])
            continue; // some path avoids v
        return join(join(writeBetween(s, v, budget), nodeText(v)), writeBetween(v, e, budget));
    }
    // With '-' as separator and two single-node alternatives x and y, the result is "<-x-+-y->".
    std::string out = "<";
    bool first = true;
    for (int32_t x : g.successors[s]) {
        if (x != e && !(fromS[x] && toE[x]))
            continue;
        if (!first)
            out += separator ? std::string(1, separator) + "+" : "+";
        first = false;
        if (budget < 0)
            return "";
        // An edge straight to e has no node to write and becomes an empty alternative.
        std::string part = x == e ? "" : join(nodeText(x), writeBetween(x, e, budget));
        if (separator && !part.empty())
            part = separator + part;
        out += part;
    }
    if (separator)
        out += separator;
    return out + ">";
}

std::optional<std::string> TranscriptionParser::toText() const {
    if (!graph || graph->nodes.empty())
        return std::nullopt;
    // The first parse sets capacity to its length plus two, so 2 means that this text was empty.
    if (graph->capacity == 2)
        return std::string("<>");
    int64_t budget = WRITE_BUDGET;
    std::string text = guardMemory([&] {
        // A graph of one path, the common case, is its nodes' texts in turn, as writeBetween
        // would split it at every node.
        const TranscriptionGraph &g = *graph;
        const char separator = alphabet ? alphabet->getSeparator() : 0;
        std::string line;
        int32_t v = START;
        // At a branch the loop stops, line is dropped and writeBetween writes the graph from the
        // start.
        while (v != END && g.successors[v].size() == 1) {
            v = g.successors[v][0];
            if (v == END)
                return line;
            std::string part = nodeText(v);
            if (!part.empty() && !line.empty() && separator)
                line += separator;
            line += part;
        }
        return writeBetween(START, END, budget);
    });
    if (text.empty() || budget < 0)
        return std::nullopt;
    return text;
}

} // namespace tessivane
