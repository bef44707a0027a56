#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modules/polyglot/callback.h"
#include "modules/polyglot/phoneme_alphabet.h"

namespace tessivane {

// A node's neighbours, in increasing node number: up to three held in place, more on the
// heap, as nearly every node of a transcription has one successor and one predecessor.
class NodeIds {
public:
    const int32_t *begin() const { return count > LOCAL ? spill.data() : local; }
    const int32_t *end() const { return begin() + count; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    int32_t operator[](size_t i) const { return begin()[i]; }
    bool contains(int32_t x) const;
    void insertSorted(int32_t x);
    void eraseSorted(int32_t x);
    bool operator==(const NodeIds &other) const;

private:
    static constexpr uint32_t LOCAL = 3;
    int32_t local[LOCAL] = {};
    uint32_t count = 0;
    std::vector<int32_t> spill; // all the ids while there are more than LOCAL
};

// The graph of phoneme ids of one transcription alternative. Node 0 starts and node 1 ends
// every path.
struct TranscriptionGraph {
    struct Node {
        int32_t symbol = -1; // phoneme id, -1 for a node that is not a phoneme
        int32_t inDegree = 0;
        int32_t outDegree = 0;
        int32_t order = -1; // topological position, -1 when unreachable or dropped
        int32_t counter = 0;
        uint8_t mark = 0; // 0 phoneme or empty node, '+' group meeting point, else the mark
        uint8_t flags = 0;
    };

    std::vector<Node> nodes;
    size_t capacity = 0;   // nodes reserved at the first parse
    size_t textLength = 0; // bytes of the alternatives parsed into the graph
    // Successors and predecessors of each node, in increasing node number.
    std::vector<NodeIds> successors;
    std::vector<NodeIds> predecessors;
    std::vector<int32_t> orderArray; // node at each topological position
    // Work space of the ordering walk, kept between parses.
    std::vector<int32_t> post;
    std::vector<std::pair<int32_t, size_t>> walk;

    void clear();

    int32_t addNode(int32_t symbol, uint8_t mark);
    bool hasEdge(int32_t from, int32_t to) const;
    void addEdge(int32_t from, int32_t to);
    void removeEdge(int32_t from, int32_t to);
};

// Compiles a transcription alternative into a graph and enumerates its phoneme sequences.
// Exhausted memory throws 4.
class TranscriptionParser {
public:
    static constexpr int MAX_SEQUENCES = 65534;
    // Longest alternative and deepest nesting of "<" groups a parse takes: building recurses
    // once per group and writing the text back once per node, with a cost that grows with the
    // cube of the nodes; real transcriptions stay far below both.
    static constexpr size_t MAX_TEXT_LENGTH = 1024;
    static constexpr int MAX_GROUP_DEPTH = 16;

    // The one sequence of an alternative that holds no group ("<", "+" or ">" byte) into ids,
    // as parsing it and enumerating its first path would give it, without building a graph.
    // False, with ids left alone, for any other text and one longer than MAX_TEXT_LENGTH.
    static bool linearSequence(const PhonemeAlphabet *alphabet, const char *text, size_t length,
                               std::vector<int32_t> &ids);

    explicit TranscriptionParser(const PhonemeAlphabet *alphabet) : alphabet(alphabet) {}
    virtual ~TranscriptionParser() = default;

    void newGraph();
    // Adds one alternative to the graph; false, with the graph left as it was, when the texts
    // parsed into it would exceed MAX_TEXT_LENGTH bytes or this one nests groups deeper than
    // MAX_GROUP_DEPTH.
    bool parse(const char *text, size_t length);
    // The visitor's call receives the sequence (int32_t*), its length (intptr_t) and userData.
    // Result: the first nonzero visitor result, -1 on buffer overflow or more than 65534
    // paths, else 0 (also after maximum paths when maximum > 0).
    int enumerate(int maximum, Callback *visitor, int32_t *buffer, size_t bufferSize,
                  void *userData);
    // The same with a module's typed visitor and the user data of its type.
    template <class M, class U>
    int enumerate(int maximum, MemberSequenceVisitor<M, U> &visitor, int32_t *buffer,
                  size_t bufferSize, U &user) {
        return enumerate(maximum, static_cast<Callback *>(&visitor), buffer, bufferSize, &user);
    }
    // The graph written back as text; none without a graph, or when writing it would take
    // more than WRITE_BUDGET steps (a graph whose paths share no node splits into one
    // alternative per first step, over and over).
    std::optional<std::string> toText() const;
    static constexpr int64_t WRITE_BUDGET = int64_t{1} << 23;
    void release() { graph.reset(); }

    const TranscriptionGraph *getGraph() const { return graph.get(); }

private:
    size_t build(int32_t a, int32_t b, const char *text, size_t length);
    int32_t findShared(int32_t a, int32_t b, int32_t symbol, uint8_t mark) const;
    void order();
    bool mergeForward();
    bool mergeBackward();
    void merge(int32_t keep, int32_t drop);
    std::string writeBetween(int32_t s, int32_t e, int64_t &budget) const;
    std::string nodeText(int32_t n) const;

    struct Frame {
        int32_t node;
        size_t next;   // index of the next successor to try
        size_t length; // sequence length after this node
    };

    const PhonemeAlphabet *alphabet;
    std::unique_ptr<TranscriptionGraph> graph;
    std::vector<Frame> frames; // the enumeration's path, kept between calls
};

} // namespace tessivane
