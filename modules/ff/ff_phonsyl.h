#pragma once
// The Fula phonemes and syllables: the Wolof reading and items, the Hausa numbering, and the
// accent on the first syllable whose vowel carries a mark (else the second when its vowel does).
#include "modules/wo/wo_phonsyl.h"

namespace tessivane {

class FfPhonsylModule : public WoPhonsylModule {
public:
    explicit FfPhonsylModule(const Reporter *owner);

    void checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) override;
};

ProcessingModule *createFfPhonsylModule(const Reporter *owner);

} // namespace tessivane
