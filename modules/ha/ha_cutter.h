#pragma once
#include "modules/polyglot/utf8_cutter.h"

namespace tessivane {

// The Hausa tokeniser: cuts UTF-8 text with the scanner ha_cut_yy.
class HaCutterModule : public Utf8CutterModule {
public:
    explicit HaCutterModule(const Reporter *owner);
};

ProcessingModule *createHaCutterModule(const Reporter *owner);

} // namespace tessivane
