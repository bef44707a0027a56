#include "modules/nl/nl_promot.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "modules/nl/nl_tags.h"

namespace tessivane {

namespace {

using language_code::DUTCH;

// The group-final punctuation levels: 3 for a pause mark or a bracket, 4 for a question, 5 for
// an exclamation or a full stop.
constexpr int16_t PAUSE_LEVEL = 3;

// The tags of words that lean on the next one: definite and demonstrative determiners,
// adpositions, conjunctions and pronouns.
const char *const CLITIC_PATTERNS[] = {"DD....", "S.", "C.", "P....."};

} // namespace

NlPromotModule::NlPromotModule(const Reporter *owner)
    : PromotModule(owner, DUTCH, TESSIVANE_CP1252, &charsetTable[TESSIVANE_CP1252 - 1]) {
    tagSet = TagSet(dutchTagTree);
}

ProcessingModule *createNlPromotModule(const Reporter *owner) {
    return new (std::nothrow) NlPromotModule(owner);
}

const char *NlPromotModule::punctuationTag() const {
    return "F";
}

void NlPromotModule::weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                                  int count) {
    weightGroupsDefault(words, groups, count);
}

void NlPromotModule::setBreakStrengths(std::vector<PromotWord> &words,
                                       std::vector<PromotGroup> &groups, int count) {
    setCliticBreakStrengths(words, groups, count, CLITIC_PATTERNS, PAUSE_LEVEL);
}

} // namespace tessivane
