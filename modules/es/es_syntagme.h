#pragma once
// The Spanish chunking: the polyglot decision-tree engine over the Spanish rules. A group closes
// before punctuation, before a preposition or a conjunction, and after a stress-bearing word.
#include "modules/polyglot/syntagme.h"

namespace tessivane {

class EsSyntagmeModule : public SyntagmeModule {
public:
    explicit EsSyntagmeModule(const Reporter *owner);

    const char *rulesStamp() const override { return "Mon May 22 16:23:16 2017"; }
    std::span<const SyntagmeResult> actionTable() const override;
    std::span<const int32_t> kindMasks() const override;
    std::span<const SyllableTest> subTests() const override { return {}; }
    std::span<const char *const> wordLists() const override;
    std::span<const SyntagmeNode> ruleTable() const override;
};

ProcessingModule *createEsSyntagmeModule(const Reporter *owner);

} // namespace tessivane
