#pragma once
// The Spanish tag tree (language 34), for a TagSet built over it.
#include "modules/polyglot/tagset.h"

namespace tessivane {

extern const TagNode spanishTagTree[];

} // namespace tessivane
