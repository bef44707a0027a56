#include "modules/wo/wo_promot.h"

#include <cstddef>
#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "modules/wo/wo_tags.h"

namespace tessivane {

namespace {

using language_code::WOLOF;
// The tag patterns of the two tag levels, each list tested in order.
constexpr const char *LEVEL_ONE[] = {"D.", "S", "C.", "RP"};
constexpr const char *LEVEL_TWO[] = {"N.", "A", "V", "RG", "P."};

} // namespace

WoPromotModule::WoPromotModule(const Reporter *owner)
    : PromotModule(owner, WOLOF, TESSIVANE_UTF8, &charsetTable[TESSIVANE_UTF8 - 1]) {
    tagSet = TagSet(wolofTagTree);
}

WoPromotModule::~WoPromotModule() = default;

const char *WoPromotModule::punctuationTag() const {
    return "F";
}

void WoPromotModule::weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                                  int count) {
    weightGroupsDefault(words, groups, count);
}

void WoPromotModule::setBreakStrengths(std::vector<PromotWord> &words,
                                       std::vector<PromotGroup> &groups, int count) {
    const int last = groups[static_cast<size_t>(count - 1)].lastWord;
    auto matchesOne = [this](const auto &patterns, const char *tags) {
        for (const char *p : patterns)
            if (tagSet.matchList(p, tags))
                return true;
        return false;
    };
    // 1 or 2 by the first list a tag matches, 0 for neither (the word's level is kept).
    auto levelOfTag = [&](const char *tags) {
        return matchesOne(LEVEL_ONE, tags) ? 1 : matchesOne(LEVEL_TWO, tags) ? 2 : 0;
    };
    for (int i = 0; i <= last; i++) {
        PromotWord &w = words[static_cast<size_t>(i)];
        // The window's last word always has the pause weightGroups gave it.
        if (w.pause != 0)
            w.mel = 3;
        else if (const int level = tagLevels_.get(w.tag, levelOfTag); level != 0)
            w.mel = level;
    }
    setGroupEnds(words, groups, count, 3);
}

ProcessingModule *createWoPromotModule(const Reporter *owner) {
    return new (std::nothrow) WoPromotModule(owner);
}

} // namespace tessivane
