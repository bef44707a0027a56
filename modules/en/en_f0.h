#pragma once
// English F0: each syllable with a voiced phone gets five targets from the F0 tree, read off a
// binary description of its accent and boundary context; the targets become straight-line
// segments on the sentence's time axis, from which every phone takes its F0 at its start and at
// up to three change points inside it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessivane {

class Reporter;
struct Cell;
struct DList;

constexpr int F0_FEATURES = 99;
constexpr int F0_NODE_FIELDS = 9; // feature, threshold, child not above, child above, 5 targets
constexpr int F0_TARGETS = 5;
constexpr int F0_CHANGE_POINTS = 3;

extern const int EN_F0_TREE_NODES;
// Generated from data/en/en_f0_tree.txt; the root is the last node, a leaf has feature -1.
extern const int32_t enF0TreeNodes[][F0_NODE_FIELDS];

struct SyllableTiming {
    double start = 0;
    double end = 0;
    double nucleusStart = 0;
    double nucleusEnd = 0;
    double voicedEnd = 0;
    double pauseBefore = 0;
    int32_t accent = 0;
    int32_t boundary = 0;
    int16_t lengthened = 0;
};

struct TargetSegment {
    double startF0 = 0;
    double endF0 = 0;
    double startTime = 0;
    double endTime = 0;
};

using F0FeatureVector = std::array<int32_t, F0_FEATURES>;
using F0Targets = std::array<int32_t, F0_TARGETS>;

// Sets "f0" and the change points ("f1".."f3", "pdur1".."pdur3") on every phone and pause of the
// sentence that has no "f0" yet.
void computeF0(const Reporter *reporter, DList *syllables, DList *phonemes, bool female);
// The records of the syllables with a voiced phone; the number of them with a boundary. A last
// record without boundary gets H-L%.
int collectSyllableTimes(const Reporter *reporter, DList *syllables, DList *phonemes,
                         std::vector<SyllableTiming> &records);
F0FeatureVector encodeF0Features(const Reporter *reporter,
                                 const std::vector<SyllableTiming> &records, size_t current);
F0Targets evaluateF0Tree(const F0FeatureVector &features);
// The target segments in time order; a voice that is not female has its targets halved plus 5.
std::vector<TargetSegment>
computeF0Targets(const Reporter *reporter, const std::vector<SyllableTiming> &records, bool female);
// A target for a voice that is not female: floor(t / 2) + 5.
int32_t lowerVoiceTarget(int32_t target);
// The F0 points of a phone starting at the time; the cursor only moves forwards. The number of
// change points.
int phoneF0Points(const Reporter *reporter, Cell *phone, double start,
                  const std::vector<TargetSegment> &segments, size_t &cursor);
// The segment's value at a time within it; 0 outside.
double interpolateSegment(const Reporter *reporter, const TargetSegment &segment, double time);

} // namespace tessivane
