#pragma once
// The Dutch tag tree (language 31), for a TagSet built over it.
#include "modules/polyglot/tagset.h"

namespace tessivane {

extern const TagNode dutchTagTree[];

} // namespace tessivane
