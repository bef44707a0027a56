// The Portuguese record.
#include "modules/pt/pt_language.h"

#include <tessivane/io.h>

#include "modules/polyglot/lexique.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/pt/pt_disambig_tables.h"
#include "modules/pt/pt_lexique.h"
#include "modules/pt/pt_lexique_lire.h"
#include "modules/pt/pt_morph_scanner.h"
#include "modules/pt/pt_tag_scanner.h"
#include "modules/pt/pt_tags.h"
#include "modules/pt/pt_trans.h"

namespace tessivane {

namespace {

// Portuguese words are never cut or re-accented by rule: each table is its end record alone.
const CutRule ptCutRules[] = {{nullptr, nullptr, -1}};
const DiacrRule ptDiacrRules[] = {{0, 0, nullptr, nullptr, -1}};

// The number readers on the word's token kinds and say-as record, in the variant of the voice's
// country.
int readNumbers(LexiqueModule &module, ReadingList &list, const LexiqueWord &word, int country) {
    int32_t kinds = word.tokenKinds;
    return ptReadNumbers(&module, list, kinds, word.sayAs, country);
}

} // namespace

constexpr LanguageRecord portugueseLanguage{
    3,
    TESSIVANE_CP1252,
    portugueseTagTree,
    {"Wed Mar 22 18:26:29 2017", "Wed Mar 22 18:26:29 2017", "Wed Mar 22 18:26:29 2017",
     "Wed Mar 22 18:26:31 2017", "Wed Mar 22 18:27:08 2017", "26239 $"},
    ptCutRules,
    ptDiacrRules,
    ptMorphRules,
    PT_MORPH_WORD_MAX,
    PT_MORPH_TAG_PATTERNS,
    "F",
    ptCodeStrings.data(),
    ptOriginCodes,
    PT_ORIGIN_NONE,
    &pt_transRuleOutputs,
    &runMorphScanner<pt_lex_morph_traits>,
    &ptTagScan,
    &runTransScanner<pt_lex_trans_traits>,
    &readNumbers,
    &ptIsPronounceable,
    &ptHasVowelLetter,
    &ptDamTables,
    {7, 4},
    0,
    nullptr, // no word questions

};

} // namespace tessivane
