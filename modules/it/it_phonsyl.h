#pragma once
#include "modules/polyglot/phonsyl.h"

namespace tessivane {

// The Italian phonemes and syllables: ":" doubles the consonant before it, "'" after a nucleus
// stresses its syllable, "," is dropped; the group is divided into syllables across its words.
class ItPhonsylModule : public PhonsylModule {
public:
    explicit ItPhonsylModule(const Reporter *owner);

    void prepare() override;
    size_t lookupPhonemes(const char *transcription, size_t length, PhonsylEntry *entries) override;
    void checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) override;
    void emitPhonemes(PhonsylEntry *entries, size_t count) override;

private:
    const Phoneme *sPhoneme = nullptr;
    const Phoneme *lengthPhoneme = nullptr;
    const Phoneme *stressPhoneme = nullptr;
    const Phoneme *secondaryPhoneme = nullptr;
};

ProcessingModule *createItPhonsylModule(const Reporter *owner);

} // namespace tessivane
