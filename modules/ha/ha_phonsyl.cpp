/*
 * Numbers the syllables of a group of phoneme entries in place, marks the accented ones and hands
 * the same array on to be written out as items. prepare looks up the tone and length marks the
 * other steps use, so it has to run before them. checkWordEdges first numbers the syllables and
 * then, if a nucleus was found, overwrites the accented syllables' numbers with -1; emitPhonemes
 * works on that result. The numbering and the accent walk are static and take what differs between
 * languages as parameters, so they use no state of this class.
 */
#include "modules/ha/ha_phonsyl.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/voice/phoneme_list.h"

namespace tessivane {

namespace {

// The voice's phoneme classes as the syllables read them.
constexpr int32_t SILENCE = 0;
constexpr int32_t CLASS_CONSONANT = 1;
constexpr int32_t CLASS_VOWEL = 2;
constexpr int32_t MARK = 3;
constexpr int32_t OTHER_NUCLEUS = 4;

// -1 equals none of the class constants, so an entry without a phoneme is neither a silence, a
// nucleus nor a mark.
int32_t classAt(const PhonsylEntry &e) {
    return e.phoneme ? e.phoneme->phonemeClass : -1;
}

int32_t subclassAt(const PhonsylEntry &e) {
    return e.phoneme ? e.phoneme->subclass : -1;
}

bool isNucleus(const PhonsylEntry &e) {
    const int32_t c = classAt(e);
    return c == CLASS_VOWEL || c == OTHER_NUCLEUS;
}

struct Scan {
    size_t nucleus;
    size_t count;
    bool syllabic; // a Zarma syllabic consonant
};

// Zarma counts units (an entry of no nucleus class with its marks) and stops at a syllabic
// consonant: subclass 5, followed by marks of which one is not the length mark.
Scan scanZarmaUnits(const PhonsylModule &module, const PhonsylEntry *entries, size_t count,
                    size_t from, const Phoneme *lengthMark) {
    // With count as the starting nucleus, running out of entries without finding one returns
    // count.
    Scan scan{count, 0, false};
    for (size_t i = from; i < count;) {
        const int32_t c = classAt(entries[i]);
        if (c == SILENCE)
            fail(&module, ERR_MISUSE, "found silence phoneme in current word");
        if (c == CLASS_VOWEL || c == OTHER_NUCLEUS) {
            scan.nucleus = i;
            return scan;
        }
        size_t next = i + 1;
        bool toned = false;
        // Marks are taken together with the entry before them: consonant, length mark, consonant
        // is three entries but two units. When the voice has no length mark the pointer is null,
        // and any mark here counts as a tone.
        for (; next < count && classAt(entries[next]) == MARK; ++next)
            toned |= entries[next].phoneme != lengthMark;
        if (c == CLASS_CONSONANT && subclassAt(entries[i]) == 5 && toned) {
            scan.nucleus = i;
            scan.syllabic = true;
            return scan;
        }
        ++scan.count;
        i = next;
    }
    return scan;
}

Scan scanFrom(const PhonsylModule &module, PhonsylEntry *entries, size_t count, size_t from,
              HaPhonsylModule::Clusters clusters, const Phoneme *lengthMark) {
    if (clusters == HaPhonsylModule::ZARMA_CLUSTERS)
        return scanZarmaUnits(module, entries, count, from, lengthMark);
    size_t consonants = 0;
    const size_t nucleus = module.scanWordPhonemes(entries, count, from, consonants);
    return {nucleus, consonants, false};
}

bool isHeavyAt(const PhonsylEntry *entries, size_t count, size_t i,
               HaPhonsylModule::Heaviness heaviness) {
    // The other nucleus class is never heavy. Passing this test also proves that the phoneme is
    // not null, which the name test relies on.
    if (classAt(entries[i]) != CLASS_VOWEL)
        return false;
    if (heaviness == HaPhonsylModule::LONG_VOWEL_NAME)
        return entries[i].phoneme->name.size() == 2;
    return i + 1 < count && classAt(entries[i + 1]) == MARK &&
           entries[i + 1].syllable == entries[i].syllable;
}

// Gives -1 to the entries from `from` on that share its syllable.
void markFrom(PhonsylEntry *entries, size_t count, size_t from) {
    // Read before the loop, because the loop overwrites the number it compares with. Entries
    // before from keep theirs, so a syllable begun in the word before is marked only from this
    // word on.
    const int32_t syllable = entries[from].syllable;
    for (size_t i = from; i < count && entries[i].syllable == syllable; ++i)
        entries[i].syllable = -1;
}

} // namespace

HaPhonsylModule::HaPhonsylModule(const Reporter *owner) : PhonsylModule(owner, TESSIVANE_UTF8) {}

void HaPhonsylModule::prepare() {
    highToneMark = phonemes->getPhoneme("'");
    lowToneMark = phonemes->getPhoneme("`");
    fallingToneMark = phonemes->getPhoneme("^");
    risingToneMark = phonemes->getPhoneme("v");
    lengthMark = phonemes->getPhoneme(":");
}

size_t HaPhonsylModule::lookupPhonemes(const char *transcription, size_t length,
                                       PhonsylEntry *entries) {
    SymbolReading how;
    how.lengthen = true;
    how.lengthMark = lengthMark;
    return readSymbols(transcription, length, entries, how);
}

void HaPhonsylModule::checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) {
    // An empty group, or one without a nucleus, gives false and is left without an accent.
    if (numberSyllables(*this, texts, entries, count, HAUSA_CLUSTERS, lengthMark))
        markAccents(entries, count, LONG_VOWEL_NAME);
}

