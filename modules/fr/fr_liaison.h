#pragma once
#include "modules/polyglot/liaison.h"

namespace tessivane {

// The French rule list, generated from fr_liaison_rules.tsv: its rules in order, then the
// closing rule that decides the junctions no rule takes.
extern const LiaisonRule frLiaisonRules[];
extern const int frLiaisonRuleCount;

// French liaisons: the liaison base with the French rules, over cp1252 words.
class FrLiaisonModule : public LiaisonModule {
public:
    explicit FrLiaisonModule(const Reporter *owner);

    const char *rulesStamp() override;
    const LiaisonRule *liaisonRules() override;
};

ProcessingModule *createFrLiaisonModule(const Reporter *owner);

} // namespace tessivane
