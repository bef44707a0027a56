// The Swahili record: its stamps and tables, its morphology, tag and letter-to-sound scanners
// through their drivers, the number readers and the pronounceability and vowel-letter tests.
#include "modules/sw/sw_language.h"

#include <tessivane/io.h>

#include "modules/polyglot/lexique.h"
#include "modules/polyglot/phonotactics.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/sw/sw_lexique_data.h"
#include "modules/sw/sw_morph_scanner.h"
#include "modules/sw/sw_numbers.h"
#include "modules/sw/sw_pronounce.h"
#include "modules/sw/sw_tag_scanner.h"
#include "modules/sw/sw_tags.h"
#include "modules/sw/sw_trans.h"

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
    swahiliMorphRecords,
    SCANNER_MAX_INPUT,
    swahiliMorphTagPatterns,
    "F",
    swahiliCodeStrings.data(),
    nullptr,
    0,
    &sw_transRuleOutputs,
    &runMorphScanner<sw_lex_morph_traits>,
    &swTagScan,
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
