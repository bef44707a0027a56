#pragma once
#include "modules/polyglot/cutter.h"

namespace tessivane {

// The Fula tokeniser: cuts UTF-8 text with the scanner ff_cut_yy.
class FfCutterModule : public CutterModule {
public:
    explicit FfCutterModule(const Reporter *owner);

    int cutText() override;
};

ProcessingModule *createFfCutterModule(const Reporter *owner);

} // namespace tessivane
