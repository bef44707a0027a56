#pragma once
// The Portuguese phrasing module: every word receives a break level from its tags, and each
// group's last word a level and a pause from its final punctuation.
#include <vector>

#include "modules/polyglot/promot.h"

namespace tessivane {

class PtPromotModule : public PromotModule {
public:
    explicit PtPromotModule(const Reporter *owner);
    // The module, or null when memory runs out.
    static ProcessingModule *create(const Reporter *owner);

    const char *punctuationTag() const override;
    void weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                      int count) override;
    void setBreakStrengths(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                           int count) override;
};

ProcessingModule *createPtPromotModule(const Reporter *owner);

} // namespace tessivane
