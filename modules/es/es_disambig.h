#pragma once
// The Spanish disambiguation: the polyglot engine over the Spanish record's rules, six passes in
// a window of seven words; Spanish asks no word questions.
#include "modules/es/es_disambig_tables.h"
#include "modules/polyglot/disambig.h"

namespace tessivane {

class EsDisambigModule : public DisambigModule {
public:
    explicit EsDisambigModule(const Reporter *owner);

    void voiceChange(int) override {}
};

ProcessingModule *createEsDisambigModule(const Reporter *owner);

} // namespace tessivane
