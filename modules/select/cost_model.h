#pragma once
// The cost model of unit selection: three class families through which the select module
// computes the target features of every phoneme of a group and scores the recorded units of
// each diphone against them.
//   FeatureExtractor  computes the target features of each PHO item of a group (buildTargets)
//                     and creates the UnitFeature that holds them
//   UnitFeature       the target features of one PHO item, as far as the language keeps them;
//                     attached to the item's link as private data while the group is selected
//   CostFunction      scores one unit entry (8-byte head, then the record of the dictionary's
//                     layout) against the two UnitFeature objects of a diphone
// One extractor and one cost function serve a select module; createCostModel chooses them from
// the dictionary's type and language.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kernel/items/item_fifo.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"

namespace tessivane {

class ProcessingModule;
class LanguageTag;

// Target features, by the numbers that setFeature takes.
enum TargetFeature : int {
    TARGET_MELODY_CLASS = 0,   // signed byte
    TARGET_POSITION_CLASS = 1, // signed byte
    TARGET_SYLLABLE_CLASS = 2, // signed byte
    TARGET_BREAK_VALUE = 3,    // 16-bit
    TARGET_FOOT_VALUE = 4,     // 16-bit
    TARGET_EMPHASIS = 5,       // 16-bit
    TARGET_CONTEXT_CLASS = 6,  // signed byte
    TARGET_META_VALUE = 7,     // 32-bit
    TARGET_FEATURE_COUNT = 8,
};

// The integer weights of unit selection, read once by the select module and shared read-only
// with its cost function.
struct CostWeights {
    int32_t ccAlpha = 0; // weight of the phoneme cost in every join
    int32_t ccMoy = 0;   // stored; no cost reads the three cc values below
    int32_t ccSigma = 0;
    int32_t ccMin = 0;
    int32_t coefAD = 0;
    int32_t coefAL = 0;
    int32_t coefTM = 0;
    int32_t coefPA = 0;
    int32_t coefPS = 0;
    int32_t coefSS = 0;
};

// The target features of one PHO item.
class UnitFeature : public LinkData {
public:
    explicit UnitFeature(const PhoItem *phoItem) : phoItem(phoItem) {}
    ~UnitFeature() override;

    // The feature values as text (empty in the base).
    virtual std::string describe() const;
    // Stores the feature numbered index (value points to it in its width: a byte for 0, 1, 2
    // and 6, 16 bits for 3, 4 and 5, 32 bits for 7) when the class keeps it; an index outside
    // 0 to 7 throws 5 without a message.
    virtual void setFeature(int index, const void *value) = 0;

    const PhoItem *phoItem;
};

// The unit feature of DIPHONE dictionaries: no feature at all.
class DiphoneUnitFeature final : public UnitFeature {
public:
    using UnitFeature::UnitFeature;
    void setFeature(int, const void *) override {}
};

// The working arrays of FeatureExtractor::buildTargets, indexed by phoneme position in the
// group, by syllable and by word.
struct GroupTargets {
    int count = 0; // PHO items of the group
    // per phoneme
    std::vector<int32_t> syllable, word, partCode, syllableInWord, emphasis;
    std::vector<uint32_t> metaValue;
    std::vector<const PhoItem *> phoneme;
    // per syllable
    std::vector<uint8_t> syllableByte;
    std::vector<int16_t> breakValue, footValue;
    // per word
    std::vector<int16_t> melValue;
    std::vector<uint8_t> melSeen;
    std::vector<int32_t> syllableCount;
    std::vector<int8_t> highestBreak;
    int lastSyllable = -1, lastWord = -1;

