// The French intrinsic durations (durint) over the French phoneme list of data/fr; every index
// is looked up, and a loaded category always names a column of the duration tables.
#include <cstdint>

#include "fuzz_support.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/fr/fr_prosody_settings.h"

using namespace tessivane;

namespace {

const PhonemeList &frenchPhonemes() {
    static PhonemeList list;
    static bool loaded = false;
    if (!loaded) {
        list.load(&fuzz::reporter(), TESSIVANE_SOURCE_DIR "/data/fr/phonemes.txt");
        loaded = true;
    }
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const PhonemeList &list = frenchPhonemes();
    if (!fuzz::writeInput(data, size))
        return 0;
    const std::string path = fuzz::inputPath();
    uint64_t sum = 0;
    try {
        DurInt intrinsic(&fuzz::reporter());
        intrinsic.load(path.c_str(), list);
        for (int i = -1; i <= intrinsic.highestIndex + 1; ++i) {
            int32_t category = intrinsic.getPhonemeValue(i);
            const Phoneme *p = list.getPhonemeByIndex(i);
            int columns = p && p->phonemeClass == 2 ? 5 : 8;
            if (category < -1 || category >= columns)
                __builtin_trap();
            sum += static_cast<uint64_t>(intrinsic.getPhonemeDuration(i)) + category;
        }
    } catch (int) {
    }
    fuzz::sink = sum;
    return 0;
}
