// The Spanish record.
#include "modules/es/es_language.h"

#include <tessivane/io.h>

#include "modules/es/es_disambig.h"
#include "modules/es/es_lexique.h"
#include "modules/es/es_lexique_lire.h"
#include "modules/es/es_morph_scanner.h"
#include "modules/es/es_tag_scanner.h"
#include "modules/es/es_tags.h"
#include "modules/es/es_trans.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/vowel_letter.h"

namespace tessivane {

namespace {

// Spanish words are never cut nor given diacritics by rule: both tables are their end record.
const CutRule esCutRules[] = {{nullptr, nullptr, -1}};
const DiacrRule esDiacrRules[] = {{0, 0, nullptr, nullptr, -1}};

int esReadNumbers(LexiqueModule &module, ReadingList &list, const LexiqueWord &word, int) {
    uint32_t kinds = static_cast<uint32_t>(word.tokenKinds);
    return es_readNumbers(&module, list, kinds, word.sayAs);
}

int esMorphScan(char *word, size_t length, LexResultList *list) {
    return es_runMorphScanner(word, length, list);
}

} // namespace

constexpr LanguageRecord spanishLanguage{
    34,
    TESSIVANE_CP1252,
    spanishTagTree,
    {"Wed Apr 20 10:39:29 2016", "Wed Apr 20 10:39:29 2016", "Wed Jan 25 09:12:14 2017",
     "Fri Jan 15 18:23:26 2016", "Fri Jan 15 18:23:44 2016", "25930 $"},
    esCutRules,
    esDiacrRules,
    esMorphRules,
    LexiqueModule::MORPH_WORD_MAX,
    "V.nn/A..sm/NC..sm/P.../D.../R./S./C./I/F/O/W/X",
    "F",
    esCodeStrings,
    esOriginMarkers,
    ES_NO_ORIGIN,
    &es_transRuleOutputs,
    &esMorphScan,
    &esTagScan,
    &esTransScan,
    &esReadNumbers,
    &esIsPronounceable,
    &cp1252HasVowelLetter,
    &esDamTables,
    {7, 7},
    0,
    nullptr,
};

} // namespace tessivane
