#pragma once
// The Hausa phonemes and syllables: transcriptions with length and tone marks become PHO items,
// syllables are numbered over the whole group by the consonants between their nuclei, each word
// is accented on its first heavy syllable (or its first), and every syllable is closed by an
// SGM SLB and an SGM FOT carrying its tone. Zarma shares the module; the numbering and the
// accent walk serve Zarma, Fula, Swahili and Wolof too.
#include <cstddef>

#include "modules/polyglot/phonsyl.h"

namespace tessivane {

class HaPhonsylModule : public PhonsylModule {
public:
    explicit HaPhonsylModule(const Reporter *owner);

    void prepare() override;
    size_t lookupPhonemes(const char *transcription, size_t length, PhonsylEntry *entries) override;
    void checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) override;
    void emitPhonemes(PhonsylEntry *entries, size_t count) override;

    // How the consonants between two nuclei are shared out.
    enum Clusters {
        // two consonants open the next syllable when the first has subclass 5 and the second 1;
        // otherwise one closes the syllable before, two after a subclass-5 consonant
        HAUSA_CLUSTERS,
        // as Hausa, the second consonant of a pair may also have subclass 3; a group with one
        // nucleus that starts with such a pair gives its first consonant syllable 0
        SWAHILI_CLUSTERS,
        // one unit (a consonant with its marks) closes the syllable before; a subclass-5
        // consonant carrying a mark other than the length mark is a nucleus of its own
        ZARMA_CLUSTERS,
    };
    // Numbers the syllables of a group from 1, marks keeping the syllable of the entry before
    // them. A group that starts or ends with a silence, or holds one before its last nucleus,
    // fails with 5. False when the group has no nucleus: it is one syllable without accent.
    static bool numberSyllables(const PhonsylModule &module, const char *texts,
                                PhonsylEntry *entries, size_t count, Clusters clusters,
                                const Phoneme *lengthMark);
    // What makes a syllable heavy: a vowel of a two-character name (Hausa, Zarma, Wolof), or a
    // vowel followed by a mark of its syllable (Fula).
    enum Heaviness { LONG_VOWEL_NAME, VOWEL_AND_MARK };
    // Gives -1 to the entries of each word's accented syllable: its first when heavy, else the
    // next when that is, else the first again. A word that starts inside the syllables the word
    // before walked has no accent of its own.
    static void markAccents(PhonsylEntry *entries, size_t count, Heaviness heaviness);

protected:
    // Tones 1 to 4, and the length mark; null where the voice lacks them.
    const Phoneme *highToneMark = nullptr;
    const Phoneme *lowToneMark = nullptr;
    const Phoneme *fallingToneMark = nullptr;
    const Phoneme *risingToneMark = nullptr;
    const Phoneme *lengthMark = nullptr;
};

ProcessingModule *createHaPhonsylModule(const Reporter *owner);

} // namespace tessivane
