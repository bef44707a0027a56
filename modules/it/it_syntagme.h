#pragma once
#include "modules/polyglot/promot.h"
#include "modules/polyglot/syntagme.h"

namespace tessivane {

// The Italian chunking: the polyglot decision-tree engine over the compiled Italian rules.
class ItSyntagmeModule : public SyntagmeModule {
public:
    explicit ItSyntagmeModule(const Reporter *owner);

    const char *rulesStamp() const override;
    std::span<const SyntagmeResult> actionTable() const override;
    std::span<const int32_t> kindMasks() const override;
    std::span<const SyllableTest> subTests() const override;
    std::span<const char *const> wordLists() const override;
    std::span<const SyntagmeNode> ruleTable() const override;
};

// The Italian phrasing: the groups' STG codes give their last words a break level and a pause,
// and the other words a level from their tags.
class ItPromotModule : public PromotModule {
public:
    explicit ItPromotModule(const Reporter *owner);

    const char *punctuationTag() const override { return "F"; }
    void weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                      int count) override;
    void setBreakStrengths(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                           int count) override;
};

ProcessingModule *createItSyntagmeModule(const Reporter *owner);
ProcessingModule *createItPromotModule(const Reporter *owner);

} // namespace tessivane
