/*
 * Gives words their break strengths for Spanish phrasing. Group weighting is left to the shared
 * base, and the words whose strength is still negative are then filled in from their pause or tag.
 * Strengths found for a tag are kept in the module, so a repeated tag skips the pattern tests.
 */
#include "modules/es/es_promot.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/es/es_tags.h"

namespace tessivane {

EsPromotModule::EsPromotModule(const Reporter *owner)
    : PromotModule(owner, 34, TESSIVANE_CP1252, &charsetTable[TESSIVANE_CP1252 - 1]) {
    tagSet = TagSet(spanishTagTree);
}

void EsPromotModule::weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                                  int count) {
    weightGroupsByStg(words, groups, count);
}

void EsPromotModule::setBreakStrengths(std::vector<PromotWord> &words,
                                       std::vector<PromotGroup> &groups, int count) {
    if (count < 1)
        return;
    // With count at least 1, this is the last word of the last group; words beyond it are not
    // touched.
    const int last = groups[static_cast<size_t>(count - 1)].lastWord;
    for (int i = 0; i <= last && i < static_cast<int>(words.size()); i++) {
        PromotWord &w = words[static_cast<size_t>(i)];
        // A strength already set is kept.
        if (w.mel >= 0)
            continue;
        // A pause outranks the tag, so even a word without a tag gets 4 here.
        if (w.pause != 0) {
            w.mel = 4;
            continue;
        }
        if (w.tag.empty())
            continue;
        if (int strength = strengthOfTag(w.tag); strength >= 0)
            w.mel = strength;
    }
}

int EsPromotModule::strengthOfTag(const std::string &tag) {
    if (auto known = tagStrengths_.find(tag); known != tagStrengths_.end())
        return known->second;
    const char *t = tag.c_str();
    // A tag matching "O" or "DAC.." skips the weak strength but can still get 2; -1 is cached too.
    int strength = -1;
    if (tagSet.matchList("O", t) != 1 &&
        ((tagSet.matchList("D...", t) == 1 && tagSet.matchList("DAC..", t) != 1) ||
         tagSet.matchList("PA.../PD.../PX.../PR../S./C.", t) == 1))
        strength = 1;
    else if (tagSet.matchList(punctuationTag(), t) != 1)
        strength = 2;
    if (tagStrengths_.size() >= 4096) // tag combinations are few; a bound all the same
        tagStrengths_.clear();
    tagStrengths_.emplace(tag, strength);
    return strength;
}

ProcessingModule *createEsPromotModule(const Reporter *owner) {
    return new (std::nothrow) EsPromotModule(owner);
}

} // namespace tessivane
