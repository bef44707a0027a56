#pragma once
#include "modules/polyglot/cutter.h"

namespace tessivane {

// The Italian tokeniser: cuts cp1252 text with the generated scanner it_cut_yy into words by
// letter case, numbers, dates, times, ordinals, Roman numerals, initials, address pieces,
// symbols and punctuation with sentence-end marks.
class ItCutterModule : public CutterModule {
public:
    explicit ItCutterModule(const Reporter *owner);

    int cutText() override;

    static ProcessingModule *create(const Reporter *owner);
};

ProcessingModule *createItCutterModule(const Reporter *owner);

} // namespace tessivane
