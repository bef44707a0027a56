/*
 * Stores a break kind in each word's mel: a first pass reads pause and tags, then setGroupEnds
 * goes over the groups. Group weights come from the shared default, and the constructor's tag tree
 * builds the tagSet that the tag tests read.
 */
#include "modules/ff/ff_promot.h"

#include <new>

#include <cstddef>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "modules/ff/ff_tags.h"

namespace tessivane {

namespace {

using language_code::FULA;

} // namespace

// charsetTable is indexed from encoding 1, hence the minus one.
FfPromotModule::FfPromotModule(const Reporter *owner, const TagNode *tagTree)
    : FfPromotModule(owner, FULA, TESSIVANE_UTF8, &charsetTable[TESSIVANE_UTF8 - 1], tagTree) {}

FfPromotModule::FfPromotModule(const Reporter *owner, LanguageCode language, int encoding,
                               const Charset *charset, const TagNode *tagTree)
    : PromotModule(owner, language, encoding, charset) {
    tagSet = TagSet(tagTree);
}

FfPromotModule::~FfPromotModule() = default;

const char *FfPromotModule::punctuationTag() const {
    return "F";
}

void FfPromotModule::weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                                  int count) {
    weightGroupsDefault(words, groups, count);
}

void FfPromotModule::setBreakStrengths(std::vector<PromotWord> &words,
                                       std::vector<PromotGroup> &groups, int count) {
    // Needs count of at least 1, as the last group's lastWord bounds the loop.
    const int last = groups[static_cast<size_t>(count - 1)].lastWord;
    auto levelOfTag = [this](const char *tags) {
        if (tagSet.matchList("D", tags) || tagSet.matchList("S", tags) ||
            tagSet.matchList("C", tags))
            return 1;
        return tagSet.matchList("F", tags) && tagSet.matchList("I", tags) ? 0 : 2;
    };
    for (int i = 0; i <= last; i++) {
        PromotWord &w = words[static_cast<size_t>(i)];
        // Cleared first so that an untagged word, skipped below, ends the loop with 0.
        w.mel = 0;
        // The window's last word always has the pause weightGroups gave it.
        if (w.pause != 0 && i < last)
            w.mel = 3;
        else if (w.tag.empty())
            continue;
        else
            w.mel = tagLevels_.get(w.tag, levelOfTag);
    }
    // Has to follow the loop, which overwrites every mel up to last.
    setGroupEnds(words, groups, count, 3);
}

ProcessingModule *createFfPromotModule(const Reporter *owner) {
    return new (std::nothrow) FfPromotModule(owner, fulaTagTree);
}

} // namespace tessivane
