#pragma once
// The English duration model file: one products-of-sums regression per phone group
// ("products_model_durations") and the weights with which syllable strength and lengthening move
// a phone's duration ("duration_weights"). Read once by the prosody module's init.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessivane {

class ConfigFile;
class Reporter;

constexpr int DURATION_PARAMETERS = 6; // 2 syllable parameters, then 4 phone parameters
constexpr int DURATION_MAX_VALUES = 50;
constexpr int DURATION_WEIGHT_COUNT = 32;
constexpr int DURATION_LOCATIONS = 8;

// Indexed by weightIndex: position 0 final, 1 non-final; location 0 to 7 (Cno, cNo, cnO, No, nO,
// Cn, cN, N); kind 0 strength, 1 lengthening.
using DurationWeights = std::array<double, DURATION_WEIGHT_COUNT>;

constexpr int weightIndex(int position, int location, int kind) {
    return (position * DURATION_LOCATIONS + location) * 2 + kind;
}

struct PhoneGroupModel {
    int32_t groupId = 0;
    double spread = 0; // standard deviation of the duration, ms
    int32_t parameterCount = DURATION_PARAMETERS;
    std::array<int32_t, DURATION_PARAMETERS> valueCounts{};
    std::vector<int32_t> values; // each parameter's value codes in turn
    std::vector<double>
        coefficients; // the intercept, then per parameter one per value but its last
};

struct ProductModel {
    std::vector<PhoneGroupModel> groups;
};

// Either part is null when its section is missing from the file.
struct DurationModel {
    std::unique_ptr<DurationWeights> weights;
    std::unique_ptr<ProductModel> model;
};

// Reads the whole file; a failure is reported and thrown as 3, memory exhaustion as 4.
std::unique_ptr<DurationModel> loadDurationModel(const Reporter *reporter, const char *path);
void freeDurationModel(std::unique_ptr<DurationModel> &model);

// The sections, from just after their ":start" line; null after a reported failure.
std::unique_ptr<ProductModel> readProductModel(const Reporter *reporter, ConfigFile &file);
bool readPhoneGroups(const Reporter *reporter, ConfigFile &file, ProductModel &model, int count);
std::unique_ptr<DurationWeights> readDurationWeights(const Reporter *reporter, ConfigFile &file);

// 0 "final", 1 "non-final"; -1 with a warning otherwise.
int findWeightPosition(const Reporter *reporter, const char *name);
// The location index; -1 with a warning for another name.
int findWeightLocation(const Reporter *reporter, const char *name);
// The code of a value name; -1 with a warning for an unknown one.
int derivedParameterCode(const Reporter *reporter, const char *name);

} // namespace tessivane
