#pragma once
#include "modules/polyglot/utf8_cutter.h"

namespace tessivane {

// The Fula tokeniser: cuts UTF-8 text with the scanner ff_cut_yy, on the UTF-8 cutters' base.
class FfCutterModule : public Utf8CutterModule {
public:
    explicit FfCutterModule(const Reporter *owner);
};

ProcessingModule *createFfCutterModule(const Reporter *owner);

} // namespace tessivane
