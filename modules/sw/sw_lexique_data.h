#pragma once
// The Swahili lexique's compiled data: the build stamps a lexicon is checked against, the cut and
// diacritic tables (each its end record alone), the empty disambiguation tables, the tag patterns
// of the morphology, and the spelled-out form of each byte.
#include "modules/polyglot/code_strings.h"
#include "modules/polyglot/language.h"
#include "modules/polyglot/lexique_rules.h"

namespace tessivane {

extern const LanguageStamps swahiliStamps;
extern const char swahiliTranslateStamp[];
extern const char swahiliHuffmanStamp[];
extern const char swahiliDisambigStamp[];
extern const char swahiliRewriteStamp[];
extern const CutRule swahiliCutRules[1];
extern const DiacrRule swahiliDiacrRules[1];
extern const char swahiliMorphTagPatterns[];
extern const DisambigTables swahiliDisambigTables;
extern const CodeStringTable swahiliCodeStrings;

} // namespace tessivane
