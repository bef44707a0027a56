/*
 * Works on one array of phoneme entries in place. The lookup fills it, checkWordEdges numbers the
 * syllables and then marks the accent over those numbers, and emitPhonemes turns the result into
 * items. The marking therefore has to come before the emission.
 */
#include "modules/sw/sw_phonsyl.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/voice/phoneme_list.h"
#include "modules/ha/ha_phonsyl.h"

namespace tessivane {

SwPhonsylModule::SwPhonsylModule(const Reporter *owner) : PhonsylModule(owner, TESSIVANE_CP1252) {}

size_t SwPhonsylModule::lookupPhonemes(const char *transcription, size_t length,
                                       PhonsylEntry *entries) {
    SymbolReading how;
    how.firstReading = true;
    return readSymbols(transcription, length, entries, how);
}

void SwPhonsylModule::checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) {
    if (!HaPhonsylModule::numberSyllables(*this, texts, entries, count,
                                          HaPhonsylModule::SWAHILI_CLUSTERS, nullptr))
        return;
    // An entry with an item opens a word, and the entries without one after it belong to that
    // word.
    for (size_t first = 0; first < count;) {
        size_t end = first + 1;
        while (end < count && !entries[end].item)
            ++end;
        size_t vowels[2] = {count, count}; // the last two vowels, latest first
        // Vowels at 1, 3 and 5 end as {5, 3}, so entry 3 picks the syllable; a single vowel leaves
        // vowels[1] at count and the word unaccented.
        for (size_t i = first; i < end; ++i)
            if (entries[i].phoneme->phonemeClass == 2) {
                vowels[1] = vowels[0];
                vowels[0] = i;
            }
        if (vowels[1] < count && entries[vowels[1]].syllable >= 0) {
            // Copied first, because the loop overwrites the entry it came from with -1, the
            // accent's mark.
            const int32_t syllable = entries[vowels[1]].syllable;
            for (size_t i = first; i < end; ++i)
                if (entries[i].syllable == syllable)
                    entries[i].syllable = -1;
        }
        first = end;
    }
}

void SwPhonsylModule::emitPhonemes(PhonsylEntry *entries, size_t count) {
    emitSyllableItems(entries, count, nullptr, nullptr);
}

ProcessingModule *createSwPhonsylModule(const Reporter *owner) {
    return new (std::nothrow) SwPhonsylModule(owner);
}

} // namespace tessivane
