#pragma once
// Frame features for aligning speech to speech: 40 log-mel bands (80 to 7,600 Hz; 25 ms Hamming
// windows every 5 ms after a 0.97 pre-emphasis) and their derivatives, normalised per utterance.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tessivane::voicebuild {

struct FeatureOptions {
    // Band energies are floored this far below the utterance's loud band level before the log,
    // so that digital silence and recorded noise look alike. Without it they do not.
    bool floor = true;
    double floorDb = 50.0;
};

struct Features {
    static constexpr int kBands = 40;
    static constexpr int kDims = 2 * kBands;
    static constexpr double kHop = 0.005, kWindow = 0.025;
    int frames = 0;
    std::vector<float> values;    // frames x kDims
    std::vector<double> energyDb; // per frame: windowed energy in dB
    const float *row(int i) const { return values.data() + static_cast<size_t>(i) * kDims; }
    // The time in seconds of frame i's centre.
    static double centre(int i) { return i * kHop + kWindow / 2; }
};

Features computeFeatures(const int16_t *samples, size_t count, int rate,
                         const FeatureOptions &options = {});

// Energy in dB of short frames (window `windowMs`, one every `hopMs`) of the band [lowHz, highHz]
// (0 and 0 for the whole band); frame k is centred at k * hopMs.
std::vector<double> bandEnergyDb(const int16_t *samples, size_t count, int rate, double lowHz,
                                 double highHz, double windowMs, double hopMs);

// The same for several bands ({lowHz, highHz} each) from one set of spectra: each band's values
// are bandEnergyDb's.
std::vector<std::vector<double>> bandEnergiesDb(const int16_t *samples, size_t count, int rate,
                                                const std::vector<std::pair<double, double>> &bands,
                                                double windowMs, double hopMs);

} // namespace tessivane::voicebuild
