// The French values per melodic break code (donmark): every code of the file and a few beyond
// it are looked up.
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
        Donmark marks(&fuzz::reporter());
        marks.load(path.c_str());
        if (marks.maxMel < 0 || marks.maxMel > FR_MAX_MEL_CODE)
            __builtin_trap();
        for (int mel = -2; mel <= marks.maxMel + 2; ++mel)
            sum += static_cast<uint64_t>(marks.getPauLen(mel)) +
                   static_cast<uint64_t>(marks.getFinalVowelClass(mel));
    } catch (int) {
    }
    fuzz::sink = sum;
    return 0;
}
