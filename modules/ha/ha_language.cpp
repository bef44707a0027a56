// The Hausa record. Its scanners, number reader and word tests join it as they are written; until
// then a null one analyses nothing.
#include "modules/ha/ha_language.h"

#include <tessivane/io.h>

#include "modules/ha/ha_lexique_data.h"
#include "modules/ha/ha_tags.h"

namespace tessivane {

const LanguageRecord hausaLanguage{
    227,
    TESSIVANE_UTF8,
    hausaTagTree,
    hausaStamps,
    hausaCutRules,
    hausaDiacrRules,
    nullptr,
    0,
    hausaMorphTagPatterns,
    "F",
    hausaCodeStrings,
    nullptr,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &hausaDisambigTables,
    {0, 0},
    // No question: the base leaves every answer as it is.
    0,
    nullptr,
};

} // namespace tessivane
