#include "modules/es/es_syntagme.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/es/es_tags.h"

namespace tessivane {

namespace {

// A test of the tags of the word after the current one, and of the current word's.
constexpr int32_t NEXT_WORD_TAGS = STEST_TAGS | (1 << STEST_OFFSET_SHIFT);
constexpr int32_t WORD_TAGS = STEST_TAGS;

const SyntagmeResult esSyntagmeResults[] = {
    {0, 0, 0},  // no boundary
    {0, 0, 21}, // a group ends before punctuation
    {0, 0, 32}, // a group ends before a preposition or a conjunction
    {0, 0, 40}, // a group ends after a word that bears a stress
};

// Punctuation; prepositions and conjunctions; punctuation and the words without a stress of
// their own, which lean on the next word: determiners, clitic and relative pronouns,
// prepositions, conjunctions.
const char *const esSyntagmeLists[] = {"F", "S./C.", "F/D.../PD.../PR../S./C."};

const SyntagmeNode esSyntagmeRules[] = {
    {{NEXT_WORD_TAGS, 0}, 1, 2, -1, -1}, {{STEST_RESULT, 1}, -1, -1, -1, 1},
    {{NEXT_WORD_TAGS, 1}, 3, 4, -1, -1}, {{STEST_RESULT, 2}, -1, -1, -1, 2},
    {{WORD_TAGS, 2}, 5, 6, -1, -1},      {{STEST_RESULT, 0}, -1, -1, -1, 3},
    {{STEST_RESULT, 3}, -1, -1, -1, 4},
};

} // namespace

EsSyntagmeModule::EsSyntagmeModule(const Reporter *owner)
    : SyntagmeModule(owner, 34, TESSIVANE_CP1252, &charsetTable[TESSIVANE_CP1252 - 1]) {
    tagSet = TagSet(spanishTagTree);
}

std::span<const SyntagmeResult> EsSyntagmeModule::actionTable() const {
    return esSyntagmeResults;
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
