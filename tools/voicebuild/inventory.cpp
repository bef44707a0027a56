/*
 * Plans, for every ordered pair of phonemes, which recorded cell supplies its units. planCells
 * first ranks each phoneme's substitutes with rankedNeighbours, then takes each cell through a
 * fixed cascade of repairs and stops at the first that finds a recorded cell. The flags and the
 * plans share one layout, row l and column r at l * n + r, so both must follow the order of the
 * phoneme list.
 */
#include "tools/voicebuild/inventory.h"

#include <algorithm>
#include <map>

namespace tessivane::voicebuild {

namespace {

// An obstruent of the table's voicing pairs: its partner and whether it is voiced.
struct Obstruent {
    std::string partner;
    bool voiced = false;
};

// The first pair that holds the name decides. Without a match `out` keeps its old content, so read
// it only after true.
bool obstruentOf(const SubstituteTable &table, const std::string &name, Obstruent &out) {
    for (const auto &[voiceless, voiced] : table.voicing) {
        if (name == voiceless)
            return out = {voiced, false}, true;
        if (name == voiced)
            return out = {voiceless, true}, true;
    }
    return false;
}

int indexOf(const std::vector<InventoryPhoneme> &phonemes, const std::string &name) {
    for (size_t i = 0; i < phonemes.size(); ++i)
        if (phonemes[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Cost of replacing a phoneme by its neighbour of rank k (from 1): vowels 2 a rank, semivowels
// 3 and consonants 4 (the ratios 1 : 1.5 : 2 in whole numbers).
int rankCost(const InventoryPhoneme &ph, int rank) {
    // So a vowel's second neighbour (2 * 2) costs as much as a consonant's first (4 * 1), and a
    // semivowel's second as much as a vowel's third (6).
    int step = ph.phonemeClass == 2 ? 2 : ph.subclass == 8 ? 3 : 4;
    return step * rank;
}

} // namespace

const char *repairName(Repair repair) {
    switch (repair) {
    case Repair::Real:
        return "real";
    case Repair::Assimilation:
        return "assimilation";
    case Repair::OneSide:
        return "one side";
    case Repair::BothSides:
        return "both sides";
    case Repair::Silence:
        return "silence";
    case Repair::SameClass:
        return "same class";
    case Repair::None:
        return "none";
    }
    return "?";
}

std::vector<int> rankedNeighbours(const std::vector<InventoryPhoneme> &phonemes, int index,
                                  const SubstituteTable &table) {
    std::vector<int> out;
    const InventoryPhoneme &ph = phonemes[static_cast<size_t>(index)];
    // Silence has no substitutes; its empty list makes the neighbour loops of planCells skip that
    // side.
    if (ph.phonemeClass == 0)
        return out;
    // Drops unknown names (-1), the phoneme itself, repeats and other classes, so ranks count only
    // the entries kept: if the first of three names is unknown, the second gets rank 1.
    auto add = [&](int k) {
        if (k >= 0 && k != index && std::find(out.begin(), out.end(), k) == out.end() &&
            phonemes[static_cast<size_t>(k)].phonemeClass == ph.phonemeClass)
            out.push_back(k);
    };
    auto found = table.neighbours.find(ph.name);
    if (found != table.neighbours.end()) {
        for (const std::string &name : found->second)
            add(indexOf(phonemes, name));
        // A table entry is final: even if none of its names is kept, the class fallback below does
        // not run.
        return out;
    }
    for (size_t k = 0; k < phonemes.size(); ++k)
        if (phonemes[k].subclass == ph.subclass)
            add(static_cast<int>(k));
    // Repeats of the first pass are dropped by add, which leaves the rest of the class behind the
    // phoneme's own subclass.
    for (size_t k = 0; k < phonemes.size(); ++k)
        add(static_cast<int>(k));
    return out;
}

std::vector<CellPlan> planCells(const std::vector<InventoryPhoneme> &phonemes,
                                const std::vector<bool> &recorded, const SubstituteTable &table) {
    const int n = static_cast<int>(phonemes.size());
    std::vector<CellPlan> plans(static_cast<size_t>(n) * static_cast<size_t>(n));
    // Takes -1 for a phoneme that was not found, so results of indexOf can be passed unchecked.
    auto isRecorded = [&](int l, int r) {
        return l >= 0 && r >= 0 && recorded[static_cast<size_t>(l * n + r)];
    };
    std::vector<std::vector<int>> neighbours(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        neighbours[static_cast<size_t>(i)] = rankedNeighbours(phonemes, i, table);
    int silence = -1;
    for (int i = 0; i < n; ++i)
        if (phonemes[static_cast<size_t>(i)].phonemeClass == 0 && silence < 0)
            silence = i;

    for (int l = 0; l < n; ++l) {
        for (int r = 0; r < n; ++r) {
            CellPlan &plan = plans[static_cast<size_t>(l * n + r)];
            auto take = [&](Repair repair, int a, int b) {
                plan.repair = repair;
                plan.realLeft = a;
                plan.realRight = b;
            };
            if (isRecorded(l, r)) {
                take(Repair::Real, l, r);
                continue;
            }
            const InventoryPhoneme &left = phonemes[static_cast<size_t>(l)];
            const InventoryPhoneme &right = phonemes[static_cast<size_t>(r)];
            // 1. The left obstruent takes the right one's voicing.
            Obstruent lo, ro;
            // With pairs (p, b) and (s, z), the cell p-z borrows from b-z; the right phoneme stays
            // as it is.
            if (obstruentOf(table, left.name, lo) && obstruentOf(table, right.name, ro) &&
                lo.voiced != ro.voiced) {
                int partner = indexOf(phonemes, lo.partner);
                if (isRecorded(partner, r)) {
                    take(Repair::Assimilation, partner, r);
                    continue;
                }
            }
            // 2. One side, the cheaper of the two; 3. both sides.
            const auto &ln = neighbours[static_cast<size_t>(l)];
            const auto &rn = neighbours[static_cast<size_t>(r)];
            int best = -1, bestL = -1, bestR = -1;
            for (size_t k = 0; k < ln.size(); ++k) {
                int cost = rankCost(left, static_cast<int>(k) + 1);
                // The strict comparison keeps the first of equal costs, and the left side is
                // scanned first: a left consonant's rank 1 and a right vowel's rank 2 both cost 4,
                // and the left one wins.
                if (isRecorded(ln[k], r) && (best < 0 || cost < best))
                    best = cost, bestL = ln[k], bestR = r;
            }
            for (size_t k = 0; k < rn.size(); ++k) {
                int cost = rankCost(right, static_cast<int>(k) + 1);
                if (isRecorded(l, rn[k]) && (best < 0 || cost < best))
                    best = cost, bestL = l, bestR = rn[k];
            }
            if (best >= 0) {
                take(Repair::OneSide, bestL, bestR);
                continue;
            }
            // Reached only with best still at -1, so the search starts fresh. The costs of the two
            // sides add up: 4 + 2 for the first neighbours of a consonant and a vowel.
            for (size_t a = 0; a < ln.size(); ++a) {
                for (size_t b = 0; b < rn.size(); ++b) {
                    int cost = rankCost(left, static_cast<int>(a) + 1) +
                               rankCost(right, static_cast<int>(b) + 1);
                    if (isRecorded(ln[a], rn[b]) && (best < 0 || cost < best))
                        best = cost, bestL = ln[a], bestR = rn[b];
                }
            }
            if (best >= 0) {
                take(Repair::BothSides, bestL, bestR);
                continue;
            }
            // 4. Through the silence: the left phoneme's end, or the right one's start.
            if (silence >= 0 && l != silence && r != silence) {
                // Cells with silence on either side are kept out: for them one of these two
                // candidates is the missing cell itself, and they go on to the class search before
                // the pause's own cell is tried.
                if (isRecorded(l, silence)) {
                    take(Repair::Silence, l, silence);
                    continue;
                }
                if (isRecorded(silence, r)) {
                    take(Repair::Silence, silence, r);
                    continue;
                }
            }
            // 5. Any phoneme of the class on one side, then the other.
            bool done = false;
            // A table's neighbour list may leave out members of the class; this scan still reaches
            // them, in list order rather than by likeness.
            for (int k = 0; k < n && !done; ++k)
                if (k != l && phonemes[static_cast<size_t>(k)].phonemeClass == left.phonemeClass &&
                    isRecorded(k, r))
                    take(Repair::SameClass, k, r), done = true;
            for (int k = 0; k < n && !done; ++k)
                if (k != r && phonemes[static_cast<size_t>(k)].phonemeClass == right.phonemeClass &&
                    isRecorded(l, k))
                    take(Repair::SameClass, l, k), done = true;
            // 6. Both sides of their classes; last, the pause's own cell.
            for (int a = 0; a < n && !done; ++a)
                for (int b = 0; b < n && !done; ++b)
                    if (phonemes[static_cast<size_t>(a)].phonemeClass == left.phonemeClass &&
                        phonemes[static_cast<size_t>(b)].phonemeClass == right.phonemeClass &&
                        isRecorded(a, b))
                        take(Repair::SameClass, a, b), done = true;
            // When this cell is not recorded either, the plan keeps Repair::None and -1 on both
            // sides.
            if (!done && silence >= 0 && isRecorded(silence, silence))
                take(Repair::Silence, silence, silence);
        }
    }
    return plans;
}

} // namespace tessivane::voicebuild
