#pragma once
// The Wolof phonemes and syllables: the first reading of each transcription becomes PHO items,
// a doubled consonant or a vowel with ":" long, syllables numbered and accented as in Hausa,
// each syllable closed by an SGM SLB. Fula shares the reading and the items.
#include "modules/polyglot/phonsyl.h"

namespace tessivane {

class WoPhonsylModule : public PhonsylModule {
public:
    explicit WoPhonsylModule(const Reporter *owner);

    void prepare() override;
    size_t lookupPhonemes(const char *transcription, size_t length, PhonsylEntry *entries) override;
    void checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) override;
    void emitPhonemes(PhonsylEntry *entries, size_t count) override;

protected:
    const Phoneme *lengthMark = nullptr; // ":", null where the voice lacks it
};

ProcessingModule *createWoPhonsylModule(const Reporter *owner);

} // namespace tessivane
