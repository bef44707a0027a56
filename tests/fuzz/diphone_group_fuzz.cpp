// The grouped LPC diphone database reader on arbitrary bytes. Whatever it accepts keeps its
// promises: per diphone, rising marks with the middle one among them, one coefficient row of the
// database's order a mark, and a rebuilt waveform as long as its residual.
#include <cstdint>
#include <string>

#include "tools/voicebuild/diphone_group.h"

using namespace tessivane::voicebuild;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    DiphoneGroup group;
    std::string error;
    if (!parseDiphoneGroup(bytes, group, error))
        return 0;
    for (const GroupDiphone &d : group.diphones) {
        if (d.marks.empty() || d.coefficients.size() != d.marks.size() ||
            d.samples.size() != d.residual.size() || d.middle < 0 ||
            static_cast<size_t>(d.middle) >= d.marks.size())
            __builtin_trap();
        for (size_t k = 0; k < d.marks.size(); ++k) {
            if ((k > 0 && d.marks[k] <= d.marks[k - 1]) ||
                d.coefficients[k].size() != static_cast<size_t>(group.order))
                __builtin_trap();
        }
    }
    return 0;
}
