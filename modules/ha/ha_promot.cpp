/*
 * Sets the break kinds of a phrase's words for Hausa, on top of the shared phrasing module. Group
 * weights come from the shared default; only the break step has code of its own, which marks
 * paused words first and then has the group ends set.
 */
#include "modules/ha/ha_promot.h"

#include <cstddef>
#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "modules/ha/ha_tags.h"

namespace tessivane {

namespace {

using language_code::HAUSA;

} // namespace

// The charset table starts at encoding 1, hence the index one below the encoding.
HaPromotModule::HaPromotModule(const Reporter *owner, const TagNode *tagTree)
    : HaPromotModule(owner, HAUSA, TESSIVANE_UTF8, &charsetTable[TESSIVANE_UTF8 - 1], tagTree) {}

HaPromotModule::HaPromotModule(const Reporter *owner, LanguageCode language, int encoding,
                               const Charset *charset, const TagNode *tagTree)
    : PromotModule(owner, language, encoding, charset) {
    tagSet = TagSet(tagTree);
}

HaPromotModule::~HaPromotModule() = default;

const char *HaPromotModule::punctuationTag() const {
    return "F";
}

void HaPromotModule::weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                                  int count) {
    weightGroupsDefault(words, groups, count);
}

void HaPromotModule::setBreakStrengths(std::vector<PromotWord> &words,
                                       std::vector<PromotGroup> &groups, int count) {
    // The last group is indexed directly, so count must be at least 1. lastWord is itself a word
    // index, so the loop includes it.
    const int last = groups[static_cast<size_t>(count - 1)].lastWord;
    for (int i = 0; i <= last; i++) {
        PromotWord &w = words[static_cast<size_t>(i)];
        if (w.pause != 0)
            w.mel = 1;
    }
    // Runs after the loop, so that whatever it sets at a group's end replaces the 1 given for a
    // pause.
    setGroupEnds(words, groups, count, 1);
}

ProcessingModule *createHaPromotModule(const Reporter *owner) {
    return new (std::nothrow) HaPromotModule(owner, hausaTagTree);
}

} // namespace tessivane
