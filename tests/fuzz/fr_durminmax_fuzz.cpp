// The French duration percentage tables (data.voy, data.con): the first input byte picks the
// kind, the rest is the file; every pair of the table read is looked up.
#include <cstdint>

#include "fuzz_support.h"
#include "modules/fr/fr_prosody_settings.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || !fuzz::writeInput(data + 1, size - 1))
        return 0;
    const std::string path = fuzz::inputPath();
    uint64_t sum = 0;
    try {
        DurMinMax table(&fuzz::reporter());
        table.load(path.c_str(), data[0] % 3);
        int rows = static_cast<int>(table.getRowCount());
        for (int row = -1; row <= rows && row < 64; ++row) {
            for (int column = -1; column <= table.getColumns(); ++column) {
                try {
                    sum += static_cast<uint64_t>(table.getMin(row, column)) +
                           static_cast<uint64_t>(table.getMax(row, column));
                } catch (int) {
                    // a row or a column outside the table
                    if (row >= 0 && row < rows && column >= 0 && column < table.getColumns())
                        __builtin_trap();
                }
            }
        }
    } catch (int) {
    }
    fuzz::sink = sum;
    return 0;
}
