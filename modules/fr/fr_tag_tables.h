#pragma once
// The French tagging scanner's rule groups and result rows.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/scanner.h"

namespace tessivane {

constexpr int FR_TAG_GROUPS = 23;
constexpr int FR_TAG_RESULTS = 103;

// The test that admits a word to a group, before the group's exclusions.
enum FrTagAdmission : uint8_t {
    FR_TAG_ADMIT_ALL,
    FR_TAG_ADMIT_CAPITALISED,    // an upper-case letter, then lower-case letters, ' and -
    FR_TAG_ADMIT_MARK,           // a letter followed by "&" or "."
    FR_TAG_ADMIT_SHORT_CAPITALS, // 2 to 5 upper-case letters
};

// One tag or several separated by "/".
using FrTagResult = TagRuleList;

struct FrTagGroup {
    FrTagAdmission admission;
    uint8_t exclusions; // the exclusion patterns of the full rule set
    uint16_t rules;     // the rules of the full rule set
    uint8_t result;     // the result index every rule of the group returns (0: several)
    int8_t skipTo;      // after a hit the run goes on with group skipTo + 1
};

// Row i is result index i + 1.
extern const FrTagResult frTagRuleResults[FR_TAG_RESULTS];
extern const FrTagGroup frTagGroups[FR_TAG_GROUPS];

} // namespace tessivane