void HaPhonsylModule::emitPhonemes(PhonsylEntry *entries, size_t count) {
    const Phoneme *const tones[4] = {highToneMark, lowToneMark, fallingToneMark, risingToneMark};
    emitSyllableItems(entries, count, lengthMark, tones);
}

bool HaPhonsylModule::numberSyllables(const PhonsylModule &module, const char *texts,
                                      PhonsylEntry *entries, size_t count, Clusters clusters,
                                      const Phoneme *lengthMark) {
    // Has to come before the edge tests, since count - 1 would wrap around for an empty group.
    if (count == 0)
        return false;
    if (classAt(entries[count - 1]) == SILENCE)
        fail(&module, ERR_MISUSE, "last phoneme of the word '%s' is a silence", texts);
    if (classAt(entries[0]) == SILENCE)
        fail(&module, ERR_MISUSE, "first phoneme of the word '%s' is a silence", texts);
    size_t last = count;
    // Syllabic consonants are not looked for here. A Zarma group with no other nucleus therefore
    // stays one syllable, and a syllabic consonant after the last vowel gets no number of its own.
    for (size_t i = count; i-- > 0;)
        if (isNucleus(entries[i])) {
            last = i;
            break;
        }
    if (last == count) {
        // No nucleus: one syllable, no accent.
        for (size_t i = 0; i < count; ++i)
            entries[i].syllable = 1;
        return false;
    }
    Scan scan = scanFrom(module, entries, count, 0, clusters, lengthMark);
    if (clusters == SWAHILI_CLUSTERS && scan.nucleus == last && scan.count >= 2 &&
        subclassAt(entries[0]) == 5 && subclassAt(entries[1]) == 1)
        module.spreadSyllables(entries, count, 1, 0, scan.nucleus, 1);
    else
        module.markSyllable(entries, count, 1, 0, scan.nucleus);
    int32_t s = 1;
    while (scan.nucleus < last) {
        // Steps over the marks of the nucleus, so that j is the first entry to share out. The
        // bound keeps j from passing the last nucleus, so the next scan still has one to find.
        size_t j = scan.nucleus + 1;
        while (j < last && classAt(entries[j]) == MARK)
            ++j;
        scan = scanFrom(module, entries, count, j, clusters, lengthMark);
        ++s;
        const size_t p = scan.nucleus;
        const size_t n = scan.count;
        if (scan.syllabic) {
            // The consonants before a syllabic one close the syllable before it.
            if (n > 0)
                module.markSyllable(entries, count, s - 1, j, p - 1);
            // With s at 3, the units before the syllabic consonant have gone to syllable 2 and the
            // consonant alone is syllable 3.
            module.markSyllable(entries, count, s, p, p);
        } else if (n <= 1) {
            // Two vowels with no consonant between them are still two syllables; a single
            // consonant goes with the vowel after it.
            module.markSyllable(entries, count, s, j, p);
        } else if (clusters == ZARMA_CLUSTERS) {
            module.spreadSyllables(entries, count, s, j, p, 1);
        } else if (n == 2) {
            // Subclasses 5 and 1 both go to syllable s. Subclasses 5 and 3 do so for Swahili,
            // while in Hausa the first of them closes syllable s - 1.
            const int32_t second = subclassAt(entries[j + 1]);
            const bool opens = subclassAt(entries[j]) == 5 &&
                               (second == 1 || (clusters == SWAHILI_CLUSTERS && second == 3));
            if (opens)
                module.markSyllable(entries, count, s, j, p);
            else
                module.spreadSyllables(entries, count, s, j, p, 1);
        } else {
            // Three consonants are split two and one when the first has subclass 5, otherwise one
            // and two.
            module.spreadSyllables(entries, count, s, j, p, subclassAt(entries[j]) == 5 ? 2 : 1);
        }
    }
    // What follows the last nucleus closes its syllable, so no new number is opened without a
    // nucleus.
    if (last + 1 < count)
        module.markSyllable(entries, count, s, last + 1, count - 1);
    return true;
}

// Needs the numbers set by numberSyllables, as a syllable is recognised here as a run of equal
// numbers. For a word with syllables 4 and 5, both light, the entries of 4 become -1; if only 5 is
// heavy, those of 5 do.
void HaPhonsylModule::markAccents(PhonsylEntry *entries, size_t count, Heaviness heaviness) {
    // The first heavy vowel among the entries from i that share its syllable, or count; end
    // receives the first entry past them.
    auto walk = [&](size_t i, size_t &end) {
        const int32_t syllable = entries[i].syllable;
        // When a heavy vowel is found, end stays on that vowel and not past the syllable, so the
        // callers use end only after walk has returned count.
        for (end = i; end < count && entries[end].syllable == syllable; ++end)
            if (isHeavyAt(entries, count, end, heaviness))
                return end;
        return count;
    };
    for (size_t i = 0; i < count;) {
        if (!entries[i].item) {
            ++i;
            continue;
        }
        const size_t word = i;
        size_t end = 0;
        size_t heavy = walk(word, end);
        if (heavy < count) {
            markFrom(entries, count, word);
            i = heavy + 1;
            continue;
        }
        // A light syllable with nothing after it takes the accent itself. Leaving here also keeps
        // the second walk from starting past the entries.
        if (end == count) {
            markFrom(entries, count, word);
            break;
        }
        const size_t second = end;
        heavy = walk(second, end);
        if (heavy < count) {
            markFrom(entries, count, second);
            i = heavy + 1;
        } else {
            markFrom(entries, count, word);
            i = end;
        }
    }
}

ProcessingModule *createHaPhonsylModule(const Reporter *owner) {
    // Gives null when memory runs out, instead of throwing.
    return new (std::nothrow) HaPhonsylModule(owner);
}

} // namespace tessivane
