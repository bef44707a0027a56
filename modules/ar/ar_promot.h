#pragma once
#include "modules/polyglot/promot.h"

namespace tessivane {

// The Arabic phrasing: the groups' STG codes give their last words a break level and a pause,
// the other words a strength from their tags; a question word lets the question's end break
// more strongly.
class ArPromotModule : public PromotModule {
public:
    explicit ArPromotModule(const Reporter *owner);

    const char *punctuationTag() const override { return "F"; }
    void weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                      int count) override;
    void setBreakStrengths(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                           int count) override;
};

ProcessingModule *createArPromotModule(const Reporter *owner);

} // namespace tessivane
