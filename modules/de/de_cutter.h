#pragma once
#include "modules/polyglot/cutter.h"

namespace tessivane {

// The German tokeniser: cuts cp1252 text with the generated scanner de_cut_yy, which also reads
// numbers, amounts, dates, times, units and titles out as German words.
class DeCutterModule : public CutterModule {
public:
    explicit DeCutterModule(const Reporter *owner);

    int cutText() override;

    static ProcessingModule *create(const Reporter *owner);
};

ProcessingModule *createDeCutterModule(const Reporter *owner);

} // namespace tessivane
