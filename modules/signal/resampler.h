#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace tessivane {

// A rational-ratio polyphase sample-rate converter with a windowed-sinc filter. It converts one
// continuous stream block by block: takeBlock, then feedLookahead until it needs no more (or the
// signal ends), then produce. The ratios 3:2, 2:1, 3:1, 160:147 and 147:160 take a Kaiser window
// designed for 98 dB of stopband rejection from the narrower Nyquist frequency and a flat band
// to 0.8 of it; other ratios a Blackman-windowed one.
class Resampler {
public:
    // Designs the filter for the two rates (positive); 5 when already designed, 4 on memory.
    void init(int inputRate, int outputRate);
    int64_t lookahead() const { return K; }
    // The number of output samples the block yields (0 when none); 5 unless ready.
    int64_t takeBlock(const int16_t *samples, int64_t count);
    // Lookahead samples after the block; null or 0 ends the signal here (zero padding). Returns
    // how many are still needed; 5 unless a block awaits its lookahead.
    int64_t feedLookahead(const int16_t *samples, int64_t count);
    // Writes the block's output; 5 unless the lookahead is complete.
    void produce(int16_t *out);
    void free();

    int getM() const { return M; }
    int getL() const { return L; }
    int getState() const { return state; }
    const std::vector<float> &getCoefficients() const { return h; }

    // A block's output through the polyphase rows: count samples from the work buffer, each a
    // dot product of a phase's row of taps (a multiple of 8) with the samples from its position;
    // the position and phase are advanced past them.
    struct RowJob {
        const float *samples, *rows;
        int64_t taps, count;
        int L, M;
        int64_t *position;
        int *phase;
    };
    using RowKernel = void (*)(const RowJob &job, int16_t *out);

private:
    int M = 0;
    int L = 0;
    int64_t K = 0;
    std::vector<float> h;
    std::vector<int16_t> history;
    int64_t position = 0;
    int phase = 0;
    int state = 0;
    std::vector<float> work; // history, block, lookahead, then 8 zeros, as floats
    std::vector<float> poly; // the taps by phase, in input order (empty: apply h directly)
    int64_t polyRow = 0;     // the taps of one phase in poly
    RowKernel rows = nullptr;
    int64_t stillNeeded = 0;
    int64_t outputCount = 0;
    int64_t blockLength = 0;
    bool lookaheadFed = false;

    void appendToHistory(const int16_t *samples, int64_t count);
    // The widest kernel the processor runs (AVX2 or SSE2), chosen once.
    static RowKernel rowKernel();
};

// Converts the PCM signal of SIG items to the output frequency times the constant ratio and the
// timbre factor, holding SIG items until the filter has the signal that follows them.
class ResamplerModule : public ProcessingModule {
public:
    static constexpr int64_t MAX_BLOCK_SAMPLES = 16384;

    explicit ResamplerModule(const Reporter *owner);
    ~ResamplerModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override { drain(); }
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

    const Resampler *getConverter() const { return converter.get(); }

private:
    // Converts the held SIG items and releases them; without draining, an item waits until
    // enough signal follows it.
    void convert(bool draining);
    void drain() { convert(true); }
    // The oldest held SIG item of the converter's input frequency, null when none.
    SigItem *firstHeld() const;
    SigItem *nextHeld(const SigItem *sig) const;
    void createConverter(int inputFrequency);
    // Cuts a held SIG item longer than MAX_BLOCK_SAMPLES into held items of at most that many,
    // so that the converter's work copy stays bounded whatever the length of a signal.
    void splitLong(SigItem *sig);

    int32_t outputFrequency = 0;
    int32_t converterInputFrequency = 0;
    float constantRatio = 1.0f;
    float timbreFactor = 1.0f;
    std::unique_ptr<Resampler> converter;
};

ProcessingModule *createResamplerModule(const Reporter *owner);

} // namespace tessivane
