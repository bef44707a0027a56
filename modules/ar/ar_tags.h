#pragma once
// The Arabic tag tree (language 96), for a TagSet built over it.
#include "modules/polyglot/tagset.h"

namespace tessivane {

extern const TagNode arabicTagTree[];

} // namespace tessivane
