#pragma once
// The Dutch lexique's rule tables: the cut rules that take compound number words and apostrophe
// suffixes apart, the (empty) diacritic table and the tag patterns of the inflecting classes.
#include <cstddef>

#include "modules/polyglot/lexique_rules.h"

namespace tessivane {

inline constexpr size_t NL_CUT_RULES = 162;

// Ended by a record with a null program and line -1.
extern const CutRule nl_cutRules[NL_CUT_RULES + 1];
extern const DiacrRule nl_diacrRules[1];
extern const char nl_morphTagPatterns[];

} // namespace tessivane
