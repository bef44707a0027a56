#pragma once
// The Italian tag tree (language 39), for a TagSet built over it.
#include "modules/polyglot/tagset.h"

namespace tessivane {

extern const TagNode italianTagTree[];

} // namespace tessivane
