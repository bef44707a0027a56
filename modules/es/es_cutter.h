#pragma once
#include <string>

#include "modules/polyglot/cutter.h"

namespace tessivane {

// The Spanish tokeniser: cuts cp1252 text with the generated scanner es_cut_yy.
class EsCutterModule : public CutterModule {
public:
    explicit EsCutterModule(const Reporter *owner);

    int cutText() override;

    static ProcessingModule *create(const Reporter *owner);

private:
    // The kind (its four bytes) and text of the last word token cut, empty after punctuation.
    std::string wordBefore_;
};

ProcessingModule *createEsCutterModule(const Reporter *owner);

} // namespace tessivane
