#pragma once
// The Dutch disambiguation: the polyglot engine over the Dutch record's compiled rules, four
// passes in a window of fifty words; Dutch asks no word questions.
#include "modules/polyglot/disambig.h"

namespace tessivane {

class NlDisambigModule : public DisambigModule {
public:
    explicit NlDisambigModule(const Reporter *owner);

    void voiceChange(int) override {}
};

ProcessingModule *createNlDisambigModule(const Reporter *owner);

} // namespace tessivane
