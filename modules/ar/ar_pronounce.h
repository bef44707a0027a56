#pragma once
// The Arabic tests of a word and its transcription: the phonotactic judgement of a phoneme
// sequence, the pronounceability of a transcription and whether a text holds a vowel letter.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class PhonemeAlphabet;
class TagSet;

// 1 when the sequence of phoneme ids (of the Arabic alphabet; ids without a class drop out)
// holds a vowel standing alone and consonant runs of at most three, and no mark; a semivowel
// with no vowel on either side counts as a consonant and joins the consonants after it.
int ar_checkPhonotactics(const PhonemeAlphabet &alphabet, const int32_t *ids, int count);
// 1 when some phoneme sequence of the transcription (among its first 100) passes the phonotactic
// judgement; only words with a noun tag whose fourth letter is "c" are judged, others pass.
int arIsPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tagSet, const char *text,
                      size_t length, const char *tags);
// 1 when the cp1256 text holds a vowel letter or mark not followed by ".", ends in a sukun or
// an alef, or has a sukun before its last byte; 0 for a group holding a noun tag whose fourth
// letter is "e", and for an empty text.
int arHasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet);

} // namespace tessivane
