#pragma once
// The Portuguese tag tree (language 3), for a TagSet built over it.
#include "modules/polyglot/tagset.h"

namespace tessivane {

extern const TagNode portugueseTagTree[];

} // namespace tessivane
