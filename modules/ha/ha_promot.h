#pragma once
// The Hausa phrasing module: words with a pause and group-final punctuation receive break
// kinds 1 to 3. Zarma phrases the same way.
#include <vector>

#include "modules/polyglot/promot.h"

namespace tessivane {

struct TagNode;

class HaPromotModule : public PromotModule {
public:
    // tagTree: the tags the punctuation test reads.
    HaPromotModule(const Reporter *owner, const TagNode *tagTree);
    ~HaPromotModule() override;

    const char *punctuationTag() const override;
    void weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                      int count) override;
    void setBreakStrengths(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                           int count) override;

protected:
    HaPromotModule(const Reporter *owner, LanguageCode language, int encoding,
                   const Charset *charset, const TagNode *tagTree);
};

ProcessingModule *createHaPromotModule(const Reporter *owner);

} // namespace tessivane
