#pragma once
// English phone durations: every phone of a syllable is put into a phone group, described by six
// derived parameters and timed by its group's products-of-sums regression, moved within a band
// of the group's spread by the syllable's strength and lengthening.
#include <array>
#include <cstdint>
#include <vector>

#include "modules/en/en_duration_model.h"

namespace tessivane {

class Reporter;
struct ANode;
struct Cell;
struct DList;

constexpr double DEFAULT_PHONE_DURATION = 100; // ms, without a model for the phone
constexpr double SHORTEST_PHONE_DURATION = 30; // ms
constexpr double DURATION_BAND = 2.5;          // spreads either side of the prediction

struct SyllablePhone {
    int32_t position = 0; // 1 onset, 2 nucleus, 3 coda
    int32_t phone = 0;    // MRPA index
    Cell *cell = nullptr;
};

struct SyllableRecord {
    int32_t codas = 0;
    int32_t onsets = 0;
    int32_t hasNucleus = 0;
    int32_t pauseFollows = 0;
    int32_t wordFinal = 0; // the syllable has a "lengthen" cell
    int32_t lexStress = 0;
    double strength = 0;
    double lengthen = 0;
    std::vector<SyllablePhone> phones;
};

// Sets "duration" on every phone of every syllable of the sentence.
void computeDurations(const Reporter *reporter, DList *syllables, DList *phonemes,
                      const DurationModel *model);
// The record of a syllable node.
void readSyllable(const Reporter *reporter, const ANode *syllable, const DList *phonemes,
                  SyllableRecord &record);
// The durations of the current syllable's phones; previous and next may be null.
void syllablePhoneDurations(const Reporter *reporter, const SyllableRecord *previous,
                            const SyllableRecord &current, const SyllableRecord *next,
                            const DurationModel *model);

using DerivedParameters = std::array<int32_t, DURATION_PARAMETERS>;
DerivedParameters derivedParameters(const Reporter *reporter, const SyllableRecord &record,
                                    size_t phone);
int leftContext(const SyllableRecord &record, size_t phone);
int rightContext(const SyllableRecord &record, size_t phone);

int phoneGroup(const Reporter *reporter, const SyllableRecord *previous,
               const SyllableRecord &current, const SyllableRecord *next, size_t phone);
bool isIntervocalic(const SyllableRecord *previous, const SyllableRecord &current,
                    const SyllableRecord *next, size_t phone);
bool nextIsRhotic(const SyllableRecord &record, size_t phone);

// The coded parameter vector of a group: the intercept's 1, then per parameter its value count
// less one entries.
std::vector<double> deviationCoding(const PhoneGroupModel &group, const DerivedParameters &values);
// 1 with the regression's sum and the group's spread; 0 without a model or such a group.
int evaluateGroupModel(const Reporter *reporter, const ProductModel *model, int group,
                       const DerivedParameters &values, double &sum, double &spread);
double durationWeight(const DurationWeights &weights, int position, int location, int kind);
// The prediction o (ms) moved by the adjustment within the band of the spread s.
double boundedDuration(double o, double spread, double adjustment);

} // namespace tessivane
