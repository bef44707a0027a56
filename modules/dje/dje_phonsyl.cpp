/*
 * Numbers the syllables of a batch of word entries with the Zarma cluster setting in place of the
 * Hausa step, and marks accents only when that numbering returns true.
 */
#include "modules/dje/dje_phonsyl.h"

#include <new>

namespace tessivane {

DjePhonsylModule::DjePhonsylModule(const Reporter *owner) : HaPhonsylModule(owner) {}

void DjePhonsylModule::checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) {
    if (numberSyllables(*this, texts, entries, count, ZARMA_CLUSTERS, lengthMark))
        markAccents(entries, count, LONG_VOWEL_NAME);
}

ProcessingModule *createDjePhonsylModule(const Reporter *owner) {
    return new (std::nothrow) DjePhonsylModule(owner);
}

} // namespace tessivane
