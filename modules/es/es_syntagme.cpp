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
// the item of.
const char *const esSyntagmeLists[] = {
    "F",
    "S./C.",
    "F/D.../PD.../PR../S./C.",
    "V../RG./PD...",
    "DDI..",
    ("siglo/siglos/cap\xEDtulo/tomo/volumen/t\xEDtulo/apartado/secci\xF3n/fasc\355culo/"
     "lecci\xF3n/anexo/art\355culo/n\xFAmero/p\xE1gina/l\xEDnea/habitaci\xF3n/n\xFAm./p\xE1g.")};

// A numeral or an indefinite leans on the noun it counts. One before a verb, an adverb or a
// clitic counts none: it stands for a noun and bears its stress ("llegaron tres ayer",
// "algunos dicen"), as does a number after a numbering noun, which names ("el capítulo 4
// explica"); a number of several words carries it on its last (the words before, up to three,
// numerals). A word without tags is taken for a noun. A test of a word before the first of the
// window gives no result: the word leans, as it did.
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
    {{before(STEST_WORDS, 1), 5}, 13, -1, 14, -1},
    {{STEST_RESULT, 3}, -1, -1, -1, 7},
    {{STEST_RESULT, 0}, -1, -1, -1, 6},
    {{STEST_RESULT, 3}, -1, -1, -1, 5},
    {{before(STEST_TAGS, 1), 4}, 15, -1, 16, -1},
    {{before(STEST_WORDS, 2), 5}, 17, -1, 18, -1},
    {{NEXT_WORD_TAGS, 3}, 19, 20, -1, -1}, // 16: no numbering noun before
    {{STEST_RESULT, 3}, -1, -1, -1, 8},
    {{before(STEST_TAGS, 2), 4}, 21, -1, -1, -1},
    {{STEST_RESULT, 3}, -1, -1, -1, 7},
    {{STEST_RESULT, 0}, -1, -1, -1, 6},
    {{before(STEST_WORDS, 3), 5}, 22, -1, -1, -1},
    {{STEST_RESULT, 3}, -1, -1, -1, 8},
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
