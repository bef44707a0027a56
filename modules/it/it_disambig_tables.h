#pragma once
// The compiled Italian disambiguation rules, generated from it_disambig_rules.tsv.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/disambig.h"
#include "modules/polyglot/language.h"

namespace tessivane {

class Reporter;

using ItDamQuestionCount = QuestionRuleCount;
using ItDamTables = DisambigTables;
extern const ItDamTables itDamTables;

constexpr int IT_DAM_QUESTIONS = 47;

// Answers the questions whose byte in answers (one per question) is not 0 about the word of
// length bytes: 1 when the word belongs to the question's field, else 0. When the word cannot
// be scanned every marked byte is cleared, so that no question counts it.
void it_runDamScanner(const char *text, size_t length, uint8_t *answers, Reporter *reporter);

} // namespace tessivane
