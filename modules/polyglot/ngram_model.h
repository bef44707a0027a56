#pragma once
#include <cstddef>
#include <cstdint>

namespace tessivane {

class Reporter;
struct HashDb;

// A symbol of an n-gram model: its id (0: unknown to the model) and its stored unigram score.
struct NgramSymbol {
    uint16_t id = 0;
    uint16_t unigram = 0;
};

// The data a group file holds for one 3-gram is shorter than this.
constexpr size_t NGRAM_GROUP_DATA_SIZE = 64;
// A stored score s stands for the log score -s / 2^13.
constexpr float NGRAM_SCORE_SCALE = 1.0f / 8192.0f;
constexpr float NGRAM_BACKOFF = 1.5f;

// A statistical model in a hashed record file: symbols with their ids and unigram scores, 2-gram
// and 3-gram scores over ids with back-off, or (in group files) the existence of 1- and 2-grams
// and data stored for 3-grams. Keys of ids are 2, 4 or 6 bytes, values 16-bit little-endian.
// Values of the wrong size are reported and thrown as 5.
class NgramModel {
public:
    explicit NgramModel(const Reporter *module) : module(module) {}
    NgramModel(const NgramModel &) = delete;
    NgramModel &operator=(const NgramModel &) = delete;
    ~NgramModel() { close(); }

    // 1 when the file opened read-only; 0 otherwise (the caller reports).
    int open(const char *path);
    void close();
    bool isOpen() const { return db != nullptr; }

    // {0, 0} for a null, empty or absent symbol.
    NgramSymbol symbolRecord(const char *text, size_t length) const;
    uint16_t symbolId(const char *text, size_t length) const;
    int hasUnigram(uint16_t id) const;
    int hasBigram(uint16_t id1, uint16_t id2) const;
    // 1 and the data copied to output (NGRAM_GROUP_DATA_SIZE bytes of room) with a terminating
    // NUL; 0 when an id is 0 or the 3-gram is absent.
    int groupData(uint16_t id1, uint16_t id2, uint16_t id3, char *output) const;

    // Log score of b after a, backing off to b's unigram.
    float score2(NgramSymbol a, NgramSymbol b) const;
    // Log score of c after a and b, backing off to score2(b, c).
    float score3(NgramSymbol a, NgramSymbol b, NgramSymbol c) const;

private:
    const Reporter *module;
    HashDb *db = nullptr;
};

} // namespace tessivane
