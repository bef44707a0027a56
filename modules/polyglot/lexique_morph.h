#pragma once
// Morphological rules: a language's morphology scanner proposes rewrites of a word, each naming
// a record of the language's table; the lexique turns a rewrite it knows into the word's tags,
// lemmas and transcriptions, or the word into its lemma.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessivane {

class Reporter;

struct MorphTagCondition {
    const char *first;
    const char *second;
    const MorphTagCondition *next;
    uint8_t useA;
    uint8_t useB;
};

// One direction of a rule pair.
struct MorphRule {
    uint8_t offset;  // rewritten bytes start here, from the matched text's start
    uint8_t removed; // bytes of the word replaced
    uint8_t direction;
    // 1: a candidate the lexicon does not know may be analysed further; 2: the rewrite is tried
    // on the word being analysed only, never on a candidate of another rewrite, and its
    // candidate is only looked up.
    uint8_t recursive;
    const uint8_t *replacement; // a length byte, then the bytes
    const MorphTagCondition *conditions;
    int32_t line;
};

// A rule of a morphology scanner whose rules follow their written text: that text (an ending's
// without its trailing context) and its codes, count of them from first in the code list.
struct MorphPattern {
    const char *text;
    uint32_t first;
    uint32_t count;
};

struct LexResult {
    const MorphRule *record;
    int32_t position; // of the matched text in the word
    uint64_t length;  // of the matched text
};

// The rewrites the scanner found for one word.
struct LexResultList {
    const Reporter *module = nullptr;
    std::vector<LexResult> results;
    const MorphRule *table = nullptr;

    void reset(size_t n);
    void sort();
    // Whether sort's order is a strict weak ordering over these results (all of them rewrite
    // the word's start, or none does): then the sorted order of any subset is its order in the
    // sorted whole.
    bool orderIsConsistent() const;
    // Sorts the indices of some results into the order sort gives them, as long as
    // orderIsConsistent holds.
    void sortIndices(std::vector<uint32_t> &indices) const;
    // For each of the sorted indices, how many of silent come before it and after the one
    // before it; the last count, those after the last index.
    void countGaps(const std::vector<uint32_t> &sorted, std::vector<uint32_t> &gaps) const;
    // Indices of results and counts, reused from word to word.
    std::vector<uint32_t> picked, silent, gaps, possibles;
    // The word whose scan the list holds, while it holds it (holdsScan): the results in the
    // scanner's order, or sorted (sortedScan) with the scanner's order kept beside them.
    std::string scannedWord;
    bool holdsScan = false, sortedScan = false;
    const std::vector<LexResult> &scannerOrder() const { return sortedScan ? unsorted : results; }

private:
    // A result as the order reads it: its cost (bytes replaced and removed) and match length
    // in one key, its record's place in the table, and its own index with its start flag.
    struct Keyed {
        uint64_t key;
        uint32_t record;
        uint32_t indexAndStart;
    };
    std::vector<Keyed> keyed; // reused by sort
    std::vector<LexResult> unsorted;
    // Keys sorted before and their sorted order, by a hash of the keys.
    struct Order {
        std::vector<Keyed> keys, sorted;
    };
    static constexpr size_t ORDER_SLOTS = 64;
    std::vector<Order> orders;
    Order *order = nullptr; // the slot of the keys being sorted
    // Whether keyed was sorted before, then put in that order; either way order names its slot.
    bool reuseOrder();
    // Sorts keyed, keeping the keys and their order in order's slot.
    void sortKeyed();
};

// The words whose morphology gave them nothing and reported nothing, each with the last look-up
// into the lexique's entry it made (or its clearing), which leaves the entry as the analysis
// did: a word met again is answered without its analysis. Valid as long as the lexicon it was
// analysed over.
struct MorphMemo {
    static constexpr size_t WORD_MAX = 64;   // longer words are analysed each time
    static constexpr int DEPTH_MAX = 4;      // and so are deeper analyses
    static constexpr size_t CAPACITY = 4096; // forgotten all at once when full
    enum Touch : uint8_t { UNTOUCHED, CLEARED, LOOKED_UP };
    struct Outcome {
        Touch touch;
        std::string key; // of the last look-up that found its key
    };
    std::unordered_map<std::string, Outcome> barren;
    std::string key; // reused
    // Kept by the analysis: whether it may have reported (a warning, a trace, a merge into its
    // result), whether it runs under the memo, and its last touch of the entry.
    bool reported = false;
    bool active = false;
    Outcome last{UNTOUCHED, {}};
    // The key of a word's analysis: its spelling and what decides its analysis besides it.
    const std::string &keyOf(const std::string &folded, int depth, int tokenKinds, int caseClass,
                             int accentuation);
    void remember();
    void clear() { barren.clear(); }
};

// Appends the result of the table's record at action; throws 4 when memory runs out, 5 for an
// action outside the table's records as count tells (count 0: not checked).
void pushLexResult(LexResultList &list, int action, int32_t position, uint64_t length);

} // namespace tessivane
