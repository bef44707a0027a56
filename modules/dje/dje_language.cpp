// The Zarma record. Its scanners, number reader and word tests join it as they are written; until
// then a null one analyses nothing.
#include "modules/dje/dje_language.h"

#include <tessivane/io.h>

#include "modules/dje/dje_lexique_data.h"
#include "modules/dje/dje_tags.h"

namespace tessivane {

const LanguageRecord zarmaLanguage{
    2270,
    TESSIVANE_UTF8,
    zarmaTagTree,
    zarmaStamps,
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
    nullptr,
    nullptr,
    &zarmaDisambigTables,
    {0, 0},
    // No question: the base leaves every answer as it is.
    0,
    nullptr,
};

} // namespace tessivane
