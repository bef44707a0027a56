#pragma once
// The Wolof lexique's compiled data: the build stamps a lexicon is checked against, the cut and
// diacritic tables (each its end record alone), the tag patterns whose words keep their own
// text as lemma, the spoken name of each byte for reading a word letter by letter, and the
// morphology records the morphology scanner's codes select (two per relation: even codes lead
// from a base to its derived form, odd codes back).
#include "modules/polyglot/language.h"
#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/lexique_rules.h"

namespace tessivane {

extern const LanguageStamps wolofStamps;
extern const char wolofTranslateStamp[];
extern const char wolofHuffmanStamp[];
extern const CutRule wolofCutRules[1];
extern const DiacrRule wolofDiacrRules[1];
extern const char wolofMorphTagPatterns[];
extern const char *const wolofCodeStrings[256];
extern const MorphRule wolofMorphRecords[702];

} // namespace tessivane
