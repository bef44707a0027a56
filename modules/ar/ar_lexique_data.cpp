// The Arabic diacritic table: its end record alone.
#include "modules/ar/ar_lexique_data.h"

namespace tessivane {

const DiacrRule arDiacrRules[1] = {{0, 0, nullptr, nullptr, -1}};

} // namespace tessivane
