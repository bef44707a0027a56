#pragma once
// English phrasing: word prominence classes, then breaks, boundary tones, pauses, pitch accents,
// syllable strength and final lengthening from the phrasing trees, then the reconciliation of
// accents with emphasis and intonation phrases.
#include <cstdint>

#include "modules/en/en_prosody_structure.h"
#include "modules/en/en_prosody_trees.h"

namespace tessivane {

// Accent codes ("accent" on a syllable).
constexpr int32_t ACCENT_H = 1;        // H*
constexpr int32_t ACCENT_L = 2;        // L*
constexpr int32_t ACCENT_L_PLUS_H = 3; // L+H*
constexpr int32_t ACCENT_L_H = 4;      // L*+H
// Boundary codes ("boundary" on the last syllable of a word followed by a break).
constexpr int32_t BOUNDARY_H_H = 5; // H-H%, the rise of a yes-no question

// The starting prominence class of a word from its text, tag class and syllable count.
int32_t baseStrength(const char *text, int32_t tagClass, int syllables);
// Gives every word its integer "strength", 8 to 23.
void assignWordStrength(const ProsodyLists &lists);
// The trees phrasing asks; the generated ones unless a caller puts others in.
struct PhrasingTrees {
    int (*breakTree)(const PhrasingFeatures &) = en_breakTree;
    int (*breakIndexTree)(const PhrasingFeatures &) = en_breakIndexTree;
    int (*pauseTree)(const PhrasingFeatures &) = en_pauseTree;
    int (*accentTree)(const PhrasingFeatures &) = en_accentTree;
    int (*accentTypeTree)(const PhrasingFeatures &) = en_accentTypeTree;
    TreeLeaf (*strengthLengthenTree)(const PhrasingFeatures &) = en_strengthLengthenTree;
    double (*strengthTree)(const PhrasingFeatures &) = en_strengthTree;
};

// Breaks, boundaries, pauses, accents, strength and lengthening over the sentence. With
// punctuationPauses, every punctuation mark but a hyphen takes a break and at least 60 ms.
void placeBreaksAndAccents(const ProsodyLists &lists, bool punctuationPauses, ReserveCells reserve,
                           int &reserveUsed, const PhrasingTrees &trees = PhrasingTrees());
// Accents against emphasis and intonation stretches; then accents following a bitonal one in the
// same intonation phrase are reduced.
void reconcileAccents(const ProsodyLists &lists);

} // namespace tessivane
