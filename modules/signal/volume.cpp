/*
 * Scales PCM SIG items in place by the gain last requested through a VOLUME item, with a limiter
 * that holds loud windows under a ceiling. The limiter's gain carries over from one window and
 * item to the next; flush sets it back to the requested gain, purge returns both to 1.
 */
#include "modules/signal/volume.h"

#include <algorithm>
#include <new>

#include "modules/signal/signal_util.h"
#include <tessivane/io.h>

namespace tessivane {

void GainLimiter::setGain(float gain, float stepPerSample) {
    targetGain = gain;
    step = stepPerSample;
    appliedGain = gain;
}

// Works in windows of 8 ms, 192 samples at 24000 Hz, each scaled by a single gain. A silent window
// leaves the applied gain unchanged apart from the step.
void GainLimiter::apply(int16_t *samples, size_t count, int rate) {
    // A rate below 125 Hz would give empty windows; such a signal is limited sample by sample.
    const size_t W = std::max<int64_t>(static_cast<int64_t>(rate) * 8 / 1000, 1);
    for (size_t start = 0; start < count; start += W) {
        const size_t length = std::min(W, count - start);
        int16_t *window = samples + start;
        int32_t maximum = 0, minimum = 0;
        for (size_t i = 0; i < length; ++i) {
            if (window[i] > maximum)
                maximum = window[i];
            else if (window[i] < minimum)
                minimum = window[i];
        }
        const int32_t peak = minimum == -32768 ? 32767 : std::max(maximum, -minimum);
        if (peak != 0) {
            // With a target of 2 and a peak of 30000, allowed is about 0.775. The gain drops to
            // that at once but climbs back slowly: if the next window allows 2, it becomes 0.08 +
            // 0.744, about 0.824.
            const float allowed = std::min(targetGain, 23264.568f / static_cast<float>(peak));
            if (appliedGain < allowed)
                appliedGain = 0.04f * allowed + 0.96f * appliedGain;
            else
                appliedGain = allowed;
            for (size_t i = 0; i < length; ++i) {
                // The ceiling keeps positive gains in range; a negative one is clamped.
                window[i] = saturateSample(static_cast<float>(window[i]) * appliedGain);
            }
        }
        targetGain += static_cast<float>(length) * step;
        appliedGain += static_cast<float>(length) * step;
    }
}

VolumeModule::VolumeModule(const Reporter *owner) : ProcessingModule(owner) {}

VolumeModule::~VolumeModule() {
    purge();
}

void VolumeModule::init() {
    limiter = makeOwned<GainLimiter>();
    limiter->setGain(1.0f, 0.0f);
}

void VolumeModule::processItem(Item *item) {
    if (!item)
        return;
    if (item->type == ITEM_VOLUME) {
        const float v = static_cast<VolumeItem *>(item)->value;
        // The two pieces meet at 2; above it the gain rises three times as fast, so 3 gives 5.
        gain = v <= 2.0f ? v : 3.0f * v - 4.0f;
        if (limiter)
            limiter->setGain(gain, 0.0f);
        // The volume is applied here: later modules never see the request.
        removeItem(item, true);
        return;
    }
    if (item->type != ITEM_SIG)
        return;
    auto *sig = static_cast<SigItem *>(item);
    // At a gain of 1 the samples pass unchanged, without limiting or a check of their coding.
    if (gain == 1.0f)
        return;
    if (sig->coding != TESSIVANE_PCM)
        fail(this, ERR_MISUSE, "SIG item encoding is not TESSIVANE_PCM");
    if (limiter && sig->data && sig->sampleCount > 0)
        limiter->apply(reinterpret_cast<int16_t *>(sig->data.get()),
                       static_cast<size_t>(sig->sampleCount), sig->frequency);
}

void VolumeModule::purge() {
    gain = 1.0f;
    if (limiter)
        limiter->setGain(1.0f, 0.0f);
}

void VolumeModule::flush() {
    if (limiter)
        limiter->setGain(gain, 0.0f);
}

ProcessingModule *VolumeModule::create(const Reporter *owner) {
    return new (std::nothrow) VolumeModule(owner);
}

ProcessingModule *createVolumeModule(const Reporter *owner) {
    return VolumeModule::create(owner);
}

} // namespace tessivane
