// The Zarma record. Its scanners join it as they are written; until then a null one analyses
// nothing.
#include "modules/dje/dje_language.h"

#include <tessivane/io.h>

#include "modules/dje/dje_lexique_data.h"
#include "modules/dje/dje_numbers.h"
#include "modules/dje/dje_tags.h"
#include "modules/ha/ha_pronounce.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/vowel_letter.h"

namespace tessivane {

namespace {

// The kinds the readers give a word stay theirs: the base keeps the word's own.
int readNumbers(LexiqueModule &module, ReadingList &list, const LexiqueWord &word, int country) {
    uint32_t kinds = 0;
    return dje_readNumbers(&module, list, word, country, kinds);
}

} // namespace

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
    zarmaCodeStrings.data(),
    nullptr,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &readNumbers,
    &haIsPronounceable,
    &hasVowelLetterUtf8,
    &zarmaDisambigTables,
    {0, 0},
    // No question: the base leaves every answer as it is.
    0,
    nullptr,
};

} // namespace tessivane
