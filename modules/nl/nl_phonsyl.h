#pragma once
// The Dutch phonemes and syllables: the words of a group become PHO items, syllabified over the
// whole group by the transcription's syllable marks or, where it has none, by the consonants
// between the nuclei; each syllable is closed by an SGM SLB whose value holds its stress (3
// primary, 2 secondary) and length (16) flags, and the first word after init or a pause is
// opened by SLB -1.
#include "modules/polyglot/phonsyl.h"

namespace tessivane {

class NlPhonsylModule : public PhonsylModule {
public:
    explicit NlPhonsylModule(const Reporter *owner);

    void prepare() override;
    size_t lookupPhonemes(const char *transcription, size_t length, PhonsylEntry *entries) override;
    void checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) override;
    void emitPhonemes(PhonsylEntry *entries, size_t count) override;

private:
    // The marks of the voice's phoneme list, found at init.
    const Phoneme *length_ = nullptr;
    const Phoneme *primary_ = nullptr;
    const Phoneme *secondary_ = nullptr;
    const Phoneme *syllableMark_ = nullptr;
};

ProcessingModule *createNlPhonsylModule(const Reporter *owner);

} // namespace tessivane
