#pragma once
#include "modules/polyglot/disambig.h"

namespace tessivane {

// The Swahili disambiguation: the polyglot engine over the Swahili record, whose rule set is empty,
// so that every word goes on with its tags unchanged.
class SwDisambigModule : public DisambigModule {
public:
    explicit SwDisambigModule(const Reporter *owner);
};

ProcessingModule *createSwDisambigModule(const Reporter *owner);

} // namespace tessivane
