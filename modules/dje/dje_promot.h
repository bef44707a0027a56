#pragma once
// The Zarma phrasing module: the Hausa phrasing over Zarma's language.
#include "modules/ha/ha_promot.h"

namespace tessivane {

class DjePromotModule : public HaPromotModule {
public:
    DjePromotModule(const Reporter *owner, const TagNode *tagTree);
    ~DjePromotModule() override;
};

ProcessingModule *createDjePromotModule(const Reporter *owner);

} // namespace tessivane
