#pragma once
// The rgl module: turns every unit chosen by select (UAC_ID_POL items) into a unit frame item
// (UAC_FAC) that says where the unit's signal lies, how it is cut into periods and which
// periods tds plays with which pitch and energy factors; turns SIL items into silent PHO items.
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"
#include "modules/select/dico.h"

namespace tessivane {

struct PitchMarkRecord {
    int32_t pos; // samples from the half's first mark
    uint8_t voiced;
};

struct UnitPeriod {
    float duration; // ms
    uint8_t kind;   // 0 unvoiced, 1 voiced, 2 transition
};

// One half of a unit as read from its segment record.
struct HalfUnit {
    float duration = 0; // ms, natural
    float energy = 0;   // hundredths of a dB at the half's outer end; 0 none
    float F0 = -1;      // Hz at the outer end; -1 missing
    std::vector<PitchMarkRecord> marks;
    std::vector<UnitPeriod> periods;
    int32_t offSig = 0, lg = 0;
    uint16_t offsigUt = 0;
    void clear() { *this = HalfUnit(); }
};

struct TargetSegment {
    float duration = 0, pitch = 0, pitchChange = 0, energy = 0, energyChange = 0;
};

struct ProsodicTargets {
    int count = 0;
    float total = 0;
    TargetSegment segments[3];
};

struct PitchRatioSpan {
    float ratio, base, start, end;
};

class RglModule : public ProcessingModule {
public:
    explicit RglModule(const Reporter *owner);
    ~RglModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

    int getState() const { return state; }
    int getPitchMode() const { return pitchMode; }
    float getTimeCarry() const { return timeCarry; }
    float getSilenceBalance() const { return silenceBalance; }

    // Stores a factor in Q12: 32767 above 32767 / 4096, else floor(factor x 4096).
    static int16_t storeFactor(float factor);

private:
    struct Facts {
        int32_t phonemeClass = -1, subclass = -1;
        uint8_t flags = 0;
    };

    void buildUnitFrames(Item *item);
    void unitStep(UacIdPolItem *unit, int flags);
    void readSegment(UacIdPolItem *unit);
    void createUnitFrames(UacIdPolItem *unit);
    void findPendingFrames(UacFacItem *&newest, UacFacItem *&before) const;
    void saveFrames(UacFacItem *frames, int which);
    void storeTargets(int flags);
    void shiftHalves(int flags);
    void advanceProsody();
    void requirePitchMode();

    void computePitchTargets(int flags);
    Facts nextPhonemeTargets(int flags);
    void splitTargets();
    void computeHalfTargets(int half, const Facts &facts, std::vector<UacTarget> &list);
    void buildPitchRatios(float halfDuration, const std::vector<PitchMarkRecord> &marks, int half,
                          const ProsodicTargets &part);
    bool unitF0InRange(const std::vector<PitchMarkRecord> &marks, double x0, double x1,
                       float &start, float &end) const;
    void recordNaturalPitch(PhoItem *pho, int half, float start, float end, float duration);
    float coefficientPitch(float x, const UnitPeriod &period);
    float energyFactor(float x, const ProsodicTargets &part, float u0, float u1) const;
    // False when the record is dropped because the list is full.
    bool appendTarget(std::vector<UacTarget> &list, int iTA, float pitch, float energy);

    int state = 0;
    int prosodyState = 0;
    PhoItem *pendingSilent = nullptr;
    std::unique_ptr<DicoSegmentation> segmentation;
    float frequency = 24000;
    int pitchMode = -1;
    bool correlation = false, smoothF0 = false, smoothEnergy = false;
    float pitchScale = 1, pitchOffset = 0;
    float timeCarry = 0, silenceBalance = 0;
    bool correlationJoin = false;
    HalfUnit previousRight, currentLeft, currentRight;
    int16_t pendingLeftCount = 0;
    ProsodicTargets whole, firstPart, secondPart;
    std::vector<PitchRatioSpan> ratios;
    std::vector<UacTarget> rightList, leftList;
};

ProcessingModule *createRglModule(const Reporter *owner);

} // namespace tessivane
