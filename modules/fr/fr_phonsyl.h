#pragma once
#include <cstddef>

#include "modules/polyglot/phonsyl.h"

namespace tessivane {

struct Phoneme;

// French phonemes and syllables: maps cp1252 transcriptions onto the voice's phonemes and
// numbers the syllables of each stretch of words, a syllable running across word boundaries.
class FrPhonsylModule : public PhonsylModule {
public:
    explicit FrPhonsylModule(const Reporter *owner);

    void prepare() override;
    size_t lookupPhonemes(const char *transcription, size_t length, PhonsylEntry *entries) override;
    void checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) override;
    void emitPhonemes(PhonsylEntry *entries, size_t count) override;

    int ignoreE = 1;
    const Phoneme *ePhoneme = nullptr;

private:
    struct Nucleus {
        size_t index;       // count when none
        bool skipped;       // an "E" was passed over
        size_t lastSkipped; // the last "E" passed over
    };
    Nucleus findNucleus(const PhonsylEntry *entries, size_t count, size_t start, bool skipE) const;
    bool isNucleus(const PhonsylEntry &entry) const;
    const char *listName() const;
};

ProcessingModule *createFrPhonsylModule(const Reporter *owner);

} // namespace tessivane
