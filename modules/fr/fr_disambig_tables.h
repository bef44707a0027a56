#pragma once
// The compiled French disambiguation rules, generated from fr_disambig_rules.tsv.
#include <cstdint>
#include <span>

#include "modules/polyglot/disambig.h"

namespace tessivane {

// Rules of one topic question that answer yes and no.
struct FrDamQuestionCount {
    int32_t yes;
    int32_t no;
};

struct FrDamTables {
    const char *stamp;
    std::span<const int32_t> kindMasks; // ends with 0
    std::span<const SubRuleRef> subRuleRefs;
    std::span<const char *const> testStrings; // entry 0 null
    std::span<const ConditionTest> conditions;
    std::span<const DisambigAction> actions;
    std::span<const int32_t> passHeads;
    std::span<const ExecEntry> execEntries;
    std::span<const FrDamQuestionCount> questionRules;
};
extern const FrDamTables frDamTables;

// Answers the questions whose byte in answers (one per question) is not 0 about the word of
// length bytes: 1 when the word belongs to the question's vocabulary, else 0.
void fr_runDamScanner(const char *text, size_t length, uint8_t *answers, Reporter *reporter);

} // namespace tessivane
