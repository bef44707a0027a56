// The Hausa record. Its scanners join it as they are written; until then a null one analyses
// nothing.
#include "modules/ha/ha_language.h"

#include <tessivane/io.h>

#include "modules/ha/ha_lexique_data.h"
#include "modules/ha/ha_numbers.h"
#include "modules/ha/ha_pronounce.h"
#include "modules/ha/ha_tags.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/vowel_letter.h"

namespace tessivane {

namespace {

// The kinds the readers give a word stay theirs: the base keeps the word's own.
int readNumbers(LexiqueModule &module, ReadingList &list, const LexiqueWord &word, int country) {
    uint32_t kinds = 0;
    return ha_readNumbers(&module, list, word, country, kinds);
}

} // namespace

const LanguageRecord hausaLanguage{
    227,
    TESSIVANE_UTF8,
    hausaTagTree,
    {hausaStamps.cutRules, hausaStamps.diacrRules, hausaStamps.morphRules, hausaStamps.tagRules,
     hausaStamps.transRules, hausaPronounceTestRevision},
    hausaCutRules,
    hausaDiacrRules,
    nullptr,
    0,
    hausaMorphTagPatterns,
    "F",
    hausaCodeStrings.data(),
    nullptr,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &readNumbers,
    &haIsPronounceable,
    &hasVowelLetterUtf8,
    &hausaDisambigTables,
    {0, 0},
    // No question: the base leaves every answer as it is.
    0,
    nullptr,
};

} // namespace tessivane
