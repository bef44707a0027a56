#pragma once
// The Spanish phonemes and syllables: the words of a group become PHO items, syllabified over
// the whole group, each syllable closed by an SGM SLB whose value is 1 after a stressed vowel,
// 0 otherwise, and -1 before the first phoneme after a pause.
#include "modules/polyglot/phonsyl.h"

namespace tessivane {

class EsPhonsylModule : public PhonsylModule {
public:
    explicit EsPhonsylModule(const Reporter *owner);

    void purge() override {}
    void prepare() override;
    size_t lookupPhonemes(const char *transcription, size_t length, PhonsylEntry *entries) override;
    void checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) override;
    void emitPhonemes(PhonsylEntry *entries, size_t count) override;

private:
    const Phoneme *fricative_ = nullptr; // "F", which opens clusters like the stops
};

ProcessingModule *createEsPhonsylModule(const Reporter *owner);

} // namespace tessivane
