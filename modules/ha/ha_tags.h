#pragma once
// The Hausa tag tree (language 227), for a TagSet built over it.
#include "modules/polyglot/tagset.h"

namespace tessivane {

extern const TagNode hausaTagTree[];

} // namespace tessivane
