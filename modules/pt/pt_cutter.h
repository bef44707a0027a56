#pragma once
#include <string>

#include "modules/polyglot/cutter.h"

namespace tessivane {

// The Portuguese tokeniser: cuts cp1252 text with the generated scanner pt_cut_yy.
class PtCutterModule : public CutterModule {
public:
    explicit PtCutterModule(const Reporter *owner);

    int cutText() override;

private:
    // The kind (its four bytes) and text of the last word token cut, empty after punctuation.
    std::string wordBefore_;
};

ProcessingModule *createPtCutterModule(const Reporter *owner);

} // namespace tessivane
