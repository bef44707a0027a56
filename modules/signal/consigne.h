#pragma once
#include <cstdint>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace tessivane {

// Applies the RATE, PITCH and PROSODY requests to the durations and pitch targets of the PHO and
// SIL items before the units are fitted to them.
class ConsigneModule : public ProcessingModule {
public:
    explicit ConsigneModule(const Reporter *owner);
    ~ConsigneModule() override;

    void init() override {}
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

    struct ContourPoint {
        int32_t time;  // ms
        int32_t pitch; // Hz
    };

private:
    void scalePhoneme(PhoItem *pho);
    void scalePause(SilItem *sil);
    // Rescales and re-pitches what a held PROSODY start covers, then releases the start.
    void distributeProsody(ProsodyItem *end);
    void distributeDurations(ProsodyItem *start);
    void applyContour(ProsodyItem *start);
    int32_t contourAt(int64_t t) const;

    float durationFactor = 1.0f;
    float pauseFactor = 1.0f;
    float pitchScale = 1.0f;
    float pitchOffset = 0.0f;
    int32_t pitchSwitch = 0;
    std::vector<ContourPoint> contour; // only while distributeProsody runs
};

ProcessingModule *createConsigneModule(const Reporter *owner);

} // namespace tessivane
