#pragma once
#include "modules/polyglot/disambig.h"

namespace tessivane {

// The Hausa disambiguation: the polyglot engine over the Hausa record, whose rule set is empty, so
// that every word goes on with its tags unchanged.
class HaDisambigModule : public DisambigModule {
public:
    explicit HaDisambigModule(const Reporter *owner);
};

ProcessingModule *createHaDisambigModule(const Reporter *owner);

} // namespace tessivane