    void reset(int phonemeCount);
    int partCodeAt(int p) const { return p >= 0 && p < count ? partCode[p] : 0; }
};

// Syllable-part codes of GroupTargets::partCode.
enum SyllablePart : int32_t {
    PART_ONSET_FIRST = 1,
    PART_ONSET_LATER = 2,
    PART_NUCLEUS = 3,
    PART_NUCLEUS_SECOND = 4,
    PART_CODA_FIRST = 5,
    PART_CODA_LATER = 6,
};

class FeatureExtractor {
public:
    explicit FeatureExtractor(ProcessingModule *owner) : owner(owner) {}
    virtual ~FeatureExtractor();

    // A new UnitFeature of the extractor's class for the PHO item; null when memory runs out.
    virtual std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const = 0;
    // Called once per group after the scan.
    virtual void prepareGroup(GroupTargets &) {}
    // Feature 0 from the word's MEL code (65535 without one), the syllable's foot value.
    virtual int8_t computeMelodyClass(int16_t melCode, int16_t footValue, bool isLastSyllableOfWord,
                                      bool isInLastWord) const = 0;
    // Feature 6 of the phoneme at position p.
    virtual int8_t computeContextClass(const GroupTargets &, int p) const;
    // Updates the syllable byte b (signed; -1 before the syllable's first phoneme) with the
    // phoneme of part code q.
    virtual void checkPhonemeType(const PhoItem &pho, int q, int &b) const;
    // Feature 1 of the phoneme at position p.
    virtual int8_t computePositionClass(const GroupTargets &, int p,
                                        bool isLastSyllableOfGroup) const;

    // Sets the features of every PHO item of the owner's fifo (their UnitFeature is the
    // private data of their links); with showEnr, an ENR item describing them follows each PHO
    // item that is not a pause. ignoreEmphasis drops the EMD and EMF items.
    void buildTargets(int phonemeCount, bool showEnr, bool ignoreEmphasis);
    void clearEmphasis() { emphasis = 0; }
    int16_t getEmphasis() const { return emphasis; }
    const GroupTargets &getTargets() const { return targets; }

protected:
    ProcessingModule *owner;
    int16_t emphasis = 0;
    GroupTargets targets;
};

class DiphoneFeatureExtractor final : public FeatureExtractor {
public:
    using FeatureExtractor::FeatureExtractor;
    std::unique_ptr<UnitFeature> createUnitFeature(const PhoItem *pho) const override;
    int8_t computeMelodyClass(int16_t, int16_t, bool, bool) const override { return -1; }
};

// One unit of a diphone's cell, as the search sees it.
struct UnitCandidate {
    const uint8_t *entry = nullptr; // the unit entry, read in place
    UnitCandidate *predecessor = nullptr;
    int32_t filterTotal = 0;
    int32_t weightedCost = 0;
    int32_t pathCost = 0;
    int32_t contextCost = 0;
    int32_t rightJoinCost = 0;
    int32_t leftJoinCost = 0;
    uint32_t id = 0; // the entry's unit id
    int16_t realLeft = 0;
    int16_t realRight = 0;
    uint8_t leftJoinClass = 0; // join class (bits 0 to 6) and uncuttable flag (bit 7)
    uint8_t rightJoinClass = 0;
    int32_t mismatch = 0;
};

// A diphone as the cost operations see it: the PHO items before it (null at the start of the
// group), of its two sides and after it (null at the end), and the UnitFeature of each side.
struct DiphoneContext {
    const PhoItem *prev = nullptr;
    const PhoItem *left = nullptr;
    const PhoItem *right = nullptr;
    const PhoItem *next = nullptr;
    const UnitFeature *leftFeature = nullptr;
    const UnitFeature *rightFeature = nullptr;
};

// Every operation is a pure function of its arguments, the weights and the phoneme indices
// fixed at construction; none allocates.
class CostFunction {
public:
    CostFunction(const CostWeights *weights, const PhonemeList *phonemes)
        : weights(weights), phonemes(phonemes) {}
    virtual ~CostFunction();

