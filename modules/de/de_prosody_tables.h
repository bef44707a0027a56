#pragma once

namespace tessivane {

// The parser's tables: the punctuation marks that make a punctuation word, the word-class names
// of the morphology's categories with the tag each class writes, the accent value of each accent
// category and the marker of each phrase category.
constexpr int DE_PUNCTUATIONS = 6;
extern const char *const dePunctuations[DE_PUNCTUATIONS];
constexpr int DE_WORD_CLASSES = 37;
extern const char *const deWordClassNames[DE_WORD_CLASSES];
extern const char *const deWordClassTags[DE_WORD_CLASSES];
constexpr int DE_ACCENT_CATEGORIES = 13;
extern const int deAccentValues[DE_ACCENT_CATEGORIES];
constexpr int DE_PHRASE_CATEGORIES = 11;
extern const char *const dePhraseMarkers[DE_PHRASE_CATEGORIES];

// The phoneme inventory as one blank-separated text of two-character names, and the class lists
// over it, in the order of PtoolsTables' classes.
constexpr int DE_INVENTORY_NAMES = 72;
extern const char *const dePhonemeInventory;
constexpr int DE_PHONEME_CLASSES = 7;
extern const char *const dePhonemeClassLists[DE_PHONEME_CLASSES];

// Each glottal-onset vowel with the plain vowel a glottal stop before it stands for.
struct DeGlottalPair {
    const char *onset;
    const char *plain;
};
constexpr int DE_GLOTTAL_PAIRS = 21;
extern const DeGlottalPair deGlottalPairs[DE_GLOTTAL_PAIRS];

} // namespace tessivane
