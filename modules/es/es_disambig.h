#pragma once
// The Spanish disambiguation: the polyglot engine over the Spanish record's rules, six passes in
// a window of seven words; Spanish asks no word questions.
#include "modules/polyglot/disambig.h"

namespace tessivane {

struct DisambigTables;

// The Spanish disambiguation rules. The seed holds the six passes, each ended at once; their
// rules are language data.
extern const DisambigTables esDamTables;

class EsDisambigModule : public DisambigModule {
public:
    explicit EsDisambigModule(const Reporter *owner);

    void voiceChange(int) override {}
};

ProcessingModule *createEsDisambigModule(const Reporter *owner);

} // namespace tessivane
