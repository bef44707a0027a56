#pragma once
// The zz promot: the promot base over the zz language with a simple weighting.
#include <cstdint>
#include <vector>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/polyglot/promot.h"
#include "support/zz_language.h"

namespace tessivane::test {

// The zz weighting: every group-final word gets level 1 and groupPause ms; breath groups
// longer than the maximum are bisected once all groups are counted. Punctuation without a
// level gets level 2.
class ZzPromot : public PromotModule {
public:
    explicit ZzPromot(const Reporter *owner, int32_t groupPause = 0)
        : PromotModule(owner, ZZ_LANGUAGE_CODE, TESSIVANE_UTF8, &charsetTable[TESSIVANE_UTF8 - 1]),
          groupPause(groupPause) {
        tagSet = TagSet(zzTagTree);
        alphabet = PhonemeAlphabet(33); // French: its alphabet gives the zz words their syllables
    }
    const char *punctuationTag() const override { return "F"; }
    void weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                      int count) override {
        int from = 0;
        while (from < static_cast<int>(words.size()) && !words[from].item)
            from++;
        for (int g = 0; g < count; g++) {
            int32_t syllables = 0;
            for (int i = from; i <= groups[g].lastWord; i++)
                syllables += words[i].syllables;
            from = groups[g].lastWord + 1;
            groups[g].syllables = syllables;
            breathGroupSyllables() += syllables;
            PromotWord &last = words[groups[g].lastWord];
            if (!last.melGiven)
                last.mel = 1;
            if (!last.pauseGiven)
                last.pause = groupPause;
        }
        while (breathGroupSyllables() > maxBreathGroupSyllables())
            bisectBreathGroup(count);
    }
    void setBreakStrengths(std::vector<PromotWord> &words, std::vector<PromotGroup> &,
                           int) override {
        for (auto &w : words)
            if (w.item && w.mel < 0 && !w.melGiven && w.tag == "F")
                w.mel = 2;
    }

    int32_t groupPause;
};

} // namespace tessivane::test
