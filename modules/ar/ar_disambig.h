#pragma once
// The two Arabic disambiguations: the polyglot engine over the Arabic words (cp1256) and each
// module's compiled rules. ar_predisambig narrows single words in one pass; ar_disambig joins
// the pieces of cut words, then narrows single words. Neither asks word questions.
#include "modules/polyglot/disambig.h"

namespace tessivane {

// The slots of an Arabic rule set: its tables and how far its passes run ahead.
class ArRuleSetModule : public DisambigModule {
public:
    ArRuleSetModule(const Reporter *owner, const DisambigTables &tables, PassInfo info);

    void voiceChange(int) override {}

    const char *rulesStamp() const override { return tables_.stamp; }
    std::span<const int32_t> kindMasks() const override { return tables_.kindMasks; }
    std::span<const SubRuleRef> subRuleRefs() const override { return tables_.subRuleRefs; }
    std::span<const char *const> testStrings() const override { return tables_.testStrings; }
    std::span<const ConditionTest> conditionBlocks() const override { return tables_.conditions; }
    std::span<const DisambigAction> actionTable() const override { return tables_.actions; }
    int32_t passCount() const override { return static_cast<int32_t>(tables_.passHeads.size()); }
    const PassInfo &passInfo() const override { return info_; }
    std::span<const int32_t> passFirstEntry() const override { return tables_.passHeads; }
    std::span<const ExecEntry> execEntries() const override { return tables_.execEntries; }
    int32_t questionCount() const override { return 0; }
    void answerQuestions(const char *, size_t, uint8_t *) override {}

private:
    const DisambigTables &tables_;
    const PassInfo info_;
};

class ArPredisambigModule : public ArRuleSetModule {
public:
    explicit ArPredisambigModule(const Reporter *owner);
};

class ArDisambigModule : public ArRuleSetModule {
public:
    explicit ArDisambigModule(const Reporter *owner);
};

ProcessingModule *createArPredisambigModule(const Reporter *owner);
ProcessingModule *createArDisambigModule(const Reporter *owner);

} // namespace tessivane
