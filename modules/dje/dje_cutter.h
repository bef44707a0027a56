#pragma once
#include "modules/polyglot/utf8_cutter.h"

namespace tessivane {

// The Zarma tokeniser: cuts UTF-8 text with the scanner dje_cut_yy.
class DjeCutterModule : public Utf8CutterModule {
public:
    explicit DjeCutterModule(const Reporter *owner);
};

ProcessingModule *createDjeCutterModule(const Reporter *owner);

} // namespace tessivane
