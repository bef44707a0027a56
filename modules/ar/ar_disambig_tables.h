#pragma once
// The compiled Arabic disambiguation rules: the predisambiguation's, generated from
// ar_predisambig_rules.tsv, and the disambiguation's, from ar_disambig_rules.tsv.
#include "modules/polyglot/disambig.h"
#include "modules/polyglot/language.h"

namespace tessivane {

using ArDamQuestionCount = QuestionRuleCount;
using ArDamTables = DisambigTables;
extern const ArDamTables arPredamTables;
extern const ArDamTables arDamTables;

} // namespace tessivane
