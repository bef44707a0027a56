#pragma once
#include "modules/polyglot/syntagme.h"

namespace tessivane {

// The French chunking: the polyglot decision-tree engine over the compiled French rules; the
// group ids it gives run from 0 to 155.
class FrSyntagmeModule : public SyntagmeModule {
public:
    explicit FrSyntagmeModule(const Reporter *owner);

    const char *rulesStamp() const override;
    std::span<const SyntagmeResult> actionTable() const override;
    std::span<const int32_t> kindMasks() const override;
    std::span<const SyllableTest> subTests() const override;
    std::span<const char *const> wordLists() const override;
    std::span<const SyntagmeNode> ruleTable() const override;
};

ProcessingModule *createFrSyntagmeModule(const Reporter *owner);

} // namespace tessivane
