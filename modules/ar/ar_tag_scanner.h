#pragma once
// The tables of the Arabic tag guess: the tag texts its rules name and the group order.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/scanner.h"

namespace tessivane {

constexpr int AR_TAG_GROUPS = 18;
constexpr int AR_TAG_STRINGS = 120;

extern const TagRuleList ar_tagStrings[AR_TAG_STRINGS]; // entry i - 1: tag index i
extern const int8_t ar_tagGroupSuccessors[AR_TAG_GROUPS];

} // namespace tessivane
