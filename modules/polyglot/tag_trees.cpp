#include "modules/polyglot/tagset.h"

namespace tessivane {

// The languages add their trees here.
const TagTreeRef tagTrees[] = {
    {33, frenchTagTree},
    {0, nullptr},
};

} // namespace tessivane
