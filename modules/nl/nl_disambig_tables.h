#pragma once
// The compiled Dutch disambiguation rules, generated from nl_disambig_rules.tsv.
#include "modules/polyglot/disambig.h"
#include "modules/polyglot/language.h"

namespace tessivane {

using NlDamQuestionCount = QuestionRuleCount;
using NlDamTables = DisambigTables;
extern const NlDamTables nlDamTables;

} // namespace tessivane
