#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace tessivane {

// A gain applied to 16-bit PCM in windows of 8 ms: each window's gain is lowered far enough that
// its peak stays below a ceiling, and after such a cut it recovers smoothly from window to window.
class GainLimiter {
public:
    // step: change of the target and applied gains per sample (0 for a constant gain).
    void setGain(float gain, float step);
    // Scales count samples in place at the sampling rate (Hz).
    void apply(int16_t *samples, size_t count, int rate);

    float getTargetGain() const { return targetGain; }
    float getAppliedGain() const { return appliedGain; }

private:
    float targetGain = 1.0f;
    float step = 0.0f;
    float appliedGain = 1.0f;
};

// Applies the volume of VOLUME items to the PCM signal of the SIG items after them.
class VolumeModule : public ProcessingModule {
public:
    explicit VolumeModule(const Reporter *owner);
    ~VolumeModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

    float getGain() const { return gain; }
    const GainLimiter *getLimiter() const { return limiter.get(); }

private:
    std::unique_ptr<GainLimiter> limiter;
    float gain = 1.0f;
};

ProcessingModule *createVolumeModule(const Reporter *owner);

} // namespace tessivane
