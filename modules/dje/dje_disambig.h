#pragma once
#include "modules/polyglot/disambig.h"

namespace tessivane {

// The Zarma disambiguation: the polyglot engine over the Zarma record, whose rule set is empty, so
// that every word goes on with its tags unchanged.
class DjeDisambigModule : public DisambigModule {
public:
    explicit DjeDisambigModule(const Reporter *owner);
};

ProcessingModule *createDjeDisambigModule(const Reporter *owner);

} // namespace tessivane
