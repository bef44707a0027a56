// The Swahili record. Its morphology and tag scanners join it as they are written; until then a
// null one analyses nothing.
#include "modules/sw/sw_language.h"

#include <tessivane/io.h>

#include "modules/polyglot/lexique.h"
#include "modules/polyglot/phonotactics.h"
#include "modules/sw/sw_lexique_data.h"
#include "modules/sw/sw_numbers.h"
#include "modules/sw/sw_pronounce.h"
#include "modules/sw/sw_tags.h"
#include "modules/sw/sw_trans.h"

TESSIVANE_SCANNER(sw_lex_trans, tessivane::TransScannerContext *)

namespace tessivane {

namespace {

// The kind a reading gives the word is not kept, as in the other languages' records.
int swReadNumbers(LexiqueModule &module, ReadingList &list, const LexiqueWord &word, int country) {
    uint32_t kinds = 0;
    return sw_readNumbers(&module, list, word, country, kinds);
}

} // namespace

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
    &sw_transRuleOutputs,
    nullptr,
    nullptr,
    &runTransScanner<sw_lex_trans_traits>,
    &swReadNumbers,
    &isPronounceableNoun,
    &swHasVowelLetter,
    &swahiliDisambigTables,
    {0, 0},
    // No question: the base leaves every answer as it is.
    0,
    nullptr,
};

} // namespace tessivane
