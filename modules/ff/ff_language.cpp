// The Fula record. Its scanners, number reader and word tests join it as they are written; until
// then a null one analyses nothing.
#include "modules/ff/ff_language.h"

#include <tessivane/io.h>

#include "modules/ff/ff_lexique_data.h"
#include "modules/ff/ff_pronounce.h"
#include "modules/ff/ff_tags.h"
#include "modules/ff/ff_trans.h"
#include "modules/polyglot/phonotactics.h"
#include "modules/polyglot/vowel_letter.h"

TESSIVANE_SCANNER(ff_lex_trans, tessivane::TransScannerContext *)

namespace tessivane {

const LanguageRecord fulaLanguage{
    222,
    TESSIVANE_UTF8,
    fulaTagTree,
    {fulaStamps.cutRules, fulaStamps.diacrRules, fulaStamps.morphRules, fulaStamps.tagRules,
     fulaStamps.transRules, fulaPronounceTestRevision},
    fulaCutRules,
    fulaDiacrRules,
    nullptr,
    0,
    fulaMorphTagPatterns,
    "F",
    fulaCodeStrings.data(),
    nullptr,
    0,
    &ff_transRuleOutputs,
    nullptr,
    nullptr,
    &runTransScanner<ff_lex_trans_traits>,
    nullptr,
    &isPronounceableNoun,
    &hasVowelLetterUtf8,
    &fulaDisambigTables,
    {0, 0},
    // No question: the base leaves every answer as it is.
    0,
    nullptr,
};

} // namespace tessivane
