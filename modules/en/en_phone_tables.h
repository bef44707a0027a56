#pragma once
// The phone tables of the English transcription passes and the stress patterns by tag.

namespace tessivane {

// A name and its value; each table ends with a null name.
struct PhoneValue {
    const char *name;
    int value;
};

// Vowels by weight class (1 schwa, 2 short, 3 long, 4 diphthong, -1 syllabic consonant),
// consonants by sonority (1 voiceless obstruent to 5 liquid), legal onset and coda clusters
// (phonemes joined by one blank) by their number of phonemes.
extern const PhoneValue enVowels[];
extern const PhoneValue enConsonants[];
extern const PhoneValue enOnsetClusters[];
extern const PhoneValue enCodaClusters[];

struct StressKey {
    const char *tag;
    int first; // index of its first entry
    int count;
};

struct StressEntry {
    int syllables;
    const char *weights; // one of H, L and @ a syllable
    const char *stress;  // one of *, ~ and . a syllable
};

// The tags in ascending byte order, each with its range of enStressEntries.
extern const int EN_STRESS_KEYS;
extern const StressKey enStressKeys[];
extern const StressEntry enStressEntries[];

} // namespace tessivane
