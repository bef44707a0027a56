#pragma once
// The Fula tag tree (language 222), for a TagSet built over it.
#include "modules/polyglot/tagset.h"

namespace tessivane {

extern const TagNode fulaTagTree[];

} // namespace tessivane
