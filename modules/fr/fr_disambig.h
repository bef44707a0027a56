#pragma once
#include "modules/polyglot/disambig.h"

namespace tessivane {

// The French disambiguation: the polyglot engine over the compiled French rules, its word
// questions answered by the topic scanner fr_dam_yy.
class FrDisambigModule : public DisambigModule {
public:
    explicit FrDisambigModule(const Reporter *owner);

    void voiceChange(int voiceIndex) override;

    const char *rulesStamp() const override;
    std::span<const int32_t> kindMasks() const override;
    std::span<const SubRuleRef> subRuleRefs() const override;
    std::span<const char *const> testStrings() const override;
    std::span<const ConditionTest> conditionBlocks() const override;
    std::span<const DisambigAction> actionTable() const override;
    int32_t passCount() const override;
    const PassInfo &passInfo() const override;
    std::span<const int32_t> passFirstEntry() const override;
    std::span<const ExecEntry> execEntries() const override;
    int32_t questionCount() const override;
    void answerQuestions(const char *text, size_t length, uint8_t *answers) override;
};

ProcessingModule *createFrDisambigModule(const Reporter *owner);

} // namespace tessivane
