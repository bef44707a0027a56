#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace tessivane {

class Reporter;

int nextPowerOfTwo(int n);
inline float q15ToFloat(int16_t s) {
    return static_cast<float>(s) * (1.0f / 32768.0f);
}
int16_t floatToQ15(float x);
// Index of the largest |value| in from..to inclusive (the first one on ties).
int findPeak(const float *values, int from, int to, float &peak);
// The broken line through n points (increasing abscissas), extrapolated at both ends, at each
// query (increasing); one point gives its value everywhere.
void interpolateLinear(int n, const float *xs, const float *ys, int count, const float *queries,
                       float *out);
// The same with integer abscissas and the queries 0, 1, 2, ...
void interpolateLinearInt(int n, const int *xs, const float *ys, int count, float *out);

// An iterative radix-2 FFT of a fixed power-of-two size with its tables computed once.
class Fft {
public:
    explicit Fft(int n);
    // Forward e^(-2 pi i kn/N) transform of a complex sequence, in place.
    void forward(float *re, float *im) const;
    // The inverse transform, scaled by 1/N, in place.
    void inverse(float *re, float *im) const;
    int size() const { return n; }

private:
    int n;
    std::vector<int> reversed;
    std::vector<float> cosTable, sinTable;
};

// Transforms of a fixed size on FFTW (planned once, under a lock: FFTW's planner is not
// thread-safe). Real: F real samples to the F/2 + 1 bins of their spectrum and back; complex: in
// place on interleaved values. Neither scales; the inverse gives N times the input.
class FftwPlan {
public:
    enum Kind { REAL, COMPLEX };
    FftwPlan(int n, Kind kind);
    ~FftwPlan();
    FftwPlan(const FftwPlan &) = delete;
    FftwPlan &operator=(const FftwPlan &) = delete;
    void forward();
    void inverse();
    // REAL: n samples; COMPLEX: 2n interleaved values (the data of both directions).
    float *real() const { return samples; }
    // REAL: n/2 + 1 interleaved bins.
    float *bins() const { return spectrum; }

private:
    int n;
    float *samples = nullptr;
    float *spectrum = nullptr;
    void *forwardPlan = nullptr;
    void *inversePlan = nullptr;
};

// The plain form: the forward transform clears the imaginary parts first (real input); the
// inverse leaves the inverse transform's real part in re. N odd or not a power of two: code 5.
void fftInPlace(const Reporter *owner, int n, float *re, float *im, bool inverse);

// Short-time spectral shaping of one analysis window: a fixed frequency weighting and, in
// proportion to the window's voiced fraction, sharpening of the spectral peaks and a rising
// high-frequency tilt.
class SpectralShaper {
public:
    SpectralShaper(int windowLength, int variant, int rate);
    void setRate(int rate);
    // W input samples to W output samples.
    void processFrame(const float *input, float voicedFraction, float *output);

    int W, variant, F, K, rate;
    float nyquist, tiltStart;
    float sharpening = 0.25f, tilt = 0.3f;
    int peakStep = 1, peakSpan = 1;
    std::vector<float> angles, window, weighting, cosAngles;

private:
    FftwPlan fft;
    std::vector<float> magnitude, logEnvelope, peakAngles, peakLogs;
};

// Compresses the dynamic range of a stretch against its loudest part and brings it to a mean
// square level.
class LevelCompressor {
public:
    LevelCompressor(int windowLength, int rate, float level);
    // Works on n samples in place; returns the mean square after compression.
    float normalise(float *samples, int n);

    int W, P, rate;
    float falling, rising;
    float level; // negative: no level change

private:
    FftwPlan fft;
};

// Reworks the rendered speech stretch by stretch (spectral shaping, then range compression and
// level), holding one PHO item so that the SIG items of a stretch wait to be rewritten.
class SsdrcModule : public ProcessingModule {
public:
    explicit SsdrcModule(const Reporter *owner);
    ~SsdrcModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override { flush(); }

    static ProcessingModule *create(const Reporter *owner);

    bool isActive() const { return mode != 0; }
    int getWindowLength() const { return 2 * half; }
    float getLevel() const { return level; }
    int getState() const { return state; }
    const SpectralShaper *getShaper() const { return shaper.get(); }

private:
    struct Segment {
        SigItem *item;
        int from, count;
    };
    void processPho(PhoItem *pho);
    void processSig(SigItem *sig);
    void dropPrevious(PhoItem *pho);
    void startStretch(PhoItem *pho);
    void appendSamples(SigItem *sig, int from, int count);
    void processFrames();
    float voicedFraction();
    void writeBack();
    void clearStretch();
    void setHeld(PhoItem *pho);
    bool isVoiced(const PhoItem *pho) const { return pho->phonemeClass != 0; }

    int mode = 0;
    float level = -1.0f;
    double inputEnergy = 0;
    int rate = 24000;
    int half = 256;
    int state = 0;
    std::unique_ptr<SpectralShaper> shaper;
    std::unique_ptr<LevelCompressor> compressor;
    PhoItem *held = nullptr;
    int64_t counter = 0;
    PhoItem *cursor = nullptr;
    int cursorOffset = 0;
    std::vector<float> buffer;
    int count = 0, pending = 0;
    std::vector<Segment> segments;
    std::vector<float> frameOutput, tail;
};

ProcessingModule *createSsdrcModule(const Reporter *owner);

} // namespace tessivane
