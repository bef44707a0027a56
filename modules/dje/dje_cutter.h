#pragma once
#include "modules/polyglot/cutter.h"

namespace tessivane {

// The Zarma tokeniser: cuts UTF-8 text with its language's cut scanner. Declared for the
// module table; its scanner and its registration come with the cutting rules.
class DjeCutterModule : public CutterModule {
public:
    explicit DjeCutterModule(const Reporter *owner);

    int cutText() override;
};

} // namespace tessivane
