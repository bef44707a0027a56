#pragma once
#include "modules/polyglot/cutter.h"

namespace tessivane {

// The Swahili tokeniser: cuts cp1252 text with the scanner sw_cut_yy.
class SwCutterModule : public CutterModule {
public:
    explicit SwCutterModule(const Reporter *owner);

    int cutText() override;
};

ProcessingModule *createSwCutterModule(const Reporter *owner);

} // namespace tessivane
