#pragma once
#include "modules/polyglot/disambig.h"

namespace tessivane {

// The Italian disambiguation: the polyglot engine over the Italian record's compiled rules, its
// word-field questions answered by the scanner it_dam_yy.
class ItDisambigModule : public DisambigModule {
public:
    explicit ItDisambigModule(const Reporter *owner);
};

ProcessingModule *createItDisambigModule(const Reporter *owner);

} // namespace tessivane
