#include "modules/pt/pt_promot.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/pt/pt_tags.h"

namespace tessivane {

namespace {

// The group-final punctuation levels: 3 for a pause mark or a bracket, 4 for a question, 5 for
// an exclamation or a full stop.
constexpr int16_t PAUSE_LEVEL = 3;

// The tags of words that lean on the next one: determiners, prepositions, conjunctions,
// pronominal adverbs and the E class.
const char *const CLITIC_PATTERNS[] = {"D...", "S.", "C.", "RP.", "E."};

} // namespace

PtPromotModule::PtPromotModule(const Reporter *owner)
    : PromotModule(owner, LanguageCode(3), TESSIVANE_CP1252, &charsetTable[TESSIVANE_CP1252 - 1]) {
    tagSet = TagSet(portugueseTagTree);
}

ProcessingModule *PtPromotModule::create(const Reporter *owner) {
    return new (std::nothrow) PtPromotModule(owner);
}

ProcessingModule *createPtPromotModule(const Reporter *owner) {
    return PtPromotModule::create(owner);
}

const char *PtPromotModule::punctuationTag() const {
    return "F";
}

void PtPromotModule::weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                                  int count) {
    weightGroupsDefault(words, groups, count);
}

void PtPromotModule::setBreakStrengths(std::vector<PromotWord> &words,
                                       std::vector<PromotGroup> &groups, int count) {
    setCliticBreakStrengths(words, groups, count, CLITIC_PATTERNS, PAUSE_LEVEL);
}

} // namespace tessivane
