#pragma once
#include "modules/polyglot/utf8_cutter.h"

namespace tessivane {

// The Wolof tokeniser: cuts UTF-8 text with the generated scanner wo_cut_yy.
class WoCutterModule : public Utf8CutterModule {
public:
    explicit WoCutterModule(const Reporter *owner);
};

ProcessingModule *createWoCutterModule(const Reporter *owner);

} // namespace tessivane
