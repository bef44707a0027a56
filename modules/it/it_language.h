#pragma once
// The Italian record: what the polyglot bases need to run Italian.
#include <cstddef>

#include "modules/polyglot/language.h"

namespace tessivane {

class PhonemeAlphabet;
class TagSet;

extern const LanguageRecord italianLanguage;

// 1 when the transcription may be spoken: a word without tags, a proper name of a foreign
// origin or a determiner always; else when one of at most 100 phoneme sequences it allows keeps
// to the Italian phonotactics.
int itIsPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tags,
                      const char *transcription, size_t length, const char *wordTags);
// 1 when the text is read by the letter-to-sound rules: it holds a vowel letter not followed by
// "." and is not a foreign name tagged as no common or native word.
int itHasVowelLetter(const char *text, size_t length, const char *wordTags, const TagSet &tags);

} // namespace tessivane
