#pragma once
// The Portuguese lexique: the lexique base over the Portuguese record, reading lexicons written
// with the Portuguese codings. Words are cp1252.
#include <array>
#include <cstddef>

#include "modules/polyglot/lexique.h"

namespace tessivane {

class OwnedLexiconCodings;
class PhonemeAlphabet;
class TagSet;

class PtLexiqueModule : public LexiqueModule {
public:
    explicit PtLexiqueModule(const Reporter *owner);
    // The module, or null when memory runs out.
    static ProcessingModule *create(const Reporter *owner);

    // The record's morphology table without the contractions of its e-a line (deste, desta):
    // the lexicon lists every contraction, so the pair could only make "pele" and "nume" of
    // "pela" and "numa".
    const MorphRule *morphTable() override;
};

ProcessingModule *createPtLexiqueModule(const Reporter *owner);

// The Portuguese lexicon codings, read once from the codings source the library carries.
const OwnedLexiconCodings &ptLexiconCodings();

// The spelt-out transcription of each cp1252 byte.
extern const std::array<const char *, 256> ptCodeStrings;

// 1 when some phoneme sequence of the transcription fits a buffer of its length (at least 127
// ids; among the first 100 sequences); only words tagged as common nouns ("N.c..") are tested,
// others pass.
int ptIsPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tagSet, const char *text,
                      size_t length, const char *tags);
// 1 when text has a vowel letter that ends it or is not followed by "."; 0 for a word tagged
// "N.e.." and neither "N.c.." nor "N.n..".
int ptHasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet);

} // namespace tessivane
