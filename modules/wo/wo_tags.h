#pragma once
// The Wolof tag tree (language 221), for a TagSet built over it.
#include "modules/polyglot/tagset.h"

namespace tessivane {

extern const TagNode wolofTagTree[];

} // namespace tessivane
