#pragma once
#include "modules/polyglot/cutter.h"

namespace tessivane {

// The Swahili tokeniser: cuts cp1252 text with its language's cut scanner. Declared for the
// module table; its scanner and its registration come with the cutting rules.
class SwCutterModule : public CutterModule {
public:
    explicit SwCutterModule(const Reporter *owner);

    int cutText() override;
};

} // namespace tessivane
