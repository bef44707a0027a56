#pragma once
// The compiled French disambiguation rules, generated from fr_disambig_rules.tsv.
#include <cstdint>
#include <span>

#include "modules/polyglot/disambig.h"
#include "modules/polyglot/language.h"

namespace tessivane {

using FrDamQuestionCount = QuestionRuleCount;
using FrDamTables = DisambigTables;
extern const FrDamTables frDamTables;

// Answers the questions whose byte in answers (one per question) is not 0 about the word of
// length bytes: 1 when the word belongs to the question's vocabulary, else 0.
void fr_runDamScanner(const char *text, size_t length, uint8_t *answers, Reporter *reporter);

} // namespace tessivane
