#pragma once
// The Swahili phrasing module: the Fula phrasing over Swahili's language and cp1252 text.
#include "modules/ff/ff_promot.h"

namespace tessivane {

class SwPromotModule : public FfPromotModule {
public:
    SwPromotModule(const Reporter *owner, const TagNode *tagTree);
    ~SwPromotModule() override;
};

ProcessingModule *createSwPromotModule(const Reporter *owner);

} // namespace tessivane
