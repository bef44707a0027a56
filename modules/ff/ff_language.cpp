// The Fula record: its stamps and tables, its morphology, tag and letter-to-sound scanners
// through their drivers, the number readers and the pronounceability and vowel-letter tests.
#include "modules/ff/ff_language.h"

#include <tessivane/io.h>

#include "modules/ff/ff_lexique_data.h"
#include "modules/ff/ff_morph_scanner.h"
#include "modules/ff/ff_numbers.h"
#include "modules/ff/ff_pronounce.h"
#include "modules/ff/ff_tag_scanner.h"
#include "modules/ff/ff_tags.h"
#include "modules/ff/ff_trans.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/phonotactics.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/vowel_letter.h"

namespace tessivane {

namespace {

// The kind a reading gives the word is not kept, as in the other languages' records.
int ffReadNumbers(LexiqueModule &module, ReadingList &list, const LexiqueWord &word, int country) {
    uint32_t kinds = 0;
    return ff_readNumbers(&module, list, word, country, kinds);
}

} // namespace

const LanguageRecord fulaLanguage{
    222,
    TESSIVANE_UTF8,
    fulaTagTree,
    {fulaStamps.cutRules, fulaStamps.diacrRules, fulaStamps.morphRules, fulaStamps.tagRules,
     fulaStamps.transRules, fulaPronounceTestRevision},
    fulaCutRules,
    fulaDiacrRules,
    fulaMorphRecords,
    SCANNER_MAX_INPUT,
    fulaMorphTagPatterns,
    "F",
    fulaCodeStrings.data(),
    nullptr,
    0,
    &ff_transRuleOutputs,
    &runMorphScanner<ff_lex_morph_traits>,
    &ffTagScan,
    &runTransScanner<ff_lex_trans_traits>,
    &ffReadNumbers,
    &isPronounceableNoun,
    &hasVowelLetterUtf8,
    &fulaDisambigTables,
    {0, 0},
    // No question: the base leaves every answer as it is.
    0,
    nullptr,
};

} // namespace tessivane