    // 0 when the unit's recorded neighbours match the context, else 1.
    virtual int32_t neighbourMismatch(const DiphoneContext &, const uint8_t *entry) const = 0;
    // The language's forbid checks, summed.
    virtual int32_t filterCost(const DiphoneContext &, const uint8_t *entry) const = 0;
    // Bytes from one unit entry of a cell to the next.
    virtual int entryStride() const = 0;
    const uint8_t *unitEntry(const uint8_t *cellData, uint32_t n) const {
        return cellData + static_cast<size_t>(n) * static_cast<size_t>(entryStride());
    }
    virtual int32_t contextCost(const DiphoneContext &, const uint8_t *entry) const = 0;
    virtual int32_t weightedCost(const DiphoneContext &, const uint8_t *entry) const = 0;
    // Fills the candidate's join classes and side join costs from its entry.
    virtual void setJoinData(const DiphoneContext &, UnitCandidate &candidate) const = 0;

protected:
    const CostWeights *weights;
    const PhonemeList *phonemes;
};

// The base of a language's cost rules: the record layout's offsets, whose stride is the
// entry stride, and the diphone's two targets as the language's unit feature class.
template <class Feature, class Offsets> class LayoutCostFunction : public CostFunction {
public:
    LayoutCostFunction(const CostWeights *weights, const PhonemeList *phonemes,
                       const Offsets &offsets)
        : CostFunction(weights, phonemes), o(offsets) {}
    int entryStride() const override { return o.stride; }

protected:
    static const Feature &leftOf(const DiphoneContext &d) {
        return static_cast<const Feature &>(*d.leftFeature);
    }
    static const Feature &rightOf(const DiphoneContext &d) {
        return static_cast<const Feature &>(*d.rightFeature);
    }
    const Offsets o;
};

class DiphoneCostFunction final : public CostFunction {
public:
    using CostFunction::CostFunction;
    int32_t neighbourMismatch(const DiphoneContext &, const uint8_t *) const override { return 0; }
    int32_t filterCost(const DiphoneContext &, const uint8_t *) const override { return 0; }
    int entryStride() const override { return 8; }
    int32_t contextCost(const DiphoneContext &, const uint8_t *) const override { return 0; }
    int32_t weightedCost(const DiphoneContext &, const uint8_t *) const override { return 0; }
    void setJoinData(const DiphoneContext &, UnitCandidate &) const override {}
};

// A new unit feature of class Feature; null when memory runs out.
template <class Feature> std::unique_ptr<UnitFeature> newUnitFeature(const PhoItem *pho) {
    return std::unique_ptr<UnitFeature>(new (std::nothrow) Feature(pho));
}

// The extractor and cost function of a dictionary.
struct CostModel {
    std::unique_ptr<FeatureExtractor> extractor;
    std::unique_ptr<CostFunction> costFunction;
};

// What createCostModel found.
enum CostModelChoice {
    COST_MODEL_OK = 0,
    COST_MODEL_LANGUAGE = 1, // the language has no cost classes
    COST_MODEL_TYPE = 2,     // no classes for the dictionary type
};

// The classes for a dictionary of that type (DicoType) and language: the Diphone classes for
// DIPHONE whatever the language, otherwise the language's legacy (SPC) or SNF classes. Memory
// exhaustion throws 4.
CostModelChoice createCostModel(int dicoType, const LanguageTag &language, ProcessingModule *owner,
                                const CostWeights *weights, const PhonemeList *phonemes,
                                CostModel &model);

// A candidate's join data: the join class bytes at the two offsets copied whole; each side
// costs 5 when its duration is below 10 ms; then (duration + class) >> 4 is added for
// emphasis -1 and subtracted for emphasis subtractFrom or more.
void joinData(int16_t emphasis, int leftJoinOffset, int rightJoinOffset, int16_t subtractFrom,
              UnitCandidate &candidate);
// The join data of the languages that subtract from emphasis 1 on (English, German, Spanish
// and those that follow their form), the right join class byte following the left one.
inline void sharedJoinData(int16_t emphasis, int leftJoinOffset, UnitCandidate &candidate) {
    joinData(emphasis, leftJoinOffset, leftJoinOffset + 1, 1, candidate);
}

// The join cost between an earlier unit's right join class and a later unit's left join class
// (7-bit each): 0 when they differ by at most 1, else their difference capped at 12.
int32_t joinClassCost(int rightClass, int leftClass);

// Reading unit records in place (little-endian; record bytes are signed).
namespace unit_record {

inline const uint8_t *recordOf(const uint8_t *entry) {
    return entry + 8;
}
inline uint32_t unitId(const uint8_t *entry) {
    return uint32_t{entry[4]} | (uint32_t{entry[5]} << 8) | (uint32_t{entry[6]} << 16) |
           (uint32_t{entry[7]} << 24);
}
inline uint32_t segmentOffset(const uint8_t *entry) {
    return uint32_t{entry[0]} | (uint32_t{entry[1]} << 8) | (uint32_t{entry[2]} << 16) |
           (uint32_t{entry[3]} << 24);
}
inline int8_t byteAt(const uint8_t *record, int offset) {
    return static_cast<int8_t>(record[offset]);
}
inline int16_t int16At(const uint8_t *record, int offset) {
    return static_cast<int16_t>(record[offset] | (record[offset + 1] << 8));
}
inline uint32_t uint32At(const uint8_t *record, int offset) {
    return uint32_t{record[offset]} | (uint32_t{record[offset + 1]} << 8) |
           (uint32_t{record[offset + 2]} << 16) | (uint32_t{record[offset + 3]} << 24);
}

} // namespace unit_record

// The shared comparisons of target features with unit records. F is a language's UnitFeature
// class with the fields the check reads; offset is the record offset of the left value (the
// right value follows it). Forbid checks stop at the first failing side; counted sub-costs add
// up over both sides.
namespace subcost {

// A side rule over the left (0) and right (1) targets: summed, or 1 when it fails on either.
template <class F, class Rule> int32_t bothSides(const F &l, const F &r, Rule rule) {
    return rule(l, 0) + rule(r, 1);
}
template <class F, class Rule> int32_t firstFailure(const F &l, const F &r, Rule fails) {
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

inline bool isVowel(const UnitFeature &f) {
    return f.phoItem->phonemeClass == 2;
}
// The phone's whole label is `label`.
inline bool labelIs(const PhoItem *item, const char *label) {
    return item && item->label.get() && std::strcmp(item->label.get(), label) == 0;
}
// The record byte of side k of the pair at offset.
inline int8_t unitByte(const uint8_t *record, int offset, int k) {
    return unit_record::byteAt(record, offset + k);
}

inline bool isNucleus(const PhoItem *pho) {
    return pho->phonemeClass == 2 || pho->subclass == 9;
}

template <class F> int32_t forbidContext(const F &l, const F &r, const uint8_t *record, int off) {
    auto fails = [&](const F &f, int k) {
        int8_t u = unit_record::byteAt(record, off + k);
        return f.contextClass != u && !(f.contextClass <= 0 && u <= 0);
    };
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

template <class F> int32_t forbidBreak(const F &l, const F &r, const uint8_t *record, int off) {
    auto fails = [&](const F &f, int k) {
        if (!isNucleus(f.phoItem))
            return false;
        int16_t u = unit_record::byteAt(record, off + k);
        return (f.breakValue == 0 && u == 3) || (f.breakValue == 3 && u != 3);
    };
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

// joinOffset is that of the left join-class byte; the meta values lie at record offsets 4 and 8.
template <class F>
int32_t forbidMetaValue(const F &l, const F &r, const uint8_t *record, int joinOffset) {
    auto fails = [&](const F &f, int k) {
        bool uncuttable = (record[joinOffset + k] & 0x80) != 0;
        if (f.phoItem->phonemeClass != 4 && !uncuttable)
            return false;
        return f.metaValue != unit_record::uint32At(record, 4 + 4 * k);
    };
    return fails(l, 0) || fails(r, 1) ? 100 : 0;
}

template <class F> int32_t forbidFoot(const F &l, const F &r, const uint8_t *record, int off) {
    auto fails = [&](const F &f, int k) {
        if (!isNucleus(f.phoItem))
            return false;
        int16_t u = unit_record::byteAt(record, off + k);
        bool target = f.footValue == 5 || f.footValue == 8;
        bool unit = u == 5 || u == 8;
        return target != unit;
    };
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

template <class F> int32_t forbidPosition(const F &l, const F &r, const uint8_t *record, int off) {
    auto fails = [&](const F &f, int k) {
        if (!isNucleus(f.phoItem))
            return false;
        int8_t u = unit_record::byteAt(record, off + k);
        return (f.positionClass == 5 || u == 5) && f.positionClass != u && u != 3 && u != -1;
    };
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

// offset of the melody class; the target position class decides whether it is compared.
template <class F> int32_t forbidMelody(const F &l, const F &r, const uint8_t *record, int off) {
    auto fails = [&](const F &f, int k) {
        if (!isNucleus(f.phoItem))
            return false;
        return f.positionClass == 5 && unit_record::byteAt(record, off + k) != f.melodyClass;
    };
    return fails(l, 0) || fails(r, 1) ? 1 : 0;
}

template <class F>
int32_t contextClassCost(const F &l, const F &r, const uint8_t *record, int off) {
    return (unit_record::byteAt(record, off) != l.contextClass ? 1 : 0) +
           (unit_record::byteAt(record, off + 1) != r.contextClass ? 1 : 0);
}

template <class F> int32_t breakCost(const F &l, const F &r, const uint8_t *record, int off) {
    auto cost = [&](const F &f, int k) {
        if (!isNucleus(f.phoItem))
            return 0;
        int16_t u = unit_record::byteAt(record, off + k);
        return (f.breakValue == 0 && u == 3) || (f.breakValue == 3 && u != 3) ? 3 : 0;
    };
    return cost(l, 0) + cost(r, 1);
}

template <class F> int32_t positionCost(const F &l, const F &r, const uint8_t *record, int off) {
    auto cost = [&](const F &f, int k) {
        if (!isNucleus(f.phoItem))
            return 0;
        int8_t u = unit_record::byteAt(record, off + k);
        return (f.positionClass == 5 || u == 5) && f.positionClass != u ? 3 : 0;
    };
    return cost(l, 0) + cost(r, 1);
}

// offset of the melody class; positionOffset is not read (the target position decides).
template <class F> int32_t melodyCost(const F &l, const F &r, const uint8_t *record, int off) {
    auto cost = [&](const F &f, int k) {
        if (!isNucleus(f.phoItem))
            return 0;
        return f.positionClass == 5 && unit_record::byteAt(record, off + k) != f.melodyClass ? 3
                                                                                             : 0;
    };
    return cost(l, 0) + cost(r, 1);
}

// The shared neighbour test: 0 when the PHO before the diphone is the unit's recorded left
// context phoneme or the PHO after it its recorded right one; offset is the left one's.
inline int32_t neighbourMismatch(const DiphoneContext &d, const uint8_t *record, int off) {
    if (d.prev && d.prev->index == unit_record::byteAt(record, off))
        return 0;
    if (d.next && d.next->index == unit_record::byteAt(record, off + 1))
        return 0;
    return 1;
}

// A context-cost term: 0 when both sides agree with the unit, else 1.
template <class T> int32_t pairDiffers(T left, T right, const uint8_t *record, int off) {
    return unit_record::byteAt(record, off) != left || unit_record::byteAt(record, off + 1) != right
               ? 1
               : 0;
}

} // namespace subcost

} // namespace tessivane
