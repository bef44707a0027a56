// The zz record: the letter-to-sound scanner made from zz_lexique_transrules.tsv, the zz tag
// tree, and the number reader, the language's only function of its own.
#include "zz_language.h"

#include <cstring>

#include <tessivane/io.h>

#include "../zz_language.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(zz_lex_trans, tessivane::TransScannerContext *)

namespace tessivane {

extern const TransRuleOutputs zz_transRuleOutputs;

namespace {

const CutRule zzCutRules[] = {{nullptr, nullptr, -1}};
const DiacrRule zzDiacrRules[] = {{0, 0, nullptr, nullptr, -1}};
const OriginCode zzOrigins[] = {{nullptr, 0}};

// A number is read digit by digit, each digit a zz word the letter-to-sound rules transcribe.
int zzReadNumbers(LexiqueModule &, ReadingList &list, const LexiqueWord &word, int) {
    static const char *const digits[] = {"sapo", "pa", "tos", "kou",  "sita",
                                         "pe",   "ke", "sat", "pato", "kis"};
    if (word.text.empty())
        return 0;
    for (char c : word.text)
        if (c < '0' || c > '9')
            return 0;
    for (size_t i = 0; i < word.text.size(); i++) {
        if (i)
            newReadingPiece(list);
        const char *name = digits[word.text[i] - '0'];
        appendReading(list, name, std::strlen(name), list.inputCopy + i, 1);
    }
    return 1;
}

} // namespace

constexpr LanguageRecord zzLanguage{
    test::ZZ_LANGUAGE_CODE,
    TESSIVANE_UTF8,
    test::zzTagTree,
    {"Fri Jan 15 18:23:26 2016", "Fri Jan 15 18:23:26 2016", "Fri Jan 15 18:23:26 2016",
     "Fri Jan 15 18:27:07 2016", "Fri Jan 15 18:23:26 2016", "7"},
    zzCutRules,
    zzDiacrRules,
    nullptr,
    0,
    "V.nn/NC..sm/F",
    "F",
    nullptr,
    zzOrigins,
    1,
    &zz_transRuleOutputs,
    nullptr,
    nullptr,
    &runTransScanner<zz_lex_trans_traits>,
    &zzReadNumbers,
    nullptr,
    nullptr,
    nullptr,
    {8, 7},
    0,
    nullptr,
};

} // namespace tessivane
