/*
 * Completes the Wolof base module's work with two Hausa passes over one entry array.
 */
#include "modules/ff/ff_phonsyl.h"

#include <new>

#include "modules/ha/ha_phonsyl.h"

namespace tessivane {

FfPhonsylModule::FfPhonsylModule(const Reporter *owner) : WoPhonsylModule(owner) {}

void FfPhonsylModule::checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) {
    // Numbering comes first and gates the accents: when numberSyllables returns false, markAccents
    // is not called for these entries.
    if (HaPhonsylModule::numberSyllables(*this, texts, entries, count,
                                         HaPhonsylModule::HAUSA_CLUSTERS, lengthMark))
        HaPhonsylModule::markAccents(entries, count, HaPhonsylModule::VOWEL_AND_MARK);
}

ProcessingModule *createFfPhonsylModule(const Reporter *owner) {
    return new (std::nothrow) FfPhonsylModule(owner);
}

} // namespace tessivane
