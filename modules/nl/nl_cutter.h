#pragma once
#include "modules/polyglot/cutter.h"

namespace tessivane {

// The Dutch tokeniser: cuts cp1252 text with the generated scanner nl_cut_yy.
class NlCutterModule : public CutterModule {
public:
    explicit NlCutterModule(const Reporter *owner);

    int cutText() override;
    void purge() override;
    void flush() override;

private:
    // Initials whose period was given back at the end of the last run: the period that opens
    // the next run is judged after initials.
    int initials_ = 0;
};

ProcessingModule *createNlCutterModule(const Reporter *owner);

} // namespace tessivane
