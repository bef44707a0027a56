#pragma once
#include "modules/polyglot/disambig.h"

namespace tessivane {

// The French disambiguation: the polyglot engine over the French record's compiled rules, its
// word questions answered by the topic scanner fr_dam_yy.
class FrDisambigModule : public DisambigModule {
public:
    explicit FrDisambigModule(const Reporter *owner);
};

ProcessingModule *createFrDisambigModule(const Reporter *owner);

} // namespace tessivane
