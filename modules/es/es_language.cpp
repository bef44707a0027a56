// The Spanish record.
#include "modules/es/es_language.h"

#include <cstring>

#include <tessivane/io.h>

#include "modules/es/es_disambig.h"
#include "modules/es/es_lexique.h"
#include "modules/es/es_lexique_lire.h"
#include "modules/es/es_morph_scanner.h"
#include "modules/es/es_tag_scanner.h"
#include "modules/es/es_tags.h"
#include "modules/es/es_trans.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/vowel_letter.h"

namespace tessivane {

namespace {

// Spanish words are never cut nor given diacritics by rule: both tables are their end record.
const CutRule esCutRules[] = {{nullptr, nullptr, -1}};
const DiacrRule esDiacrRules[] = {{0, 0, nullptr, nullptr, -1}};

// The word after the given one in the lexique's window, or null.
const LexiqueWord *wordAfter(const LexiqueModule &module, const LexiqueWord &word) {
    for (int i = 0; i + 1 < module.wordsAdded(); i++)
        if (module.windowWord(i) == &word)
            return module.windowWord(i + 1);
    return nullptr;
}

int esReadNumbers(LexiqueModule &module, ReadingList &list, const LexiqueWord &word, int) {
    uint32_t kinds = static_cast<uint32_t>(word.tokenKinds);
    const int n = es_readNumbers(&module, list, kinds, word.sayAs);
    // "3.000.000 de coches": the "de" of the millions is already in the text.
    const size_t count = getReadingCount(list);
    if (n > 1 && count > 1 && std::strcmp(getReadingPiece(list, count - 1)->output, "_de") == 0) {
        const LexiqueWord *next = wordAfter(module, word);
        if (next && (next->folded == "de" || next->folded == "del"))
            dropLastReading(list);
    }
    return n;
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
