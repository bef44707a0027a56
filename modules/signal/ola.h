#pragma once
// Pitch-synchronous overlap-add of unit periods, in integer arithmetic: fade windows in Q15,
// gains in Q12, sums in 32 bits, and a soft limiter on each output period.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kernel/items/items.h"

namespace tessivane {

class Reporter;
struct JoinTerm;

// A pitch mark of the output: its end position in the phoneme's samples and its voicing.
struct OlaMark {
    int32_t pos;
    uint8_t voicing;
};

// Writes a rising half-cosine of a samples at position, then b - a samples of 32767 when b > a;
// returns the position after the window.
int makeWindow(int16_t *buffer, int position, int a, int b);

// Maps the range 23170 to peak onto 23170 to 32767 for both signs.
void limitPeak(int32_t *values, int n, int32_t peak);

// Fade windows: built once for the lengths from minimum to maximum, nominal lengths growing by
// 1.23; longer windows made on demand and dropped by freeExtra.
class WindowTable {
public:
    struct Entry {
        int16_t nominal; // f: rising samples
        int16_t longest; // l: the longest length served
        int32_t offset;  // of its samples in the table
    };

    // Throws 5 (reported through owner) when maximum is below minimum.
    void build(const Reporter *owner, int minimum, int maximum);
    // The window for a period of n samples; usable is the number of its samples to use.
    const int16_t *get(int n, int &usable);
    // The same, and the same samples read backwards for fading out: falling[j] is the window's
    // sample usable - 1 - j.
    const int16_t *get(int n, int &usable, const int16_t *&falling);
    void freeExtra() { extras.clear(); }

    int getMinimum() const { return minimum; }
    int getMaximum() const { return maximum; }
    const std::vector<Entry> &getEntries() const { return entries; }
    size_t getExtraCount() const { return extras.size(); }

private:
    struct Extra {
        int32_t length;
        std::vector<int16_t> samples, falling;
    };
    int minimum = 0, maximum = -1;
    std::vector<Entry> entries;
    std::vector<uint16_t> entryOf; // by length minus minimum: the entry serving it
    std::vector<int16_t> samples;
    std::vector<int16_t> falling; // each entry's samples backwards, at the same offset
    std::vector<std::unique_ptr<Extra>> extras;
};

// The samples and frame records of one unit being played.
struct OlaUnit {
    const int16_t *samples = nullptr;
    int64_t sampleCount = 0;
    int nbTA = 0;
    const UacMark *frames = nullptr;
};

class OlaEngine {
public:
    explicit OlaEngine(const Reporter *owner) : owner(owner) {}

    // Plays frame b of the unit as one output period continuing the frame after last.
    void playPeriod(const OlaUnit &unit, int last, int b, int pitch, int gainBefore, int gain,
                    std::vector<OlaMark> &marks);
    // Two-period cross-fade from the previous unit up (its frame k) to the current unit uc
    // (ending on its frame g), aligned by correlation when correlate is set.
    void overlapAdd(const OlaUnit &up, const OlaUnit &uc, bool correlate, int last, int k,
                    int pitchK, int gainBeforeK, int gainK, int g, int pitchG, int gainG,
                    std::vector<OlaMark> &first, std::vector<OlaMark> &second);
    // The correlation shift of a join (0 when the best lies at 0 or at the edge of the search).
    int correlationShift(const OlaUnit &up, const OlaUnit &uc, int k) const;

    WindowTable windows;
    int32_t phonemeCount = 0; // samples rendered for the pending phoneme
    // Receives every finished period as 16-bit samples.
    std::function<void(const int16_t *, int)> sink;
    void releaseBuffer() {
        accumulator.clear();
        accumulator.shrink_to_fit();
    }

private:
    const UacMark &frame(const OlaUnit &unit, int index) const;
    // Sizes both period buffers for n samples; returns the 32-bit one.
    int32_t *prepare(int n);
    // Writes the period's 16-bit samples, limits it when its peak passes 16 bits and counts
    // its samples.
    void finishPeriod(int n);
    // Computes a join's period of n samples from its three terms, then as finishPeriod.
    void finishJoinPeriod(const JoinTerm *terms, int n);
    void flushSamples(int n);

    const Reporter *owner;
    std::vector<int32_t> accumulator;
    std::vector<int16_t> output; // the period as 16-bit samples, written with the 32-bit sums
    bool limited = false;        // the limiter changed the last period after its pass
    // The stretches of a join's correlation search (scratch, reused).
    mutable std::vector<int16_t> correlationCurrent, correlationPrevious;
};

} // namespace tessivane
