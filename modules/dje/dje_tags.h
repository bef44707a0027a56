#pragma once
// The Zarma tag tree (language 2270), for a TagSet built over it.
#include "modules/polyglot/tagset.h"

namespace tessivane {

extern const TagNode zarmaTagTree[];

} // namespace tessivane
