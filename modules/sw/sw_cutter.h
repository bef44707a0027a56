#pragma once
#include "modules/polyglot/utf8_cutter.h"

namespace tessivane {

// The Swahili tokeniser: cuts cp1252 text with the scanner sw_cut_yy, on the UTF-8 cutters'
// base (its state and driver).
class SwCutterModule : public Utf8CutterModule {
public:
    explicit SwCutterModule(const Reporter *owner);
};

ProcessingModule *createSwCutterModule(const Reporter *owner);

} // namespace tessivane
