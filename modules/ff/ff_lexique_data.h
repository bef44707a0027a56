#pragma once
// The Fula lexique's compiled data: the build stamps a lexicon is checked against, the cut and
// diacritic tables (each its end record alone), the empty disambiguation tables, the tag patterns
// of the morphology.
#include "modules/polyglot/code_strings.h"
#include "modules/polyglot/language.h"
#include "modules/polyglot/lexique_rules.h"

namespace tessivane {

extern const LanguageStamps fulaStamps;
extern const char fulaTranslateStamp[];
extern const char fulaHuffmanStamp[];
extern const char fulaDisambigStamp[];
extern const char fulaRewriteStamp[];
extern const CutRule fulaCutRules[1];
extern const DiacrRule fulaDiacrRules[1];
extern const char fulaMorphTagPatterns[];
extern const DisambigTables fulaDisambigTables;
extern const CodeStringTable fulaCodeStrings;

} // namespace tessivane
