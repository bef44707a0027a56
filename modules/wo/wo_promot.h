#pragma once
// The Wolof phrasing module: every word receives a break level from its tags (1 for
// determiners, prepositions, conjunctions and relative pronouns, 2 for nouns, adjectives, verbs,
// adverbs and pronouns, 3 after a pause), and the last word of each group a level and a pause
// from the punctuation that ends it.
#include <vector>

#include "modules/polyglot/promot.h"
#include "modules/polyglot/tag_levels.h"

namespace tessivane {

class WoPromotModule : public PromotModule {
public:
    explicit WoPromotModule(const Reporter *owner);
    ~WoPromotModule() override;

    const char *punctuationTag() const override;
    void weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                      int count) override;
    void setBreakStrengths(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                           int count) override;

private:
    TagLevels tagLevels_;
};

ProcessingModule *createWoPromotModule(const Reporter *owner);

} // namespace tessivane
