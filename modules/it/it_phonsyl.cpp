/*
 * Turns phonemic transcriptions into placed phonemes with syllable ends and stress. prepare
 * fetches the marks that later steps compare by pointer, so it has to run first. lookupPhonemes
 * fills the entry array, checkWordEdges writes syllable numbers into it, and emitPhonemes closes a
 * syllable wherever the number changes. Stress marks stay in the array as ordinary entries until
 * emission, which turns them into a flag on the syllable's end.
 */
#include "modules/it/it_phonsyl.h"

#include <memory>
#include <new>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"

namespace tessivane {

namespace {
// The voice's phoneme classes as the Italian syllables read them.
constexpr int32_t SILENCE = 0;
constexpr int32_t CLASS_CONSONANT = 1;
constexpr int32_t CLASS_VOWEL = 2;
constexpr int32_t ATTACHED = 3;
constexpr int32_t NUCLEUS = 4;

// An entry without a phoneme gets -1, which matches no class, so it is neither silence, consonant
// nor nucleus.
int32_t classOfEntry(const PhonsylEntry &entry) {
    return entry.phoneme ? entry.phoneme->phonemeClass : -1;
}
bool isNucleus(const PhonsylEntry &entry) {
    int32_t c = classOfEntry(entry);
    return c == CLASS_VOWEL || c == NUCLEUS;
}
// A consonant that may follow another in an onset.
bool joinsOnset(const PhonsylEntry &entry) {
    int32_t sub = entry.phoneme ? entry.phoneme->subclass : -1;
    return sub == 4 || sub == 6;
}
} // namespace

ItPhonsylModule::ItPhonsylModule(const Reporter *owner) : PhonsylModule(owner, TESSIVANE_CP1252) {}

// Without a phoneme list all four pointers are null, which ends in the same configuration failure
// as a missing symbol.
void ItPhonsylModule::prepare() {
    sPhoneme = phonemes ? phonemes->getPhoneme("s") : nullptr;
    lengthPhoneme = phonemes ? phonemes->getPhoneme(":") : nullptr;
    stressPhoneme = phonemes ? phonemes->getPhoneme("'") : nullptr;
    secondaryPhoneme = phonemes ? phonemes->getPhoneme(",") : nullptr;
    if (!sPhoneme || !lengthPhoneme || !stressPhoneme || !secondaryPhoneme)
        fail(this, ERR_CONFIG, "Could not find mandatory symbol(s) in the phonemes alphabet");
}

// The replacement runs in place and upwards, so repeated marks chain: after a consonant t, "t::"
// becomes t t t. The loop starts at 1, so a mark that opens the transcription is left for
// emitPhonemes.
size_t ItPhonsylModule::lookupPhonemes(const char *transcription, size_t length,
                                       PhonsylEntry *entries) {
    size_t n = lookupSymbols(transcription, length, entries);
    // A long consonant is the consonant twice.
    for (size_t i = 1; i < n; i++)
        if (entries[i].phoneme == lengthPhoneme && classOfEntry(entries[i - 1]) == CLASS_CONSONANT)
            entries[i].phoneme = entries[i - 1].phoneme;
    return n;
}

void ItPhonsylModule::checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) {
    if (count == 0)
        return;
    if (classOfEntry(entries[count - 1]) == SILENCE)
        fail(this, ERR_MISUSE, "last phoneme of the word '%s' is a silence", texts);
    if (classOfEntry(entries[0]) == SILENCE)
        fail(this, ERR_MISUSE, "first phoneme of the word '%s' is a silence", texts);
    // count stands for "no nucleus found"; such a group becomes the single syllable 0.
    size_t last = count;
    for (size_t i = count; i-- > 0;)
        if (isNucleus(entries[i])) {
            last = i;
            break;
        }
    if (last == count) {
        for (size_t i = 0; i < count; i++)
            entries[i].syllable = 0;
        return;
    }
    size_t consonants = 0;
    size_t nucleus = scanWordPhonemes(entries, count, 0, consonants);
    int32_t s = 0;
    markSyllable(entries, count, s, 0, nucleus);
    // Stopping at the last nucleus means a scan starts only while another nucleus lies ahead.
    while (nucleus < last) {
        size_t from = nucleus + 1;
        while (from < last && classOfEntry(entries[from]) == ATTACHED)
            from++;
        consonants = 0;
        size_t next = scanWordPhonemes(entries, count, from, consonants);
        s++;
        // The consonants between two nuclei decide the cut. A single one opens the new syllable,
        // and so do two when only the second has subclass 4 or 6. Other groups go to
        // spreadSyllables, with 1 for two or three consonants and 2 from four on.
        if (consonants == 0)
            markSyllable(entries, count, s, next, next);
        else if (consonants == 1)
            markSyllable(entries, count, s, from, next);
        else if (consonants == 2 && !joinsOnset(entries[from]) && from + 1 < count &&
                 joinsOnset(entries[from + 1]))
            markSyllable(entries, count, s, from, next);
        else
            spreadSyllables(entries, count, s, from, next, consonants >= 4 ? 2 : 1);
        nucleus = next;
    }
    // Entries after the last nucleus that have no number yet, such as final consonants, close the
    // last syllable.
    for (size_t i = last + 1; i < count; i++)
        if (entries[i].syllable < 0)
            entries[i].syllable = s;
}

void ItPhonsylModule::emitPhonemes(PhonsylEntry *entries, size_t count) {
    ItemPlacer place(*this, "it_phonsyl");
    const Phoneme *previous = nullptr;
    int16_t stress = 0;
    int32_t syllable = count ? entries[0].syllable : 0;
    for (size_t i = 0; i < count; i++) {
        place.enter(entries[i]);
        const Phoneme *phoneme = entries[i].phoneme;
        if (phoneme == lengthPhoneme) {
            // A length mark after no consonant says nothing, but its syllable still ends here.
            phoneme = previous && previous->phonemeClass == CLASS_CONSONANT ? previous : nullptr;
        } else {
            previous = phoneme;
        }
        // Clearing the flag at the nucleus makes a stress mark count only when it comes later in
        // the same syllable. With a ' t a numbered 0 0 1 1, syllable 0 ends with stress 1 and
        // syllable 1 with 0.
        if (phoneme && (phoneme->phonemeClass == CLASS_VOWEL || phoneme->phonemeClass == NUCLEUS))
            stress = 0;
        if (phoneme == stressPhoneme) {
            stress = 1;
        } else if (phoneme && phoneme != secondaryPhoneme) {
            place.phoneme(*phoneme);
        }
        // The test runs for marks and empty entries too, so a syllable is closed even if its last
        // entry places nothing.
        if (i + 1 == count || entries[i + 1].syllable != syllable) {
            place.segment(SGM_SLB, stress);
            if (i + 1 < count)
                syllable = entries[i + 1].syllable;
        }
    }
}

ProcessingModule *createItPhonsylModule(const Reporter *owner) {
    return new (std::nothrow) ItPhonsylModule(owner);
}

} // namespace tessivane
