#pragma once
// Dutch pronounceability: whether a letter-to-sound transcription of a noun can be spoken, and
// whether a word part holds a vowel letter.
#include <cstddef>

namespace tessivane {

class PhonemeAlphabet;
class TagSet;

// The revision of the phonotactic test that Dutch lexicon files record.
constexpr const char *NL_PRONOUNCE_REVISION = "$Revision: 28026 $";

// 1 when one of the first 100 phoneme sequences of the transcription passes the phonotactic
// test; a transcription without tags, or whose first tag group holds no noun, passes untested.
int nl_isPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tagSet, const char *text,
                       size_t length, const char *tags);
// 1 when text holds a vowel letter that ends it or that no full stop follows; 0 for a noun
// tagged "N.e..." (and not "N.n...") in its first tag group, which is spelled letter by letter.
int nl_hasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet);

} // namespace tessivane
