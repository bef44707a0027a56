#pragma once
// The units and currencies the French number reader says after a number, generated from
// data/fr/fr_units.tsv by tools/gen/fr_units.py. Texts are cp1252.
#include <cstddef>
#include <cstdint>

namespace tessivane {

enum FrUnitStyle : uint8_t {
    FR_UNIT_PLAIN,    // the number, then the unit
    FR_UNIT_CURRENCY, // up to two decimals read as cents after the currency
    FR_UNIT_METRE,    // two decimals read as centimetres after the unit: "1,80 m"
};

struct FrMeasureUnit {
    const char *symbol;
    const char *singular; // words joined by blanks
    const char *plural;
    bool feminine;
    FrUnitStyle style;
};

extern const FrMeasureUnit frMeasureUnits[];
extern const size_t frMeasureUnitCount;

} // namespace tessivane
