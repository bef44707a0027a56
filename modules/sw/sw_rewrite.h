#pragma once
// The Swahili rewrite module: an empty rule set, as Fula's, over cp1252 words.
#include "modules/ff/ff_rewrite.h"

namespace tessivane {

class SwRewriteModule : public FfRewriteModule {
public:
    explicit SwRewriteModule(const Reporter *owner);
    ~SwRewriteModule() override;

    const char *rulesStamp() override;
};

ProcessingModule *createSwRewriteModule(const Reporter *owner);

} // namespace tessivane
