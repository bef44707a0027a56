#include "modules/es/es_syntagme.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/es/es_tags.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

// Tests of the word after the current one, of the three before, and of the current word.
constexpr int32_t NEXT_WORD_TAGS = STEST_TAGS | (1 << STEST_OFFSET_SHIFT);
constexpr int32_t WORD_TAGS = STEST_TAGS;
constexpr int32_t WORD_KINDS = STEST_KINDS;
constexpr int32_t before(int32_t type, int32_t n) {
    return type | ((128 - n) << STEST_OFFSET_SHIFT);
}

const SyntagmeResult esSyntagmeResults[] = {
    {0, 0, 0},  // no boundary
    {0, 0, 21}, // a group ends before punctuation
    {0, 0, 32}, // a group ends before a preposition or a conjunction
    {0, 0, 40}, // a group ends after a word that bears a stress
};

// The first word of a sentence.
const int32_t esSyntagmeKinds[] = {1};

// Punctuation; prepositions and conjunctions; punctuation and the words without a stress of
// their own, which lean on the next word: determiners, clitic and relative pronouns,
// prepositions, conjunctions; the words before which a numeral or an indefinite counts no
// noun: verbs, adverbs, clitics; numerals and indefinites; the nouns a number after them names
// the item of; the words of a number before its last: numerals, the "y" of the tens and the
// pause after the thousands.
const char *const esSyntagmeLists[] = {
    "F",
    "S./C.",
    "F/D.../PD.../PR../S./C.",
    "V../RG./PD...",
    "DDI..",
    ("siglo/siglos/cap\xEDtulo/tomo/volumen/t\xEDtulo/apartado/secci\xF3n/fasc\355culo/"
     "lecci\xF3n/anexo/art\355culo/n\xFAmero/p\xE1gina/l\xEDnea/habitaci\xF3n/n\xFAm./n.\xBA/"
     "n\xBA/p\xE1g."),
    "DDI../CC/F"};

// A numeral or an indefinite leans on the noun it counts. One before a verb, an adverb or a
// clitic counts none: it stands for a noun and bears its stress ("llegaron tres ayer",
// "algunos dicen"), as does a number after a numbering noun, which names ("el capítulo 4
// explica"). A number of several words carries it on its last word, the one no numeral follows,
// which may stand up to seven words after the numbering noun: numerals, the "y" of the tens and
// the pause its reading makes after the thousands ("el artículo 2024 explica", dos mil, pause,
// veinticuatro), the first of them a numeral. A word without tags is taken for a noun. A test of
// a word before the first of the window gives no result: the word leans, as it did.
const SyntagmeNode esSyntagmeRules[] = {
    {{NEXT_WORD_TAGS, 0}, 1, 2, -1, -1},
    {{STEST_RESULT, 1}, -1, -1, -1, 1},
    {{NEXT_WORD_TAGS, 1}, 3, 4, -1, -1},
    {{STEST_RESULT, 2}, -1, -1, -1, 2},
    {{WORD_TAGS, 2}, 5, 6, -1, -1},
    {{WORD_TAGS, 4}, 7, 8, -1, -1},
    {{STEST_RESULT, 3}, -1, -1, -1, 4},
    {{WORD_KINDS, 0}, 9, 10, -1, -1},
    {{STEST_RESULT, 0}, -1, -1, -1, 3},
    {{NEXT_WORD_TAGS, 3}, 11, 12, -1, -1}, // 9: a sentence's first word
    {{NEXT_WORD_TAGS, 4}, 13, 14, -1, -1}, // 10: a numeral follows
    {{STEST_RESULT, 3}, -1, -1, -1, 7},
    {{STEST_RESULT, 0}, -1, -1, -1, 6},
    {{STEST_RESULT, 0}, -1, -1, -1, 9},
    {{before(STEST_WORDS, 1), 5}, 15, -1, 16, -1}, // 14: the number's last word
    {{STEST_RESULT, 3}, -1, -1, -1, 5},
    {{before(STEST_TAGS, 1), 6}, 17, -1, 40, -1},
    {{before(STEST_WORDS, 2), 5}, 18, -1, 20, -1},
    {{before(STEST_TAGS, 1), 4}, 19, -1, -1, -1},
    {{STEST_RESULT, 3}, -1, -1, -1, 8},
    {{before(STEST_TAGS, 2), 6}, 21, -1, -1, -1},
    {{before(STEST_WORDS, 3), 5}, 22, -1, 24, -1},
    {{before(STEST_TAGS, 2), 4}, 23, -1, -1, -1},
    {{STEST_RESULT, 3}, -1, -1, -1, 8},
    {{before(STEST_TAGS, 3), 6}, 25, -1, -1, -1},
    {{before(STEST_WORDS, 4), 5}, 26, -1, 28, -1},
    {{before(STEST_TAGS, 3), 4}, 27, -1, -1, -1},
    {{STEST_RESULT, 3}, -1, -1, -1, 8},
    {{before(STEST_TAGS, 4), 6}, 29, -1, -1, -1},
    {{before(STEST_WORDS, 5), 5}, 30, -1, 32, -1},
    {{before(STEST_TAGS, 4), 4}, 31, -1, -1, -1},
    {{STEST_RESULT, 3}, -1, -1, -1, 8},
    {{before(STEST_TAGS, 5), 6}, 33, -1, -1, -1},
    {{before(STEST_WORDS, 6), 5}, 34, -1, 36, -1},
    {{before(STEST_TAGS, 5), 4}, 35, -1, -1, -1},
    {{STEST_RESULT, 3}, -1, -1, -1, 8},
    {{before(STEST_TAGS, 6), 6}, 37, -1, -1, -1},
    {{before(STEST_WORDS, 7), 5}, 38, -1, -1, -1},
    {{before(STEST_TAGS, 6), 4}, 39, -1, -1, -1},
    {{STEST_RESULT, 3}, -1, -1, -1, 8},
    {{NEXT_WORD_TAGS, 3}, 41, 42, -1, -1}, // 40: no numbering noun before
    {{STEST_RESULT, 3}, -1, -1, -1, 7},
    {{STEST_RESULT, 0}, -1, -1, -1, 6},

};

} // namespace

EsSyntagmeModule::EsSyntagmeModule(const Reporter *owner)
    : SyntagmeModule(owner, 34, TESSIVANE_CP1252, &charsetTable[TESSIVANE_CP1252 - 1]) {
    tagSet = TagSet(spanishTagTree);
}

std::span<const SyntagmeResult> EsSyntagmeModule::actionTable() const {
    return esSyntagmeResults;
}

std::span<const int32_t> EsSyntagmeModule::kindMasks() const {
    return esSyntagmeKinds;
}

std::span<const char *const> EsSyntagmeModule::wordLists() const {
    return esSyntagmeLists;
}

std::span<const SyntagmeNode> EsSyntagmeModule::ruleTable() const {
    return esSyntagmeRules;
}

ProcessingModule *createEsSyntagmeModule(const Reporter *owner) {
    return new (std::nothrow) EsSyntagmeModule(owner);
}

} // namespace tessivane
