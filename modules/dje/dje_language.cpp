// The Zarma record. Its scanners, number reader and word tests join it as they are written; until
// then a null one analyses nothing.
#include "modules/dje/dje_language.h"

#include <tessivane/io.h>

#include "modules/dje/dje_lexique_data.h"
#include "modules/dje/dje_tags.h"
#include "modules/ha/ha_pronounce.h"
#include "modules/polyglot/vowel_letter.h"

namespace tessivane {

const LanguageRecord zarmaLanguage{
    2270,
    TESSIVANE_UTF8,
    zarmaTagTree,
    {zarmaStamps.cutRules, zarmaStamps.diacrRules, zarmaStamps.morphRules, zarmaStamps.tagRules,
     zarmaStamps.transRules, hausaPronounceTestRevision},
    zarmaCutRules,
    zarmaDiacrRules,
    zarmaMorphRecords,
    0,
    zarmaMorphTagPatterns,
    "F",
    zarmaCodeStrings,
    nullptr,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &haIsPronounceable,
    &hasVowelLetterUtf8,
    &zarmaDisambigTables,
    {0, 0},
    // No question: the base leaves every answer as it is.
    0,
    nullptr,
};

} // namespace tessivane
