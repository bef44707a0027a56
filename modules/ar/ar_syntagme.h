#pragma once
#include "modules/polyglot/syntagme.h"

namespace tessivane {

// The Arabic chunking: the polyglot decision-tree engine over the compiled Arabic rules, on
// cp1256 words.
class ArSyntagmeModule : public SyntagmeModule {
public:
    explicit ArSyntagmeModule(const Reporter *owner);

    const char *rulesStamp() const override;
    std::span<const SyntagmeResult> actionTable() const override;
    std::span<const int32_t> kindMasks() const override;
    std::span<const SyllableTest> subTests() const override;
    std::span<const char *const> wordLists() const override;
    std::span<const SyntagmeNode> ruleTable() const override;
};

ProcessingModule *createArSyntagmeModule(const Reporter *owner);

} // namespace tessivane
