// The French pitch schemes (donmel): every scheme of a loaded file is looked up, and indexes
// outside the contour fail with a code.
#include <cstdint>

#include "fuzz_support.h"
#include "modules/fr/fr_prosody_settings.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::writeInput(data, size))
        return 0;
    const std::string path = fuzz::inputPath();
    uint64_t sum = 0;
    try {
        Donmel contours(&fuzz::reporter());
        contours.load(path.c_str());
        if (contours.maxMel < 0 || contours.maxMel > FR_MAX_MEL_CODE)
            __builtin_trap();
        for (int mel = -1; mel <= contours.maxMel + 1; ++mel)
            for (int row = -1; row <= 5; ++row)
                for (int column = -1; column <= 5; ++column) {
                    try {
                        int32_t start = contours.getStartPitch(mel, row, column);
                        int32_t end = contours.getEndPitch(mel, row, column);
                        if (start < 0 || end < 0)
                            __builtin_trap(); // a loaded file has every scheme
                        sum += static_cast<uint64_t>(start + end);
                    } catch (int) {
                        if (row >= 0 && row < 5 && column >= 0 && column < 5)
                            __builtin_trap();
                    }
                }
    } catch (int) {
    }
    fuzz::sink = sum;
    return 0;
}
