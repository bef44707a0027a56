// The Dutch record.
#include "modules/nl/nl_language.h"

#include <cstdint>

#include <tessivane/io.h>

#include "modules/nl/nl_code_strings.h"
#include "modules/nl/nl_disambig_tables.h"
#include "modules/nl/nl_lexique_lire.h"
#include "modules/nl/nl_lexique_tables.h"
#include "modules/nl/nl_morph_scanner.h"
#include "modules/nl/nl_pronounce.h"
#include "modules/nl/nl_tag_scanner.h"
#include "modules/nl/nl_tags.h"
#include "modules/nl/nl_trans.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

namespace {

// A null list is answered with 0 before the call, because the scanner takes its list by reference.
int morphScan(char *word, size_t length, LexResultList *list) {
    return list ? nl_runMorphScanner(word, length, *list) : 0;
}

// The kinds the readers give a word stay theirs: the base keeps the word's own.
int readNumbers(LexiqueModule &module, ReadingList &list, const LexiqueWord &word, int country) {
    uint32_t kinds = 0;
    return nl_readNumbers(&module, list, word, country, kinds);
}

} // namespace

// The initialisers are positional, so each must stay at the place of its member in LanguageRecord.
// A constexpr variable at namespace scope has internal linkage by default; the extern declaration
// in nl_language.h, included above, is what lets the lexique and disambiguation modules link to
// this one. Being a compile-time constant, it is ready before any module is constructed, whatever
// the order of static initialisation.
constexpr LanguageRecord dutchLanguage{
    31,
    TESSIVANE_CP1252,
    dutchTagTree,
    {"Thu Dec 29 16:41:41 2016", "Thu Dec 29 16:41:41 2016", "Tue Jan 24 17:58:44 2017",
     "Thu Dec 29 16:41:43 2016", "Thu Dec 29 16:42:08 2016", NL_PRONOUNCE_REVISION + 11},
    nl_cutRules,
    nl_diacrRules,
    nlMorphRules,
    NL_MORPH_WORD_MAX,
    nl_morphTagPatterns,
    "F",
    nl_codeStrings,
    nlOriginMarkers,
    NL_NO_ORIGIN,
    &nl_transRuleOutputs,
    &morphScan,
    &nl_runTagScanner,
    &runTransScanner<nl_lex_trans_traits>,
    &readNumbers,
    &nl_isPronounceable,
    &nl_hasVowelLetter,
    &nlDamTables,
    {7, 6},
    0,
    nullptr,
};

} // namespace tessivane
