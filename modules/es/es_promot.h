#pragma once
// Spanish prosodic phrasing: group ends take the break level and pause of their STG codes, and
// each other word a break strength from its tag (a word leaning on the next one a weak break).
#include <string>
#include <unordered_map>
#include <vector>

#include "modules/polyglot/promot.h"

namespace tessivane {

class EsPromotModule : public PromotModule {
public:
    explicit EsPromotModule(const Reporter *owner);

    const char *punctuationTag() const override { return "F"; }
    void weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                      int count) override;
    // Words still without a strength: 4 after a pause, 1 for determiners (other than "DAC.."),
    // the pronouns of kinds "PA", "PD", "PX", "PR", prepositions and conjunctions, 2 for the
    // other words with a tag; punctuation and words without tags stay unset.
    void setBreakStrengths(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                           int count) override;

private:
    // The strength a tag gives a word without a pause, -1 for none, which depends on the tag
    // alone: the tag patterns are matched once per tag the chain meets.
    int strengthOfTag(const std::string &tag);

    std::unordered_map<std::string, int> tagStrengths_;
};

ProcessingModule *createEsPromotModule(const Reporter *owner);

} // namespace tessivane
