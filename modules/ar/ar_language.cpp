// The Arabic record.
#include "modules/ar/ar_language.h"

#include <tessivane/io.h>

#include "modules/ar/ar_code_strings.h"
#include "modules/ar/ar_lexique_data.h"
#include "modules/ar/ar_lexique_lire.h"
#include "modules/ar/ar_morph_scanner.h"
#include "modules/ar/ar_pronounce.h"
#include "modules/ar/ar_tag_scanner.h"
#include "modules/ar/ar_tags.h"
#include "modules/ar/ar_trans.h"
#include "modules/polyglot/lexique.h"

namespace tessivane {

namespace {

// The number readers; the token kinds they find are not kept.
int arReadNumbers(LexiqueModule &module, ReadingList &list, const LexiqueWord &word, int country) {
    uint32_t kinds = 0;
    // Adapts the reader to the record's number slot, which holds this function's address: the
    // module goes on as a pointer, the extra kinds argument is a local dropped on return, and the
    // reader's result is passed back unchanged.
    return ar_readNumbers(&module, list, word, country, kinds);
}

} // namespace

// The values are matched to the record's members by position, so a member added or moved in
// LanguageRecord needs the same change here. A const at namespace scope is private to its source
// file by default; the extern declaration in ar_language.h, included above, is what lets the
// Arabic lexique's constructor link to this one.
const LanguageRecord arabicLanguage{
    96,
    TESSIVANE_CP1256,
    arabicTagTree,
    {"Tue Oct 11 17:59:50 2016", "Tue Oct 11 17:59:51 2016", "Tue Oct 11 17:59:51 2016",
     "Tue Oct 11 17:59:54 2016", "Tue Oct 11 18:00:13 2016", "25930 $"},
    arCutRules,
    arDiacrRules,
    arMorphRules,
    AR_MORPH_WORD_MAX,
    "Ns....sm/V....3s/P.../R.../F/W/X",
    "F",
    arCodeStrings,
    arOriginCodes,
    AR_ORIGIN_NONE,
    &ar_transRuleOutputs,
    &arMorphScan,
    &arTagScan,
    &arTransScan,
    &arReadNumbers,
    &arIsPronounceable,
    &arHasVowelLetter,
    nullptr, // no disambiguation tables in the lexique's record
    {0, 0},
    0,
    nullptr,
};

} // namespace tessivane
