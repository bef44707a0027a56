#pragma once
// The Zarma lexique's compiled data: the build stamps a lexicon is checked against, the cut and
// diacritic tables (each its end record alone), the empty disambiguation tables, the tag patterns
// and records of the morphology, and the spelled-out form of each byte.
#include "modules/polyglot/code_strings.h"
#include "modules/polyglot/language.h"
#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/lexique_rules.h"

namespace tessivane {

extern const LanguageStamps zarmaStamps;
extern const char zarmaTranslateStamp[];
extern const char zarmaHuffmanStamp[];
extern const char zarmaDisambigStamp[];
extern const char zarmaRewriteStamp[];
extern const CutRule zarmaCutRules[1];
extern const DiacrRule zarmaDiacrRules[1];
extern const char zarmaMorphTagPatterns[];
// The morphology records: code 2k turns a plain form into its derived form, 2k + 1 back.
extern const MorphRule zarmaMorphRecords[90];
extern const DisambigTables zarmaDisambigTables;
extern const CodeStringTable zarmaCodeStrings;

} // namespace tessivane
