#pragma once
// French pronounceability: the phonotactic judgement of one phoneme sequence and the vowel
// letter test of a word piece.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class PhonemeAlphabet;
class TagSet;

// The revision of the test that French lexicon files record.
constexpr const char *FR_PRONOUNCE_REVISION = "$Revision: 25930 $";

// 1 when the sequence of phoneme ids (of the French alphabet; ids without a class drop out)
// has a vowel nucleus and only consonant clusters French allows where they stand.
int fr_checkPhonotactics(const PhonemeAlphabet &alphabet, const int32_t *ids, int count);
// 1 when some phoneme sequence of the transcription (among its first 100) passes the
// phonotactic check; only words tagged as common nouns ("N.c..") are tested, others pass.
int frIsPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tagSet, const char *text,
                      size_t length, const char *tags);
// 1 when text has a vowel letter not followed by "."; 0 for a word tagged only "N.e..".
int frHasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet);

} // namespace tessivane
