#pragma once
// The compiled Spanish disambiguation rules, generated from es_disambig_rules.tsv.
#include "modules/polyglot/disambig.h"
#include "modules/polyglot/language.h"

namespace tessivane {

using EsDamQuestionCount = QuestionRuleCount;
using EsDamTables = DisambigTables;
extern const EsDamTables esDamTables;

} // namespace tessivane
