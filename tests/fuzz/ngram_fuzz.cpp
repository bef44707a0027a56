// Opens an arbitrary file as an n-gram model and asks it for scores, symbols and group data.
#include <bit>
#include <cstdint>

#include "fuzz_file.h"
#include "modules/polyglot/ngram_model.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!writeFuzzInput(data, size))
        return 0;
    NgramModel model(nullptr);
    if (!model.open(fuzzInputPath().c_str()))
        return 0;
    // Scores are negative logarithms: the sum is kept by its bits, never converted.
    float sum = 0;
    char group[NGRAM_GROUP_DATA_SIZE];
    try {
        NgramSymbol a = model.symbolRecord("a", 1), b = model.symbolRecord("b", 1);
        sum += model.score2(a, b) + model.score3(a, b, a) + model.score3(b, {0, 0}, a);
        for (uint16_t id = 0; id < 4; id++)
            sum += model.hasUnigram(id) + model.hasBigram(id, 1) + model.groupData(1, id, 1, group);
    } catch (int) {
    }
    try {
        sum += model.symbolId("ka", 2);
    } catch (int) {
    }
    fuzzSink = std::bit_cast<uint32_t>(sum);
    return 0;
}
