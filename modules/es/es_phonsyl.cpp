/*
 * Turns the transcriptions of a group into phoneme items with syllable ends. The syllable step
 * works on the looked-up entries, and the emission then reads their syllable numbers, so the three
 * steps must keep that order.
 */
#include "modules/es/es_phonsyl.h"

#include <memory>
#include <new>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"

namespace tessivane {

EsPhonsylModule::EsPhonsylModule(const Reporter *owner) : PhonsylModule(owner, TESSIVANE_CP1252) {}

void EsPhonsylModule::prepare() {
    // Without a phoneme list this is null, and the syllabifier is handed that null.
    fricative_ = phonemes ? phonemes->getPhoneme("F") : nullptr;
}

size_t EsPhonsylModule::lookupPhonemes(const char *transcription, size_t length,
                                       PhonsylEntry *entries) {
    return lookupSymbols(transcription, length, entries);
}

void EsPhonsylModule::checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) {
    syllabifyByOnsets(texts, entries, count, fricative_);
}

void EsPhonsylModule::emitPhonemes(PhonsylEntry *entries, size_t count) {
    ItemPlacer place(*this, "es_phonsyl");
    int32_t syllable = 0;
    int16_t stressed = 0;
    for (size_t i = 0; i < count; ++i) {
        place.enter(entries[i]);
        const Phoneme &phoneme = *entries[i].phoneme;
        place.phoneme(phoneme);
        // Stress is read from the length of the name: a class 2 phoneme with a two-character name
        // gives 1, any other length 0.
        if (phoneme.phonemeClass == 2)
            stressed = phoneme.name.size() == 2 ? 1 : 0;
        // A syllable closes at its last entry: numbers 0, 0, 1 put a mark after the second and the
        // third.
        if (i + 1 == count || entries[i + 1].syllable != syllable) {
            place.segment(SGM_SLB, stressed);
            if (i + 1 < count)
                syllable = entries[i + 1].syllable;
        }
    }
}

ProcessingModule *createEsPhonsylModule(const Reporter *owner) {
    return new (std::nothrow) EsPhonsylModule(owner);
}

} // namespace tessivane
