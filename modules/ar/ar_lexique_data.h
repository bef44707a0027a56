#pragma once
// The Arabic lexique's rule data: the cut rules, whose pattern programs initArCutRules sets at
// static initialisation, the empty diacritic table and the morphology records.
#include <cstdint>

#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/lexique_rules.h"

namespace tessivane {

// 100 rules (lines 12 to 111), then the end record of line -1.
extern CutRule arCutRules[101];
extern const uint8_t *const arCutPrograms[100];
// Sets the program of every cut rule; runs once before any module exists.
void initArCutRules();

// The end record alone: Arabic restores no accents.
extern const DiacrRule arDiacrRules[1];

// 53 rule lines, each as its direction-0 record (2n) then its direction-1 twin (2n + 1).
extern const MorphRule arMorphRules[106];

} // namespace tessivane
