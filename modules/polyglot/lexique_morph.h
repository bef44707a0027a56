#pragma once
// Morphological rules: a language's morphology scanner proposes rewrites of a word, each naming
// a record of the language's table; the lexique turns a rewrite it knows into the word's tags,
// lemmas and transcriptions, or the word into its lemma.
#include <cstddef>
#include <cstdint>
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
};

// Appends the result of the table's record at action; throws 4 when memory runs out, 5 for an
// action outside the table's records as count tells (count 0: not checked).
void pushLexResult(LexResultList &list, int action, int32_t position, uint64_t length);

} // namespace tessivane
