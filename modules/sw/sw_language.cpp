// The Swahili record. Its scanners, number reader and word tests join it as they are written; until
// then a null one analyses nothing.
#include "modules/sw/sw_language.h"

#include <tessivane/io.h>

#include "modules/polyglot/phonotactics.h"
#include "modules/sw/sw_lexique_data.h"
#include "modules/sw/sw_pronounce.h"
#include "modules/sw/sw_tags.h"

namespace tessivane {

const LanguageRecord swahiliLanguage{
    254,
    TESSIVANE_CP1252,
    swahiliTagTree,
    {swahiliStamps.cutRules, swahiliStamps.diacrRules, swahiliStamps.morphRules,
     swahiliStamps.tagRules, swahiliStamps.transRules, swahiliPronounceTestRevision},
    swahiliCutRules,
    swahiliDiacrRules,
    nullptr,
    0,
    swahiliMorphTagPatterns,
    "F",
    swahiliCodeStrings.data(),
    nullptr,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &isPronounceableNoun,
    &swHasVowelLetter,
    &swahiliDisambigTables,
    {0, 0},
    // No question: the base leaves every answer as it is.
    0,
    nullptr,
};

} // namespace tessivane
