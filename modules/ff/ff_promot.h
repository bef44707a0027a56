#pragma once
// The Fula phrasing module: every word of the window receives a break kind, 0 to 5, from its
// pause, its tags and the punctuation that ends its group. Swahili phrases the same way.
#include <vector>

#include "modules/polyglot/promot.h"
#include "modules/polyglot/tag_levels.h"

namespace tessivane {

struct TagNode;

class FfPromotModule : public PromotModule {
public:
    // tagTree: the tags the break kinds read.
    FfPromotModule(const Reporter *owner, const TagNode *tagTree);
    ~FfPromotModule() override;

    const char *punctuationTag() const override;
    void weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                      int count) override;
    void setBreakStrengths(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                           int count) override;

protected:
    FfPromotModule(const Reporter *owner, LanguageCode language, int encoding,
                   const Charset *charset, const TagNode *tagTree);

private:
    TagLevels tagLevels_;
};

ProcessingModule *createFfPromotModule(const Reporter *owner);

} // namespace tessivane
