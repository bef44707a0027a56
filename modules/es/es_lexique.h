#pragma once
// The Spanish lexique: the lexique base over the Spanish record, its codings and the Spanish
// pronounceability test. Words are cp1252.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/lexique.h"

namespace tessivane {

class PhonemeAlphabet;
class TagSet;

// The codings the Spanish lexicons are written with, parsed from data/es/es_codings.txt.
const LexiconCodings &esLexiconCodings();
// The Spanish character names in transcription, by cp1252 byte.
extern const char *const esCodeStrings[256];

class EsLexiqueModule : public LexiqueModule {
public:
    explicit EsLexiqueModule(const Reporter *owner);

    void voiceChange(int) override {}

    // A phoneme of a sequence with its class.
    struct Phone {
        int32_t id;
        int32_t cls;
    };
    // Consonant clusters Spanish allows at the start and at the end of a syllable (final: at
    // the end of the word).
    static bool isValidOnset(const PhonemeAlphabet &alphabet, const Phone *phones, int n);
    static bool isValidCoda(const PhonemeAlphabet &alphabet, const Phone *phones, int n,
                            bool final);
};

// 1 when the sequence of phoneme ids of the Spanish alphabet (ids without a class drop out) has
// a vowel and a consonant, no doubled phoneme, no vowel run longer than two and only consonant
// clusters that split into a coda and an onset Spanish allows.
int es_checkPhonotactics(const PhonemeAlphabet &alphabet, const int32_t *ids, int count);
// 1 when one of the first 100 phoneme sequences of the transcription passes the phonotactic
// check; only words with a common-noun tag ("N.c..") are tested, others pass.
int esIsPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tagSet, const char *text,
                      size_t length, const char *tags);

ProcessingModule *createEsLexiqueModule(const Reporter *owner);

} // namespace tessivane
