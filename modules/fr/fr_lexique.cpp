#include "modules/fr/fr_lexique.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/fr/fr_lexique_lire.h"
#include "modules/fr/fr_morph_scanner.h"
#include "modules/fr/fr_pronounce.h"
#include "modules/fr/fr_tag_scanner.h"
#include "modules/fr/fr_trans.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/reading_list.h"

namespace tessivane {

namespace {

constexpr int FRENCH = 33;

// French words are never cut by rule: the table is its end record alone.
const CutRule frCutRules[] = {{nullptr, nullptr, -1}};

// An anchored literal word start followed by anything.
#define FR_START(...)                                                                              \
    { PATTERN_ANCHORED, __VA_ARGS__, PAT_REST, PAT_ACCEPT }
#define L(c) PAT_LITERAL, c
const uint8_t abcedProgram[] = FR_START(L('a'), L('b'), L('c'), L('e'), L('d'));
const uint8_t abetProgram[] = FR_START(L('a'), L('b'), L('e'), L('t'));
const uint8_t abietiProgram[] = FR_START(L('a'), L('b'), L('i'), L('e'), L('t'), L('i'));
const uint8_t abregProgram[] = FR_START(L('a'), L('b'), L('r'), L('e'), L('g'));
const uint8_t zoogeogrProgram[] =
    FR_START(L('z'), L('o'), L('o'), L('g'), L('e'), L('o'), L('g'), L('r'));
const uint8_t zosteriProgram[] = FR_START(L('z'), L('o'), L('s'), L('t'), L('e'), L('r'), L('i'));
#undef L
#undef FR_START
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

} // namespace

FrLexiqueModule::FrLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, LanguageCode(FRENCH), TESSIVANE_CP1252,
                    &charsetTable[TESSIVANE_CP1252 - 1], &builtinLexiconCodings().codings()) {}

const char *FrLexiqueModule::cutRulesStamp() {
    return "Mon Apr  3 17:19:03 2017";
}
const CutRule *FrLexiqueModule::cutRules() {
    return frCutRules;
}
const char *FrLexiqueModule::diacrRulesStamp() {
    return "Mon Apr  3 17:19:04 2017";
}
const DiacrRule *FrLexiqueModule::diacrRules() {
    return frDiacrRules;
}

int FrLexiqueModule::readNumbers(ReadingList &list, const LexiqueWord &word, int country) {
    uint32_t kinds = static_cast<uint32_t>(word.tokenKinds);
    int n = fr_readNumbers(this, list, kinds, word.sayAs, country);
    readKinds_ = kinds;
    return n;
}

const char *FrLexiqueModule::morphRulesStamp() {
    return "Mon Apr  3 17:14:04 2017";
}
const MorphRule *FrLexiqueModule::morphTable() {
    return frMorphRules;
}
// The base hands over the word with its newline.
int FrLexiqueModule::runMorphScanner(const char *word, size_t length, LexResultList &results) {
    if (length == 0 || length - 1 > FR_MORPH_WORD_MAX)
        return 0;
    // The scanner works in place, on a copy of its own.
    char buffer[FR_MORPH_WORD_MAX + 3];
    memcpy(buffer, word, length);
    buffer[length] = buffer[length + 1] = '\0';
    return fr_runMorphScanner(buffer, length - 1, results);
}
const char *FrLexiqueModule::morphTagPatterns() {
    return "V.n/A..sm/NC..s./P.../D.../R./S./C./I/F/O/X";
}
const char *const *FrLexiqueModule::codeStrings() {
    return frCodeStrings;
}
const char *FrLexiqueModule::tagRulesStamp() {
    return "Mon Apr  3 17:19:04 2017";
}
size_t FrLexiqueModule::runTagScanner(const char *word, size_t length, char *out, size_t size) {
    if (out && size)
        out[0] = '\0';
    // The caller's word is followed by a newline and two NULs; the scanner works in place on a
    // copy.
    std::vector<char> text(word, word + length + 3);
    std::string tags;
    size_t tagSize = 0;
    fr_runTagScanner(text.data(), length, &tags, &tagSize, &tagSet, verbose() ? 1 : 0, this);
    if (!out || size == 0 || tagSize == 0)
        return 0;
    if (tags.size() >= size) {
        reportWarning("%s (%d): tags of %zu bytes do not fit in %zu", "fr_lexique.cpp", __LINE__,
                      tags.size(), size);
        return 0;
    }
    memcpy(out, tags.data(), tags.size() + 1);
    return tags.size();
}
const char *FrLexiqueModule::punctuationTag(const char *, size_t) {
    return "F";
}
const char *FrLexiqueModule::transRulesStamp() {
    return "Mon Apr  3 17:22:26 2017";
}

size_t FrLexiqueModule::runTransScanner(const char *word, size_t length, char *out, size_t size,
                                        int *rules, const char *tags) {
    // The scanner works in place on the text and two NULs.
    std::vector<char> text(word, word + length);
    text.push_back(0);
    text.push_back(0);
    std::string result;
    if (rules)
        std::fill(rules, rules + length, 0);
    fr_runTransScanner(text.data(), length, &result, nullptr, rules, tags, &tagSet,
                       verbose() ? 1 : 0, this);
    if (!out || size == 0)
        return 0;
    // A transcription that does not fit is refused, never cut short.
    if (result.size() >= size) {
        reportWarning("%s (%d): transcription of %zu bytes does not fit in %zu", "fr_lexique.cpp",
                      __LINE__, result.size(), size);
        out[0] = '\0';
        return 0;
    }
    size_t n = result.size();
    memcpy(out, result.data(), n);
    out[n] = '\0';
    return n;
}

int FrLexiqueModule::transRuleLength(int rule) {
    return rule >= 1 && rule <= 0xFFFF ? fr_transRuleLength(static_cast<uint16_t>(rule)) : 0;
}
const char *FrLexiqueModule::pronounceTestRevision() {
    return "25930 $";
}
int FrLexiqueModule::isPronounceable(const char *transcription, size_t length, const char *tags) {
    return frIsPronounceable(alphabet, tagSet, transcription, length, tags);
}
int FrLexiqueModule::hasVowelLetter(const char *text, size_t length, const char *tags) {
    return frHasVowelLetter(text, length, tags, tagSet);
}

ProcessingModule *createFrLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) FrLexiqueModule(owner);
}

} // namespace tessivane
