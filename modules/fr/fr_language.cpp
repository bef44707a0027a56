// The French record.
#include "modules/fr/fr_language.h"

#include <cstring>

#include <tessivane/io.h>

#include "modules/fr/fr_disambig_tables.h"
#include "modules/fr/fr_lexique.h"
#include "modules/fr/fr_morph_scanner.h"
#include "modules/fr/fr_pronounce.h"
#include "modules/fr/fr_tag_scanner.h"
#include "modules/fr/fr_trans.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/tagset.h"

// The traits types named in the record below come from these declarations, so a scanner must be
// declared here before its runner can be instantiated.
TESSIVANE_SCANNER(fr_lex_morph, tessivane::LexResultList *)
TESSIVANE_SCANNER(fr_lex_trans, tessivane::TransScannerContext *)
TESSIVANE_SCANNER(fr_dam_yy, tessivane::QuestionScannerContext *)

namespace tessivane {

namespace {

// French words are never cut by rule: the table is its end record alone.
const CutRule frCutRules[] = {{nullptr, nullptr, -1}};

// An anchored literal word start followed by anything.
#define FR_START(...)                                                                              \
    { PATTERN_ANCHORED, __VA_ARGS__, PAT_REST, PAT_ACCEPT }
#define L(c) PAT_LITERAL, c
// The programs spell the word start without its accent and the byte arrays after them hold the
// accented form: abced becomes abcéd. One L is two program entries, the opcode and its letter.
const uint8_t abcedProgram[] = FR_START(L('a'), L('b'), L('c'), L('e'), L('d'));
const uint8_t abetProgram[] = FR_START(L('a'), L('b'), L('e'), L('t'));
const uint8_t abietiProgram[] = FR_START(L('a'), L('b'), L('i'), L('e'), L('t'), L('i'));
const uint8_t abregProgram[] = FR_START(L('a'), L('b'), L('r'), L('e'), L('g'));
const uint8_t zoogeogrProgram[] =
    FR_START(L('z'), L('o'), L('o'), L('g'), L('e'), L('o'), L('g'), L('r'));
const uint8_t zosteriProgram[] = FR_START(L('z'), L('o'), L('s'), L('t'), L('e'), L('r'), L('i'));
#undef L
#undef FR_START
// The first byte is the count of those that follow and must match them: 5 for a, b, c, 0xE9 (é in
// cp1252), d.
const uint8_t abced[] = {5, 'a', 'b', 'c', 0xE9, 'd'};
const uint8_t abet[] = {4, 'a', 'b', 0xEA, 't'};
const uint8_t abieti[] = {6, 'a', 'b', 'i', 0xE9, 't', 'i'};
const uint8_t abreg[] = {5, 'a', 'b', 'r', 0xE9, 'g'};
const uint8_t zoogeogr[] = {8, 'z', 'o', 'o', 'g', 0xE9, 'o', 'g', 'r'};
const uint8_t zosteri[] = {7, 'z', 'o', 's', 't', 0xE9, 'r', 'i'};
// The rows of the rule file at the start and the end of the alphabet; the rest of the rule
// content belongs to the French data.
const DiacrRule frDiacrRules[] = {
    {0, 5, abcedProgram, abced, 15},
    {0, 4, abetProgram, abet, 16},
    {0, 6, abietiProgram, abieti, 17},
    {0, 5, abregProgram, abreg, 18},
    {0, 8, zoogeogrProgram, zoogeogr, 1507},
    {0, 7, zosteriProgram, zosteri, 1509},
    {0, 0, nullptr, nullptr, -1},
};

// The origin markers of the tag texts and their numbers in the letter-to-sound rules.
constexpr int NO_MARKER = 19;
// The numbers leave out 19, which NO_MARKER holds, and the null row ends the table; a new marker
// needs a number of its own.
constexpr OriginCode MARKERS[] = {{"deu", 1},  {"ita", 2},  {"arb", 3},  {"swe", 4},  {"afr", 5},
                                  {"spa", 6},  {"nld", 7},  {"hun", 8},  {"eng", 9},  {"sla", 10},
                                  {"pol", 11}, {"jpn", 12}, {"eus", 13}, {"lat", 14}, {"ron", 15},
                                  {"cvk", 16}, {"ell", 17}, {"xxx", 18}, {"fra", 20}, {nullptr, 0}};

} // namespace

// The values are positional and must stay in the order of LanguageRecord's fields. The extern
// declaration in fr_language.h gives this constexpr object external linkage; without it the record
// would be visible to this file alone and other modules could not link to it.
constexpr LanguageRecord frenchLanguage{
    33,
    TESSIVANE_CP1252,
    frenchTagTree,
    {"Mon Apr  3 17:19:03 2017", "Mon Apr  3 17:19:04 2017", "Mon Apr  3 17:14:04 2017",
     "Mon Apr  3 17:19:04 2017", "Mon Apr  3 17:22:26 2017", "25930 $"},
    frCutRules,
    frDiacrRules,
    frMorphRules,
    FR_MORPH_WORD_MAX,
    "V.n/A..sm/NC..s./P.../D.../R./S./C./I/F/O/X",
    "F",
    frCodeStrings,
    MARKERS,
    NO_MARKER,
    &fr_transRuleOutputs,
    &runMorphScanner<fr_lex_morph_traits>,
    &frTagScan,
    &runTransScanner<fr_lex_trans_traits>,
    nullptr, // the French lexique reads numbers itself
    &frIsPronounceable,
    &frHasVowelLetter,
    &frDamTables,
    {8, 7},
    23,
    &runQuestionScanner<fr_dam_yy_traits>,
};

// A word above FR_MORPH_WORD_MAX gives 0 with the list untouched, the scanner not being started.
int fr_runMorphScanner(char *buffer, size_t length, LexResultList &list) {
    if (length > FR_MORPH_WORD_MAX)
        return 0;
    return runMorphScanner<fr_lex_morph_traits>(buffer, length, &list);
}

// A number with no entry gives 0 instead of a null pointer being read.
uint8_t fr_transRuleLength(uint16_t rule) {
    const TransRuleOutput *output = fr_transRuleOutputs.of(rule);
    return output ? output->length : 0;
}

// Null tags count as an empty text, which keeps strlen from a null pointer.
int frTransOriginCode(const char *tags) {
    return readOriginMarker(tags, tags ? std::strlen(tags) : 0, MARKERS, NO_MARKER);
}

void fr_runTransScanner(char *word, size_t length, std::string *outText, size_t *outLength,
                        int *rulePerByte, const char *tags, const TagSet *tagSet, int trace,
                        Reporter *module) {
    TextBuffer text;
    // Two bytes for each input byte and one more: a word of 5 starts with 11.
    text.reset(2 * length + 1);
    TransScannerContext context{tagSet, module, tags, frTransOriginCode(tags), trace};
    // On failure neither output is written, so callers keep what they had in them.
    if (!runTransScanner<fr_lex_trans_traits>(word, length, context, fr_transRuleOutputs, text,
                                              rulePerByte))
        return;
    // A buffer with no data counts as the empty text, giving length 0.
    const char *result = text.data() ? text.data() : "";
    if (outLength)
        *outLength = std::strlen(result);
    if (outText)
        *outText = result;
}

} // namespace tessivane
