// The Italian record.
#include "modules/it/it_language.h"

#include <cstring>

#include <tessivane/io.h>

#include "kernel/items/items.h"

#include "modules/it/it_disambig_tables.h"
#include "modules/it/it_lexique.h"
#include "modules/it/it_lexique_lire.h"
#include "modules/it/it_morph_scanner.h"
#include "modules/it/it_pronounce.h"
#include "modules/it/it_tag_scanner.h"
#include "modules/it/it_tags.h"
#include "modules/it/it_trans.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/polyglot/phonotactics.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/polyglot/vowel_letter.h"

TESSIVANE_SCANNER(it_dam_yy, tessivane::QuestionScannerContext *)

namespace tessivane {

namespace {

// Filled with the programs by the initialiser below, before any module exists.
CutRule itCutRules[IT_CUT_RULES + 1];

const bool itCutRulesReady = [] {
    for (int i = 0; i < IT_CUT_RULES; i++)
        itCutRules[i] = {itCutPrograms[i].program, nullptr, itCutPrograms[i].line};
    itCutRules[IT_CUT_RULES] = {nullptr, nullptr, -1};
    return true;
}();

// Italian words keep their accents as written: the table is its end record alone.
const DiacrRule itDiacrRules[] = {{0, 0, nullptr, nullptr, -1}};

int itMorphScan(char *word, size_t length, LexResultList *list) {
    return list ? it_runMorphScanner(word, length, *list) : 0;
}

// Whether the window word after the one being analysed is a lower-case word that the lexicon,
// the morphology or else the tag guess makes a plural noun or adjective.
bool pluralWordFollows(LexiqueModule &module, const LexiqueWord &word) {
    const int at = module.wordsAnalysed();
    if (at + 1 >= module.wordsAdded() || module.windowWord(at) != &word)
        return false;
    const LexiqueWord &next = *module.windowWord(at + 1);
    if (next.kind != LEXWORD_WORD || next.text.empty() || next.caseClass != 1)
        return false;
    LexiqueWord copy;
    module.newWord(next.text.c_str(), nullptr, 2, nullptr, nullptr, nullptr, next.tokenKinds,
                   nullptr, copy);
    LexiqueWord *one[1] = {&copy};
    if (module.lookupWords(one, 1) == 0)
        module.checkMorphology(copy, 0);
    if (copy.nextPart)
        return false;
    if (copy.tags.empty())
        copy.tags = module.guessTags(copy.folded.data(), copy.folded.size());
    return module.tags().matchList("N..p./Ap.", copy.tags.c_str()) == 1;
}

int itReadNumbers(LexiqueModule &module, ReadingList &list, const LexiqueWord &word, int) {
    // The cutter marks a capital I after a name or title word as an ordinal (Umberto I); before
    // a plural noun or adjective it is the article all the same (Vedo I bambini).
    const int asked = word.sayAs ? word.sayAs->interpretAs : 0;
    if ((word.tokenKinds & TOKEN_ROMAN_ORDINAL) && word.text == "I\xBA" && asked != SAY_ORDINAL &&
        asked != SAY_CARDINAL && pluralWordFollows(module, word)) {
        appendReading(list, "i", 1, list.inputCopy, 1);
        return 1;
    }
    int kinds = word.tokenKinds;
    return it_readNumbers(&module, list, kinds, word.sayAs);
}

} // namespace

int itIsPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tagSet, const char *text,
                      size_t length, const char *tags) {
    if (!tags || tagSet.matchList("N.e..", tags) == 1 || tagSet.matchList("D...", tags) == 1)
        return 1;
    return anySequencePasses(alphabet, text, length, it_checkPhonotactics);
}

int itHasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet) {
    return properNounOrVowelLetter(text, length, tags, tagSet, "N.e..", "N.t../N.n..",
                                   cp1252VowelLetters);
}

constexpr LanguageRecord italianLanguage{
    39,
    TESSIVANE_CP1252,
    italianTagTree,
    {"Fri Sep 16 17:58:38 2016", "Fri Sep 16 17:58:39 2016", "Mon Jan 23 18:04:34 2017",
     "Fri Sep 16 17:58:40 2016", "Fri Sep 16 18:01:30 2016", "27245 $"},
    itCutRules,
    itDiacrRules,
    itMorphRules,
    IT_MORPH_WORD_MAX,
    "NCns./NPn../V.n./As./P.../D.../R/S./C./I/F/O/W/X",
    "F",
    itCodeStrings,
    itOriginCodes,
    IT_ORIGIN_NONE,
    &it_transRuleOutputs,
    &itMorphScan,
    &itTagScan,
    &runTransScanner<it_lex_trans_traits>,
    &itReadNumbers,
    &itIsPronounceable,
    &itHasVowelLetter,
    &itDamTables,
    {5, 7},
    IT_DAM_QUESTIONS,
    &runQuestionScanner<it_dam_yy_traits>,
};

} // namespace tessivane
