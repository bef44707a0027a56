#pragma once
// The stressed vowel letters of a word the trained letter-to-sound rules read: each run of vowel
// letters (a, e, i, o, u, y) is scored by the summed weights of its features (its place from the
// end, the letters about it, the word's ends), and the letters of the best run, the first on a
// tie, are written in capitals. Rules trained on spellings so marked carry the table's stamp.
#include <cstddef>
#include <cstdint>

namespace tessivane {

// The generated table (tools/gen/en_stress_marks.py): the FNV-1a hashes of the feature texts
// with their weights, open-addressed with linear probing (key 0 an empty cell).
struct StressMarkCell {
    uint64_t key;
    int32_t weight;
};
extern const char *const EN_STRESS_MARKS_STAMP;
extern const uint64_t EN_STRESS_MARKS_MASK;
extern const StressMarkCell enStressMarks[];

// Writes the n characters of letters into marked, those of the best vowel run in capitals;
// characters other than lower-case letters are copied and belong to no run.
void markStressedLetters(const char *letters, size_t n, char *marked);

} // namespace tessivane
