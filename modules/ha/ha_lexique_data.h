#pragma once
// The Hausa lexique's compiled data: the build stamps a lexicon is checked against, the cut and
// diacritic tables (each its end record alone), the empty disambiguation tables, the tag patterns
// of the morphology, and the spelled-out form of each byte.
#include "modules/polyglot/code_strings.h"
#include "modules/polyglot/language.h"
#include "modules/polyglot/lexique_rules.h"

namespace tessivane {

extern const LanguageStamps hausaStamps;
extern const char hausaTranslateStamp[];
extern const char hausaHuffmanStamp[];
extern const char hausaDisambigStamp[];
extern const char hausaRewriteStamp[];
extern const CutRule hausaCutRules[1];
extern const DiacrRule hausaDiacrRules[1];
extern const char hausaMorphTagPatterns[];
extern const DisambigTables hausaDisambigTables;
extern const CodeStringTable hausaCodeStrings;

} // namespace tessivane
