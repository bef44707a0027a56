// The search of the select module: candidate units of every diphone, pruning, the Viterbi
// search over target and join costs, and the UAC_ID_POL items of the chosen path.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "kernel/text/language_tag.h"
#include "modules/select/select.h"

namespace tessivane {

namespace {

// Marks a candidate that no allowed path reaches. The search never extends such a path, and
// pathSum keeps real sums strictly below this value.
constexpr int32_t INFINITE_COST = 1000000000;
constexpr int32_t PREFERRED_LIMIT = 300;
// The two penalties add up, so a forbidden unit that the IDS item also rejects gets 20. They
// exclude nothing by themselves: pruning keeps the lowest total, so a penalised unit survives when
// no unit of its cell scores lower.
constexpr int32_t FORBIDDEN_PENALTY = 10;
constexpr int32_t IDS_PENALTY = 10;

// A path sum kept inside the finite range, so that an allowed path never reads as impossible.
int32_t pathSum(int64_t value) {
    // A path of 999999990 with 50 to add gives 999999999, one below INFINITE_COST, so the search
    // can still extend it. The callers add in 64 bits, so the sum has not wrapped before this
    // test.
    if (value >= INFINITE_COST)
        return INFINITE_COST - 1;
    if (value <= -INFINITE_COST)
        return -INFINITE_COST + 1;
    return static_cast<int32_t>(value);
}

// An IDS item pins the units of its list (action 0) or excludes them (action 1); other actions
// never count against a unit.
bool idsAgainst(const IdsItem *ids, uint32_t id) {
    if (ids->action != 0 && ids->action != 1)
        return false;
    return ids->acceptsId(static_cast<int32_t>(id)) == 0;
}

// Cheaper context first, then the higher id. This order also settles ties in viterbi, which
// compares with a strict less-than and so keeps the earliest of equal candidates.
bool compareCandidates(const UnitCandidate &a, const UnitCandidate &b) {
    if (a.contextCost != b.contextCost)
        return a.contextCost < b.contextCost;
    return a.id > b.id;
}

} // namespace

// Walks the whole vector, not just diphoneCount entries, since it never shrinks. Resetting each
// part makes a second call harmless and lets the error path run after findCandidates stopped
// halfway: diphones it had not reached hold an empty part.
void SelectModule::releaseParts() {
    for (size_t i = 0; i < diphones.size(); ++i) {
        if (diphones[i].part.data && matrix)
            matrix->releasePart(diphones[i].part);
        diphones[i].part = FilePart();
    }
}

// Fills one Diphone per pair of neighbouring phonemes and tallies the lowest filter cost, on which
// pruneCandidates relies. The parts obtained here must stay held while candidates are in use,
// because their entries point into them.
void SelectModule::findCandidates() {
    groupPhonemes.clear();
    for (Item *i = getFirstItemOfType(ITEM_PHO);
         i && static_cast<int32_t>(groupPhonemes.size()) < phonemeCount;
         i = getNextItemOfType(i, ITEM_PHO))
        groupPhonemes.push_back(static_cast<PhoItem *>(i));
    const size_t count = groupPhonemes.size();
    diphoneCount = count > 1 ? count - 1 : 0;
    if (diphones.size() < diphoneCount)
        diphones.resize(diphoneCount);
    const bool diphoneDictionary = matrix->getType() == DICO_DIPHONE;
    const CostFunction &cost = *model.costFunction;
    const size_t stride = static_cast<size_t>(cost.entryStride());

    for (size_t i = 0; i < diphoneCount; ++i) {
        Diphone &d = diphones[i];
        PhoItem *left = groupPhonemes[i];
        PhoItem *right = groupPhonemes[i + 1];
        d.context.prev = i > 0 ? groupPhonemes[i - 1] : nullptr;
        d.context.left = left;
        d.context.right = right;
        d.context.next = i + 2 < count ? groupPhonemes[i + 2] : nullptr;
        d.context.leftFeature = getPrivateDataAs<UnitFeature>(left);
        d.context.rightFeature = getPrivateDataAs<UnitFeature>(right);
        if (!d.context.leftFeature || !d.context.rightFeature)
            fail(this, ERR_MISUSE, "No attributes found");
        d.ids = static_cast<const IdsItem *>(getNextItemOfTypeUntil(left, ITEM_IDS, right));

        uint32_t units = 0;
        int realLeft = 0, realRight = 0;
        d.part = matrix->getUnits(left->index, right->index, units, realLeft, realRight);
        const char *leftLabel = left->label.get() ? left->label.get() : "";
        const char *rightLabel = right->label.get() ? right->label.get() : "";
        // The size test protects the loop below: a part shorter than units * stride would be read
        // past its end.
        if (!d.part.data || units == 0 || d.part.size < static_cast<size_t>(units) * stride)
            fail(this, ERR_MISUSE, "No occurrence for diphone :  %s_%s", leftLabel, rightLabel);
        if (units == 1 && unit_record::unitId(d.part.data) == 1 && leftLabel[0] == '#' &&
            rightLabel[0] == '#')
            reportWarning("Diphone redirected to %s_%s", leftLabel, rightLabel);

        d.all.resize(units);
        d.minFilterCost = 9999;
        d.minCount = 0;
        d.preferredCount = 0;
        d.keptCount = 0;
        for (uint32_t u = 0; u < units; ++u) {
            UnitCandidate &c = d.all[u];
            c = UnitCandidate();
            c.entry = cost.unitEntry(d.part.data, u);
            c.id = unit_record::unitId(c.entry);
            c.realLeft = static_cast<int16_t>(realLeft);
            c.realRight = static_cast<int16_t>(realRight);
            if (!diphoneDictionary) {
                cost.setJoinData(d.context, c);
                // A phoneme of class 4 must not be cut, and bit 0x80 marks that side of the unit.
                // The low seven bits still hold the join class, which is why viterbi masks with
                // 0x7F.
                if (left->phonemeClass == 4)
                    c.leftJoinClass |= 0x80;
                if (right->phonemeClass == 4)
                    c.rightJoinClass |= 0x80;
                c.mismatch = cost.neighbourMismatch(d.context, c.entry);
                c.filterTotal = cost.filterCost(d.context, c.entry);
                if (forbidden->contains(c.id))
                    c.filterTotal += FORBIDDEN_PENALTY;
                if (d.ids && idsAgainst(d.ids, c.id))
                    c.filterTotal += IDS_PENALTY;
            }
            // A new minimum restarts both counts. Filter totals 5, 2, 2 with mismatches 0, 0, 3
            // end with minFilterCost 2, minCount 2 and preferredCount 1.
            if (c.filterTotal < d.minFilterCost) {
                d.minFilterCost = c.filterTotal;
                d.minCount = 1;
                d.preferredCount = c.mismatch == 0 ? 1 : 0;
            } else if (c.filterTotal == d.minFilterCost) {
                ++d.minCount;
                if (c.mismatch == 0)
                    ++d.preferredCount;
            }
        }
    }
}

void SelectModule::pruneCandidates() {
    const CostFunction &cost = *model.costFunction;
    for (size_t i = 0; i < diphoneCount; ++i) {
        Diphone &d = diphones[i];
        // With 301 units at the minimum and free of mismatch, only those are kept; with 300, every
        // unit at the minimum is. A left phoneme of class 4 is exempt, since the search there
        // needs the unit with the consecutive id, which narrowing could drop.
        const bool preferredOnly =
            d.preferredCount > PREFERRED_LIMIT && d.context.left->phonemeClass != 4;
        d.keptCount = preferredOnly ? d.preferredCount : d.minCount;
        d.kept.clear();
        d.kept.reserve(static_cast<size_t>(d.keptCount));
        // Goes backwards, so candidates equal in both context cost and id stay in reverse cell
        // order after the sort. The costs below are computed for survivors only.
        for (size_t u = d.all.size(); u-- > 0;) {
            const UnitCandidate &c = d.all[u];
            if (c.filterTotal != d.minFilterCost || (preferredOnly && c.mismatch != 0))
                continue;
            UnitCandidate &k = d.kept.emplace_back(c);
            k.weightedCost = cost.weightedCost(d.context, k.entry);
            k.contextCost = cost.contextCost(d.context, k.entry);
            if (i == 0)
                k.pathCost = k.weightedCost;
        }
        // In the order of compareCandidates, equal ones as they were kept (what a stable sort
        // gives), through an index and a list both reused from diphone to diphone: no allocation
        // once they have grown.
        sortOrder.resize(d.kept.size());
        std::iota(sortOrder.begin(), sortOrder.end(), uint32_t{0});
        std::sort(sortOrder.begin(), sortOrder.end(), [&](uint32_t a, uint32_t b) {
            if (compareCandidates(d.kept[a], d.kept[b]))
                return true;
            return !compareCandidates(d.kept[b], d.kept[a]) && a < b;
        });
        sortScratch.clear();
        for (uint32_t u : sortOrder)
            sortScratch.push_back(d.kept[u]);
        // The swap hands the old storage on as scratch for the next diphone. Sorting must be over
        // before the search starts, because predecessor points straight into the kept lists.
        d.kept.swap(sortScratch);
        d.all.clear();
    }
}

// Works forward one diphone at a time: each candidate stores the cheapest total ending in it and
// the predecessor that gave it, and writeSelection follows those pointers back from the winner.
// Each step compares every pair of two neighbouring kept lists, so pruning bounds the work.
void SelectModule::viterbi() {
    if (phonemeCount - 1 < 2)
        return;
    try {
        findCandidates();
        if (diphoneCount < 2) {
            releaseParts();
            return;
        }
        pruneCandidates();
        for (size_t i = 1; i < diphoneCount; ++i) {
            std::vector<UnitCandidate> &previous = diphones[i - 1].kept;
            std::vector<UnitCandidate> &current = diphones[i].kept;
            const PhoItem *shared = diphones[i].context.left;
            if (current.empty() || previous.empty())
                fail(this, ERR_MISUSE, "No Viterbi states:  %s",
                     shared->label.get() ? shared->label.get() : "");
            const int64_t g = int64_t{costs->getCost(shared->index)} * weights.ccAlpha;
            UnitCandidate *const first = previous.data();
            UnitCandidate *const end = first + previous.size();
            for (UnitCandidate &k : current) {
                // Starting from first gives an unreachable candidate a predecessor too, so the
                // chain stays complete and writeSelection can still emit a unit for each diphone.
                UnitCandidate *best = first;
                int32_t bestCost = INFINITE_COST;
                const bool leftUncuttable = (k.leftJoinClass & 0x80) != 0;
                const int64_t leftSide = int64_t{k.leftJoinCost} + g;
                const int leftClass = k.leftJoinClass & 0x7F;
                for (UnitCandidate *p = first; p != end; ++p) {
                    if (p->pathCost == INFINITE_COST)
                        continue;
                    const bool consecutive = k.id - p->id == 1;
                    // On an uncuttable phoneme only the unit recorded right after p's will do: 501
                    // may follow 500, at no join cost. Without such a reachable p, k stays at
                    // INFINITE_COST.
                    if (leftUncuttable) {
                        if (consecutive) {
                            bestCost = pathSum(int64_t{p->pathCost} + k.weightedCost);
                            best = p;
                            break;
                        }
                        continue;
                    }
                    if (p->rightJoinClass & 0x80)
                        continue;
                    // Consecutive units join for free. Otherwise a class cost of 4, a right cost
                    // of 3, a left cost of 2 and g at 6 make a join of 15.
                    const int64_t join = consecutive ? 0
                                                     : joinClassCost(p->rightJoinClass, leftClass) +
                                                           int64_t{p->rightJoinCost} + leftSide;
                    const int32_t total = pathSum(int64_t{p->pathCost} + join + k.weightedCost);
                    if (total < bestCost) {
                        bestCost = total;
                        best = p;
                    }
                }
                k.predecessor = best;
                k.pathCost = bestCost;
            }
        }
        std::vector<UnitCandidate> &last = diphones[diphoneCount - 1].kept;
        if (last.empty())
            fail(this, ERR_MISUSE, "No Viterbi states:  %s",
                 diphones[diphoneCount - 1].context.left->label.get());
        const UnitCandidate *winner = &last[0];
        for (const UnitCandidate &c : last)
            if (c.pathCost < winner->pathCost)
                winner = &c;
        // The winner is unreachable only when all last candidates are: once every candidate of one
        // diphone is at INFINITE_COST, so are all that follow. The path is then written anyway,
        // with a warning instead of a failure.
        if (winner->pathCost == INFINITE_COST)
            reportWarning("An uncuttable phoneme had to be cut during acoustic unit selection");
        writeSelection(winner);
    } catch (...) {
        // The parts must outlive writeSelection, which reads the entries, and are given back on
        // failure too before the exception goes on.
        releaseParts();
        throw;
    }
    releaseParts();
}

// Walks the path from the last diphone to the first, so each unit knows the id of its follower. A
// phoneme first receives its share from the unit on its right and, one step later, the share from
// the unit on its left.
void SelectModule::writeSelection(const UnitCandidate *winner) {
    std::unique_ptr<UnitDescriptor> descriptor;
    const int type = matrix->getType();
    if (type == DICO_SPC || type == DICO_SNF) {
        descriptor = createUnitDescriptor(matrix->getLanguage(), type);
        if (!descriptor) {
            const char *tag = matrix->getLanguage().tagText();
            fail(this, ERR_MISUSE, "language (%s) not supported file %s line %d", tag ? tag : "",
                 __FILE__, __LINE__);
        }
    }
    // The rate switch in force at each phoneme, in one pass over the group: looking back from
    // every phoneme for its RATE item would cost the square of the group's length.
    phonemeRates.assign(groupPhonemes.size(), 0);
    bool rateOn = rateSwitch != 0;
    size_t seen = 0;
    for (Item *i = getFirstItem(); i && seen < groupPhonemes.size(); i = getNextItem(i)) {
        if (i->type == ITEM_RATE)
            rateOn = static_cast<const RateItem *>(i)->mode != 0;
        else if (i == groupPhonemes[seen])
            phonemeRates[seen++] = rateOn ? 1 : 0;
    }
    const UnitCandidate *u = winner;
    int64_t a = u->pathCost;
    uint32_t followingId = 0;
    bool carried = false;
    for (size_t at = groupPhonemes.size() - 1; at-- > 0 && u;) {
        PhoItem *left = groupPhonemes[at];
        PhoItem *right = groupPhonemes[at + 1];
        auto item = makeOwned<UacIdPolItem>();
        item->ID = static_cast<int32_t>(u->id);
        item->offSgm = static_cast<int32_t>(unit_record::segmentOffset(u->entry));

        int16_t duration = 0;
        // carried tells that the previous step fitted right's segments and filled ratios, so this
        // unit's part can be added. It starts false, so the group's last phoneme keeps its
        // segments.
        if (carried && descriptor && descriptor->getRightDuration(&duration, u->entry) == 0) {
            const double r = std::max<int16_t>(duration, 0);
            for (int k = 0; k < right->segmentCount && right->segments &&
                            static_cast<size_t>(k) < ratios.size();
                 ++k) {
                int64_t length = right->segments[k].length + static_cast<int64_t>(r * ratios[k]);
                right->segments[k].length = static_cast<uint16_t>(std::min<int64_t>(length, 65535));
            }
        }
        const bool rateOn = phonemeRates[at] != 0;
        const bool hasSegments = left->segmentCount > 0 && left->segments;
        carried = false;
        if (descriptor && left->phonemeClass != 0 && !(rateOn && hasSegments) &&
            descriptor->getLeftDuration(&duration, u->entry) == 0) {
            const int32_t l = std::max<int16_t>(duration, 0);
            if (!hasSegments) {
                left->segments = allocateArray<PhoSegment>(1);
                left->segments[0] = {-1, static_cast<uint16_t>(l), 0, 0};
                left->segmentCount = 1;
                ratios.assign(1, 1.0);
            } else {
                const int n = left->segmentCount;
                int64_t sum = 0;
                for (int k = 0; k < n; ++k)
                    sum += left->segments[k].length;
                ratios.assign(static_cast<size_t>(n), 0.0);
                for (int k = 0; k < n; ++k) {
                    // Segments of 30 and 10 with a left part of 20 get ratios 0.75 and 0.25 and
                    // become 15 and 5; a right part of 40 in the next step makes them 45 and 15.
                    // Segments that are all zero share equally.
                    ratios[k] =
                        sum > 0 ? static_cast<double>(left->segments[k].length) / sum : 1.0 / n;
                    left->segments[k].length = static_cast<uint16_t>(ratios[k] * l);
                }
            }
            carried = true;
        }
        // Chosen ids 500, 501, 900 get next 1, 2, 0.
        item->next = followingId != 0 && followingId == u->id + 1 ? 1 : (followingId != 0 ? 2 : 0);
        followingId = u->id;
        item->phoGReel = u->realLeft;
        item->phoDReel = u->realRight;
        item->targetCost = u->weightedCost;
        item->concatCost =
            u->pathCost == INFINITE_COST ? INFINITE_COST : static_cast<int32_t>(a - u->pathCost);
        // Leaves the predecessor's path plus the join. With a predecessor at 40, a join of 7 and a
        // target cost of 5, the path is 52, a becomes 47 and the next step writes concatCost 7.
        a = int64_t{u->pathCost} - u->weightedCost;
        if (const Item *found = getNextItemOfTypeUntil(left, ITEM_IDS, right)) {
            const auto *ids = static_cast<const IdsItem *>(found);
            if (ids->idCount > 0 && ids->tabID) {
                item->action = ids->action;
                item->idCount = ids->idCount;
                item->tabID = allocateArray<int32_t>(static_cast<size_t>(ids->idCount));
                for (int16_t k = 0; k < ids->idCount; ++k)
                    item->tabID[k] = ids->tabID[static_cast<size_t>(k)];
            }
        }
        insertItemAfter(left, std::move(item), 0);
        u = u->predecessor;
    }
}

} // namespace tessivane
