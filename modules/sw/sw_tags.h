#pragma once
// The Swahili tag tree (language 254), for a TagSet built over it.
#include "modules/polyglot/tagset.h"

namespace tessivane {

extern const TagNode swahiliTagTree[];

} // namespace tessivane
