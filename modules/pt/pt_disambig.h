#pragma once
// The Portuguese disambiguation: the polyglot engine over the Portuguese record's compiled
// rules, three passes staggered over a window of seven words; Portuguese asks no word questions.
#include "modules/polyglot/disambig.h"

namespace tessivane {

class PtDisambigModule : public DisambigModule {
public:
    explicit PtDisambigModule(const Reporter *owner);

    void voiceChange(int) override {}
};

ProcessingModule *createPtDisambigModule(const Reporter *owner);

} // namespace tessivane
