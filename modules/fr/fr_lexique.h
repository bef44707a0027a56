#pragma once
#include "modules/polyglot/lexique.h"

namespace tessivane {

// The French lexique: the lexique base over the French record, with the French number readers.
// Words are cp1252.
class FrLexiqueModule : public LexiqueModule {
public:
    explicit FrLexiqueModule(const Reporter *owner);

    int readNumbers(ReadingList &list, const LexiqueWord &word, int country) override;

    // The token kinds the number readers gave the last word they read.
    uint32_t readKinds() const { return readKinds_; }

private:
    uint32_t readKinds_ = 0;
};

// The French character names in transcription, by cp1252 byte.
extern const char *const frCodeStrings[256];

ProcessingModule *createFrLexiqueModule(const Reporter *owner);

} // namespace tessivane
