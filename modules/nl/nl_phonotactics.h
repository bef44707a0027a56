#pragma once
// The Dutch phonotactic test: whether a phoneme-id sequence holds a syllable nucleus and each of
// its consonant clusters is allowed where it stands (start, end or inside of the word).
#include <cstddef>
#include <cstdint>

namespace tessivane {

class PhonemeAlphabet;

// 1 when the sequence passes, else 0. Negative ids (transcription punctuation) are dropped, so
// the phonemes either side of them join. Memory exhaustion throws 4.
int nl_checkPhonotactics(const PhonemeAlphabet &alphabet, const int32_t *ids, size_t count);

} // namespace tessivane
