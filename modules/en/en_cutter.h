#pragma once
#include "modules/polyglot/cutter.h"

namespace tessivane {

// The English tokeniser: cuts cp1252 text with the generated scanner en_cut_yy, which also reads
// numbers, dates, times, amounts, units and titles out as words.
class EnCutterModule : public CutterModule {
public:
    explicit EnCutterModule(const Reporter *owner);

    int cutText() override;

    static ProcessingModule *create(const Reporter *owner);
};

ProcessingModule *createEnCutterModule(const Reporter *owner);

} // namespace tessivane
