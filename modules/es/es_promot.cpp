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
    const int last = groups[static_cast<size_t>(count - 1)].lastWord;
    for (int i = 0; i <= last && i < static_cast<int>(words.size()); i++) {
        PromotWord &w = words[static_cast<size_t>(i)];
        if (w.mel >= 0)
            continue;
        if (w.pause != 0) {
            w.mel = 4;
            continue;
        }
        if (w.tag.empty())
            continue;
        const char *tag = w.tag.c_str();
        if (tagSet.matchList("O", tag) != 1) {
            const bool leans =
                (tagSet.matchList("D...", tag) == 1 && tagSet.matchList("DAC..", tag) != 1) ||
                tagSet.matchList("PA...", tag) == 1 || tagSet.matchList("PD...", tag) == 1 ||
                tagSet.matchList("PX...", tag) == 1 || tagSet.matchList("PR..", tag) == 1 ||
                tagSet.matchList("S.", tag) == 1 || tagSet.matchList("C.", tag) == 1;
            if (leans) {
                w.mel = 1;
                continue;
            }
        }
        if (tagSet.matchList(punctuationTag(), tag) != 1)
            w.mel = 2;
    }
}

ProcessingModule *createEsPromotModule(const Reporter *owner) {
    return new (std::nothrow) EsPromotModule(owner);
}

} // namespace tessivane
