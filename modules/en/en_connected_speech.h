#pragma once
// English connected speech: weak forms of function words, the American diphthong split and
// flapping, British r-dropping and linking r, syllabic consonants; and the relabelling of
// word-final vowels and r.
#include <cstdint>

#include "modules/en/en_prosody_structure.h"

namespace tessivane {

constexpr int32_t VARIANT_AMERICAN = 840;
// The strength a syllable keeps when its "@@" moves into a syllable of its own.
constexpr double SPLIT_SYLLABLE_STRENGTH = 0.3012;

// Applies the rules over the sentence's phonemes. 1 when a weak form or a new "@@" changed what
// phrasing read, so that phrasing must run again; else 0. Words with a given pronunciation
// (pronunciation type 2 or 3) are left alone.
int applyConnectedSpeech(const Reporter *reporter, const ProsodyLists &lists, int variant,
                         ReserveCells reserve, int &reserveUsed);

// Word-final short vowels become long or "@", and an "r" before a non-vowel or a pause becomes
// "@", except in words of pronunciation type 2.
void adjustWordEnds(const Reporter *reporter, const ProsodyLists &lists);

} // namespace tessivane
