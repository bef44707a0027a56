#pragma once
#include "modules/polyglot/cutter.h"

namespace tessivane {

// The Arabic tokeniser: cuts cp1256 text with the scanner ar_cut_yy into Arabic words, numbers,
// dates, times, ordinals written with the article, Latin and chat-alphabet words, Roman
// numerals, symbols and punctuation with sentence-end marks.
class ArCutterModule : public CutterModule {
public:
    explicit ArCutterModule(const Reporter *owner);

    void processItem(Item *item) override;
    int cutText() override;

    static ProcessingModule *create(const Reporter *owner);

private:
    // The last byte of the last text item read in the module's encoding (0 before any).
    unsigned char lastByte_ = 0;
};

ProcessingModule *createArCutterModule(const Reporter *owner);

} // namespace tessivane
