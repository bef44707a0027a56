#pragma once
// The Zarma phonemes and syllables: the Hausa module with the Zarma numbering, where one
// consonant closes the syllable before a cluster and a nasal carrying a tone is a syllable of
// its own.
#include "modules/ha/ha_phonsyl.h"

namespace tessivane {

class DjePhonsylModule : public HaPhonsylModule {
public:
    explicit DjePhonsylModule(const Reporter *owner);

    void checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) override;
};

ProcessingModule *createDjePhonsylModule(const Reporter *owner);

} // namespace tessivane
