#pragma once
// The Swahili phonemes and syllables: the first reading of each transcription becomes PHO
// items, syllables are numbered over the group, each word is accented on the syllable of its
// second-to-last vowel, and every syllable is closed by an SGM SLB.
#include "modules/polyglot/phonsyl.h"

namespace tessivane {

class SwPhonsylModule : public PhonsylModule {
public:
    explicit SwPhonsylModule(const Reporter *owner);

    void prepare() override {}
    size_t lookupPhonemes(const char *transcription, size_t length, PhonsylEntry *entries) override;
    void checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) override;
    void emitPhonemes(PhonsylEntry *entries, size_t count) override;
};

ProcessingModule *createSwPhonsylModule(const Reporter *owner);

} // namespace tessivane
