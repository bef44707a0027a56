#include "modules/ff/ff_pronounce.h"

namespace tessivane {

// The number of "$Revision: 26028 $", with its blank and dollar sign.
const char fulaPronounceTestRevision[] = "26028 $";

} // namespace tessivane
