#pragma once
// The Italian pronounceability test: whether a phoneme-id sequence that a transcription allows
// keeps to the Italian rules on vowel runs, semivowels, doubled phonemes and consonant clusters.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class PhonemeAlphabet;

// 1 when the sequence (negative ids are separators, left out) may be spoken, else 0. Memory
// exhaustion throws 4.
int it_checkPhonotactics(const PhonemeAlphabet &alphabet, const int32_t *ids, size_t count);
// Whether the n consonant ids at cluster may stand before a vowel, or after one; strict at the
// edges of a word, not strict for the halves of a medial cluster.
bool it_checkOnset(const PhonemeAlphabet &alphabet, const int32_t *cluster, size_t n, bool strict);
bool it_checkCoda(const PhonemeAlphabet &alphabet, const int32_t *cluster, size_t n, bool strict);

} // namespace tessivane
