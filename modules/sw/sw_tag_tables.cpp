// The Swahili tag guess's tables: the default noun tag and one group.
#include "modules/sw/sw_tag_scanner.h"

namespace tessivane {

const TagRuleList sw_tagStrings[SW_TAG_STRINGS] = {
    {2, "N."}, // 1
};

const int8_t sw_tagGroupSuccessors[SW_TAG_GROUPS] = {0};

} // namespace tessivane
