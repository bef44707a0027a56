#pragma once
// The pronounceability test of Hausa and Zarma, and the revision a lexicon must have been built
// for.
#include <cstddef>

namespace tessivane {

class PhonemeAlphabet;
class TagSet;

extern const char hausaPronounceTestRevision[];

// 1 when the transcription may be spoken: always for a word whose tags match no noun ("N.."),
// else when one of its first 100 phoneme sequences passes the phonotactic test.
int haIsPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tags,
                      const char *transcription, size_t length, const char *wordTags);

} // namespace tessivane
