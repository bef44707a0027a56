#pragma once
// The diphone inventory of a voice: which cells of the phoneme matrix hold recorded units, and
// for every other cell the recorded cell it borrows its units from. The substitutes, cheapest
// first: the left obstruent takes the voicing of the right one; one side is replaced by a ranked
// neighbour of its class; both sides are; the pair goes through the silence (X-# or #-Y); last,
// phonemes of the same classes, and only then the pause's own cell, so that no cell stays empty.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tessivane::voicebuild {

// What the inventory knows of a phoneme: its name and the class code of the phoneme list
// (0 silence, 1 consonant or semivowel, 2 vowel) with its subclass (8 semivowel).
struct InventoryPhoneme {
    std::string name;
    int phonemeClass = 0;
    int subclass = 0;
};

enum class Repair {
    Real, // the cell holds recorded units
    Assimilation,
    OneSide,
    BothSides,
    Silence,
    SameClass, // the last resort: any phoneme of the class
    None,      // nothing recorded to borrow from
};

const char *repairName(Repair repair);

struct CellPlan {
    Repair repair = Repair::None;
    int realLeft = -1; // the recorded cell whose units the cell uses
    int realRight = -1;
};

// A voice's substitutes: each phoneme's nearest neighbours by name, nearest first, and the
// voicing pairs of its obstruents (voiceless, voiced), and the plain phoneme of each marked
// variant (a variant's nearest neighbour is its plain phoneme).
struct SubstituteTable {
    std::map<std::string, std::vector<std::string>> neighbours;
    std::vector<std::pair<std::string, std::string>> voicing;
    std::map<std::string, std::string> plain;
};

// The substitutes of a phoneme, nearest first, by name; names the table lacks get the phonemes
// of the same class and subclass, then of the same class, in list order.
std::vector<int> rankedNeighbours(const std::vector<InventoryPhoneme> &phonemes, int index,
                                  const SubstituteTable &table);

// The plan of every cell (l * n + r) from which cells hold recorded units.
std::vector<CellPlan> planCells(const std::vector<InventoryPhoneme> &phonemes,
                                const std::vector<bool> &recorded, const SubstituteTable &table);

} // namespace tessivane::voicebuild
