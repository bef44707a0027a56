#pragma once
// The select module ("select"): chooses, for every diphone of a phoneme group, one recorded
// unit of the acoustic dictionary by a Viterbi search over target and join costs.
//
// Input: the items of the groupe module. A group is everything between a GROUPE item with
// flagGroupe 1 and the next GROUPE item with flagGroupe 0; the opening item stays locked, so
// the whole group waits in the fifo. Each PHO item of the group gets a UnitFeature (its link's
// private data) when it arrives.
//
// Output, when the closing GROUPE item arrives: the GROUPE and IDS items of the group are
// deleted, everything else is released in order, and every PHO item of the group but the last
// is followed directly by one UAC_ID_POL item (UacIdPolItem) describing the unit chosen for the
// diphone that starts at that PHO:
//   ID        unit id of the chosen unit
//   offSgm    offset of the unit's segment record in the SGM component's data
//   next      1 when the unit of the next diphone has id ID + 1 (recorded in sequence: no join
//             needed), 2 when another unit follows, 0 for the group's last unit
//   phoGReel, phoDReel  the phoneme indices actually recorded on the unit's left and right
//   targetCost  the unit's weighted target cost
//   concatCost  cost of the join with the next unit: 0 for the last unit, 1000000000 when no
//             path respecting every uncuttable edge reached the unit
//   action, idCount, tabID  a copy of the IDS item between the diphone's two PHO items, when it
//             lists at least one id; otherwise -1, 0 and none
// With "showEnr" an ENR item describing the target features follows the UAC_ID_POL item of
// each PHO that is not a pause. The PHO items' segment durations (SPC and SNF dictionaries) are
// refitted to the recorded durations: a PHO ends with its part in the unit on its left plus its
// part in the unit on its right, shared among its segments in their former proportions; pauses,
// and PHO items that already have segments while the rate switch is on, keep theirs. A group of
// fewer than three PHO items gets no UAC_ID_POL item.
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/files/config_file.h"
#include "kernel/files/mapped_file.h"
#include "kernel/items/items.h"
#include "kernel/voice/module.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/select/cost_model.h"
#include "modules/select/dico.h"

namespace tessivane {

// The phoneme cost file ("cout.phonemes"): one "name cost" line per phoneme index of the voice.
class PhonemeCostTable {
public:
    PhonemeCostTable(const Reporter *owner, const PhonemeList *phonemes)
        : owner(owner), phonemes(phonemes) {}

    // Reads the file; every refusal is reported and thrown (3), a second load is 5.
    void load(const char *path);
    // The cost of a phoneme index; an index out of range, or no table, throws 5.
    int32_t getCost(int index) const;
    int32_t getCount() const { return static_cast<int32_t>(costs.size()); }

private:
    const Reporter *owner;
    const PhonemeList *phonemes;
    std::vector<int32_t> costs;
    bool loaded = false;
};

// The forbidden-diphone file ("interdits"): one unit id per line, as x_y_z, y_z or a number.
class ForbiddenDiphones {
public:
    explicit ForbiddenDiphones(const Reporter *owner) : owner(owner) {}

    // Reads the file (nothing without a path); refusals are reported and thrown (3), a second
    // load is 5.
    void load(const char *path);
    // The id of one token: (x << 24) | (y << 8) | z for x_y_z (x, z at most 255, y 1 to 65535),
    // (y << 8) | z for y_z, or a plain number of 1 to 2147483647 (at most 10 digits); 0 when
    // refused.
    static uint32_t parseId(const char *token);
    int contains(uint32_t id) const;
    size_t getCount() const { return ids.size(); }

private:
    // A bit per value of the id's two halves folded into 16 bits: set when a forbidden id
    // folds there.
    static constexpr uint32_t FILTER_BITS = 65536;
    static uint32_t filterKey(uint32_t id) { return (id ^ (id >> 16)) & (FILTER_BITS - 1); }

    const Reporter *owner;
    std::vector<uint32_t> ids;
    std::vector<uint64_t> present; // FILTER_BITS bits, empty until a file is loaded
    bool loaded = false;
};

class SelectModule : public ProcessingModule {
public:
    explicit SelectModule(const Reporter *owner);
    ~SelectModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

    const CostWeights &getWeights() const { return weights; }
    const FeatureExtractor *getExtractor() const { return model.extractor.get(); }
    const CostFunction *getCostFunction() const { return model.costFunction.get(); }
    const DicoMatrix *getMatrix() const { return matrix.get(); }
    const ForbiddenDiphones *getForbidden() const { return forbidden.get(); }
    int32_t getRateSwitch() const { return rateSwitch; }
    bool isInGroup() const { return inGroup != 0; }

    // The candidates of one diphone: every unit of its cell (findCandidates), then those kept
    // for the search, sorted (pruneCandidates).
    struct Diphone {
        DiphoneContext context;
        const IdsItem *ids = nullptr;
        FilePart part;
        std::vector<UnitCandidate> all;
        std::vector<UnitCandidate> kept;
        int32_t minFilterCost = 9999;
        int32_t minCount = 0;
        int32_t preferredCount = 0;
        int32_t keptCount = 0;
    };
    // The diphones of the last search (kept until the next one; their parts are released, so
    // the candidates' entries must not be read).
    size_t getDiphoneCount() const { return diphoneCount; }
    const Diphone &getDiphone(size_t i) const { return diphones.at(i); }

private:
    // Runs body with memory exhaustion reported and thrown as code 4.
    template <class F> void guardMemory(F &&body);
    void initModule();
    void processOne(Item *item);
    void runSelection();
    void viterbi();
    void findCandidates();
    void pruneCandidates();
    void writeSelection(const UnitCandidate *winner);
    void releaseParts();
    void releaseGroup(Item *closing);

    const PhonemeList *phonemes = nullptr;
    MetaTableRef metaTable;
    std::unique_ptr<DicoMatrix> matrix;
    std::unique_ptr<PhonemeCostTable> costs;
    std::unique_ptr<ForbiddenDiphones> forbidden;
    CostWeights weights;
    int32_t showEnr = 0;
    int32_t ignoreEmphasis = 0;
    CostModel model;
    int32_t inGroup = 0;
    int32_t phonemeCount = 0;
    int32_t rateSwitch = 0;
    // The search's working storage, kept from group to group so that its vectors keep their room.
    std::vector<Diphone> diphones;
    size_t diphoneCount = 0;
    std::vector<PhoItem *> groupPhonemes;
    std::vector<double> ratios;      // segment shares carried from one PHO to the previous one
    std::vector<char> phonemeRates;  // the rate switch at each PHO of the group (writeSelection)
    std::vector<uint32_t> sortOrder; // scratch of pruneCandidates' sort
    std::vector<UnitCandidate> sortScratch; // scratch of pruneCandidates' sort
};

} // namespace tessivane
