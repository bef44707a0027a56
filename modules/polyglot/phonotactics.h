#pragma once
// The phonotactic test of the West African languages: a phoneme sequence is pronounceable when
// it has a vowel nucleus and no run of more than three consonants.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class PhonemeAlphabet;
class TagSet;

// 1 when the sequence of count ids passes: it has a lone vowel, two different vowels in a row
// or an optional-vowel run of three whose last two differ, and no id of an unknown class and
// no run of more than three consonants. Separator ids (class -1) are skipped; marks split runs.
// A semivowel run with no vowel on either side counts as consonants, with those after it.
int checkPhonotactics(const PhonemeAlphabet &alphabet, const int32_t *ids, size_t count);

// A test of one phoneme sequence: 1 when it passes.
using SequenceCheck = int (*)(const PhonemeAlphabet &alphabet, const int32_t *ids, size_t count);

// 1 when one of the transcription's first 100 phoneme sequences passes the check (with a null
// check, when it has a sequence at all). Transcriptions up to 127 bytes are enumerated into a
// buffer on the stack, longer ones into one of an id a byte; exhausted memory throws 4.
int anySequencePasses(const PhonemeAlphabet &alphabet, const char *transcription, size_t length,
                      SequenceCheck check);

// 1 when the transcription is pronounceable: always for a tag list whose first group has no
// noun ("N."), else when one of its first 100 phoneme sequences passes checkPhonotactics.
int isPronounceableNoun(const PhonemeAlphabet &alphabet, const TagSet &tags,
                        const char *transcription, size_t length, const char *wordTags);
// The same for the words whose tags match pattern (the noun tag of languages whose nouns have
// more positions).
int isPronounceableMatching(const char *pattern, const PhonemeAlphabet &alphabet,
                            const TagSet &tags, const char *transcription, size_t length,
                            const char *wordTags);

} // namespace tessivane
