/*
 * Sets up shared symbol reading, syllable numbering and item output for Wolof, borrowing the Hausa
 * clusters and accent rule. The mark fetched in prepare feeds the three later steps, so prepare
 * must come first; until then it is null, as for a voice without ":".
 */
#include "modules/wo/wo_phonsyl.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/voice/phoneme_list.h"
#include "modules/ha/ha_phonsyl.h"

namespace tessivane {

WoPhonsylModule::WoPhonsylModule(const Reporter *owner) : PhonsylModule(owner, TESSIVANE_UTF8) {}

void WoPhonsylModule::prepare() {
    lengthMark = phonemes->getPhoneme(":");
}

size_t WoPhonsylModule::lookupPhonemes(const char *transcription, size_t length,
                                       PhonsylEntry *entries) {
    SymbolReading how;
    how.firstReading = true;
    how.lengthen = true;
    how.lengthMark = lengthMark;
    return readSymbols(transcription, length, entries, how);
}

void WoPhonsylModule::checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) {
    // Accents are marked only if numbering returns true; otherwise the entries skip that step.
    if (HaPhonsylModule::numberSyllables(*this, texts, entries, count,
                                         HaPhonsylModule::HAUSA_CLUSTERS, lengthMark))
        HaPhonsylModule::markAccents(entries, count, HaPhonsylModule::LONG_VOWEL_NAME);
}

void WoPhonsylModule::emitPhonemes(PhonsylEntry *entries, size_t count) {
    emitSyllableItems(entries, count, lengthMark, nullptr);
}

// Gives null instead of throwing when memory runs out.
ProcessingModule *createWoPhonsylModule(const Reporter *owner) {
    return new (std::nothrow) WoPhonsylModule(owner);
}

} // namespace tessivane
