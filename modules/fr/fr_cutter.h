#pragma once
#include "modules/polyglot/cutter.h"

namespace tessivane {

// The French tokeniser: cuts cp1252 text with the generated scanner fr_cut_yy.
class FrCutterModule : public CutterModule {
public:
    explicit FrCutterModule(const Reporter *owner);

    int cutText() override;
};

ProcessingModule *createFrCutterModule(const Reporter *owner);

} // namespace tessivane
