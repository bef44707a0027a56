// The Wolof record: its stamps and tables, its three scanners through their drivers, the number
// readers, the noun pronounceability test and the UTF-8 vowel-letter test.
#include "modules/wo/wo_language.h"

#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "modules/polyglot/lexique.h"
#include "modules/polyglot/phonotactics.h"
#include "modules/polyglot/text_buffer.h"
#include "modules/polyglot/vowel_letter.h"
#include "modules/wo/wo_lexique_data.h"
#include "modules/wo/wo_morph_scanner.h"
#include "modules/wo/wo_numbers.h"
#include "modules/wo/wo_tag_scanner.h"
#include "modules/wo/wo_tags.h"
#include "modules/wo/wo_trans.h"

namespace tessivane {

namespace {

int woMorphScan(char *word, size_t length, LexResultList *list) {
    return list ? wo_runMorphScanner(word, length, *list) : 0;
}

int woTagScan(char *word, size_t length, TagScannerContext &context, const TagSet *tagSet,
              TextBuffer &out) {
    std::string tags;
    size_t size = 0;
    wo_runTagScanner(word, length, &tags, &size, tagSet, context.verbose, context.module);
    if (size == 0 || tags.empty())
        return 0;
    out.reset(tags.size() + 1);
    out.append(tags.data(), tags.size());
    return 1;
}

// The Wolof driver reads the word's origin itself and records each rule at its match's offset.
bool woTransScan(char *word, size_t length, TransScannerContext &context, const TransRuleOutputs &,
                 TextBuffer &out, int *perByte) {
    char *text = nullptr;
    size_t size = 0;
    std::vector<uint16_t> rules(perByte ? length : 0);
    wo_runTransScanner(word, length, &text, &size, perByte ? rules.data() : nullptr, context.tags,
                       context.tagSet, context.verbose, context.module);
    std::unique_ptr<char[]> owned(text);
    if (!owned)
        return false;
    for (size_t i = 0; perByte && i < length; i++)
        perByte[i] = rules[i];
    if (size)
        out.append(owned.get(), size);
    return true;
}

// The token kinds the readers find are not kept.
int woReadNumbers(LexiqueModule &module, ReadingList &list, const LexiqueWord &word, int country) {
    uint32_t kinds = 0;
    return wo_readNumbers(&module, list, word, country, kinds);
}

} // namespace

const char wolofPronounceTestRevision[] = "25930 $";

const LanguageRecord wolofLanguage{
    221,
    TESSIVANE_UTF8,
    wolofTagTree,
    {wolofStamps.cutRules, wolofStamps.diacrRules, wolofStamps.morphRules, wolofStamps.tagRules,
     wolofStamps.transRules, wolofPronounceTestRevision},
    wolofCutRules,
    wolofDiacrRules,
    wolofMorphRecords,
    SCANNER_MAX_INPUT,
    wolofMorphTagPatterns,
    "F",
    wolofCodeStrings,
    nullptr, // the letter-to-sound driver reads the origin markers itself
    3,
    &wo_transRuleOutputs,
    &woMorphScan,
    &woTagScan,
    &woTransScan,
    &woReadNumbers,
    &isPronounceableNoun,
    &hasVowelLetterUtf8,
    nullptr, // no disambiguation tables in the lexique's record
    {0, 0},
    0,
    nullptr,
};

} // namespace tessivane
