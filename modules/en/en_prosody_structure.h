#pragma once
// The prosody structure of one English sentence: six tree lists linked level to level, built from
// the gathered items. Constituents, syllables, phonemes and hyphen nodes take their cells from a
// per-sentence reserve; once it is used up each new node owns a fresh cell.
#include <cstdint>
#include <memory>
#include <span>

namespace tessivane {

class Reporter;
struct Cell;
struct DList;
struct StringTable;

// Borrowed lists; each stands on its root between stages.
struct ProsodyLists {
    DList *items = nullptr;       // flat: item cells and SIL / LNGST data cells, in stream order
    DList *syntax = nullptr;      // constituents
    DList *punctuation = nullptr; // flat: marks and hyphen nodes
    DList *words = nullptr;       // flat; the root's ring holds words and marks in sentence order
    DList *syllables = nullptr;   // flat
    DList *phonemes = nullptr;    // flat; the root's ring gives the stream order of phonemes,
                                  // pauses and items
};

using ReserveCells = std::span<const std::unique_ptr<Cell>>;

// A new child of the list's current node after its cursor, with the next reserve cell or a fresh
// one the node owns; the list enters it. Null when memory runs out.
Cell *enterReserveChild(DList *list, ReserveCells reserve, int &reserveUsed);

// Reads the items list and builds the other five; the consumed item nodes leave the items list.
// Bracket and word-placement problems are warnings and the building goes on.
void buildProsodyStructure(const Reporter *reporter, const ProsodyLists &lists,
                           StringTable *recentWords, ReserveCells reserve, int &reserveUsed);

// For the current word (lists.words stands on it): fixes its stress marks and builds its
// syllables and phonemes from the transcription, splitting a word whose transcription has
// several pieces separated by "|" into one word per piece, joined by hyphen nodes.
void buildWordSounds(const Reporter *reporter, const ProsodyLists &lists, const char *transcription,
                     ReserveCells reserve, int &reserveUsed);

// The syllables and phonemes of one piece of a transcription under the current word. stressSeen
// becomes true when the piece has a stress mark; fullVowelSyllable receives the piece's last
// syllable with a full vowel (it is left alone when there is none).
void buildSyllables(const Reporter *reporter, const ProsodyLists &lists, const char *piece,
                    bool &stressSeen, Cell *&fullVowelSyllable, ReserveCells reserve,
                    int &reserveUsed);

struct PhonemePosition {
    int wordSyllables = 0; // syllables of the phoneme's word
    int syllableRank = 0;  // from 1
    int syllablePhonemes = 0;
    int phonemeRank = 0; // from 1
};

// Where the current phoneme lies: all 0 without syllable, the word's two 0 for a syllable without
// word. The syllables and words lists are left on the phoneme's syllable and word.
PhonemePosition phonemePosition(const ProsodyLists &lists);

} // namespace tessivane
