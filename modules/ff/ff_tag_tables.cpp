// The Fula tag guess's tables: one empty result row (no rule returns an index) and one group.
#include "modules/ff/ff_tag_scanner.h"

namespace tessivane {

const TagRuleList ff_tagStrings[FF_TAG_STRINGS] = {
    {0, ""}, // 1
};

const int8_t ff_tagGroupSuccessors[FF_TAG_GROUPS] = {0};

} // namespace tessivane
