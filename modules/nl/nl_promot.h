#pragma once
// The Dutch phrasing module: every word receives a break level from its tags, and each group's
// last word a level and a pause from its final punctuation.
#include <vector>

#include "modules/polyglot/promot.h"

namespace tessivane {

class NlPromotModule : public PromotModule {
public:
    explicit NlPromotModule(const Reporter *owner);

    const char *punctuationTag() const override;
    void weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                      int count) override;
    void setBreakStrengths(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                           int count) override;
};

ProcessingModule *createNlPromotModule(const Reporter *owner);

} // namespace tessivane
