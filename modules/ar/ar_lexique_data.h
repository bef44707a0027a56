#pragma once
// The Arabic lexique's rule data: the cut rules, whose pattern programs initArCutRules sets at
// static initialisation, and the empty diacritic table.
#include <cstdint>

#include "modules/polyglot/lexique_rules.h"

namespace tessivane {

// 100 rules (lines 12 to 111), then the end record of line -1.
extern CutRule arCutRules[101];
extern const uint8_t *const arCutPrograms[100];
// Sets the program of every cut rule; runs once before any module exists.
void initArCutRules();

// The end record alone: Arabic restores no accents.
extern const DiacrRule arDiacrRules[1];

} // namespace tessivane
