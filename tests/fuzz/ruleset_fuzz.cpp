// Reads an arbitrary file as a text-processing rule set, as a user set and as a voice-specific
// one, and applies what loaded to a short text. Links modules/services and PCRE2 (libpcre2-32).
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_file.h"
#include "modules/services/textprocessruleset.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!writeFuzzInput(data, size))
        return 0;
    Reporter reporter(nullptr, "fuzz");
    const std::u32string sample = U"M. Dupont a parcouru 12 km à 14h30, «été» 1er ÉTÉ x_y.";
    for (bool strict : {false, true}) {
        TextProcessRuleSet set(&reporter, strict, true);
        try {
            if (set.load(fuzzInputPath().c_str(), "fuzz.xml", strict ? -1 : 1) != 0)
                continue;
            std::vector<uint32_t> text(sample.begin(), sample.end()), out;
            std::vector<uint32_t> ends = {5, static_cast<uint32_t>(text.size())};
            PositionRuns positions;
            positions.reset(text.size() + 1);
            bool changed = false;
            set.apply(text, out, changed, ends, positions, 0, "date", 4, 8 * text.size() + 4096);
            std::vector<int32_t> map(text.size() + 1);
            positions.fill(map);
            fuzzSink = changed ? out.size() : 0;
        } catch (int) {
        }
    }
    return 0;
}
