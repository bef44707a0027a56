#pragma once
#include "modules/polyglot/disambig.h"

namespace tessivane {

// The Fula disambiguation: the polyglot engine over the Fula record, whose rule set is empty, so
// that every word goes on with its tags unchanged.
class FfDisambigModule : public DisambigModule {
public:
    explicit FfDisambigModule(const Reporter *owner);
};

ProcessingModule *createFfDisambigModule(const Reporter *owner);

} // namespace tessivane
