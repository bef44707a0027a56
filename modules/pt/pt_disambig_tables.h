#pragma once
// The compiled Portuguese disambiguation rules, generated from pt_disambig_rules.tsv.
#include "modules/polyglot/disambig.h"
#include "modules/polyglot/language.h"

namespace tessivane {

using PtDamQuestionCount = QuestionRuleCount;
using PtDamTables = DisambigTables;
extern const PtDamTables ptDamTables;

} // namespace tessivane
