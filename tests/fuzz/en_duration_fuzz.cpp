// The English duration model file through its loader: it loads or is refused with a code, and a
// loaded model always has, per group, the values and coefficients its value counts call for.
#include <cstdint>

#include "fuzz_support.h"
#include "modules/en/en_duration_model.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::writeInput(data, size))
        return 0;
    const std::string path = fuzz::inputPath();
    uint64_t sum = 0;
    try {
        std::unique_ptr<DurationModel> model = loadDurationModel(&fuzz::reporter(), path.c_str());
        if (model->model)
            for (const PhoneGroupModel &group : model->model->groups) {
                size_t values = 0;
                size_t coefficients = 1;
                for (int32_t count : group.valueCounts) {
                    if (count < 0 || count > DURATION_MAX_VALUES)
                        __builtin_trap();
                    values += size_t(count);
                    coefficients += size_t(count) - 1;
                }
                if (group.values.size() != values || group.coefficients.size() != coefficients ||
                    coefficients < 1)
                    __builtin_trap();
                sum += values + coefficients;
            }
        if (model->weights)
            sum += uint64_t((*model->weights)[0] != 0);
    } catch (int) {
    }
    fuzz::sink = sum;
    return 0;
}
