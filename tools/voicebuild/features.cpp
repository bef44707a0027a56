/*
 * Turns 16-bit samples into per-frame features for alignment and into energy curves in dB for
 * chosen frequency bands. Both paths go through frameSpectra, which windows each frame, pads it
 * with zeros to a power of two and transforms it with one FftPlan shared by all frames.
 * computeFeatures then works in a fixed order: band energies, floor and log, derivatives of the
 * logs, and last the normalisation, which overwrites the values the derivatives were read from.
 * Nothing is kept between calls.
 */
#include "tools/voicebuild/features.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <utility>

namespace tessivane::voicebuild {

namespace {

// The steps of an in-place radix-2 FFT of one size (a power of two): the swaps into bit-reversed
// order, and each stage's twiddle factors, made as the butterflies of a block would make them one
// after another (from 1 by the stage's root), so that a plan made once per size gives the same
// values as making them again in every block.
struct FftPlan {
    std::vector<std::pair<uint32_t, uint32_t>> swaps;
    std::vector<double> real, imag; // stage by stage, len / 2 factors for len = 2, 4, ..., n

    // n must be a power of two. For n = 8 the swaps are (1, 4) and (3, 6), while 2 and 5 read the
    // same reversed, and the tables hold 1 + 2 + 4 = 7 factors.
    explicit FftPlan(size_t n) {
        for (size_t i = 1, j = 0; i < n; ++i) {
            size_t bit = n >> 1;
            // j counts in step with i but with its bits reversed: one is added at the top bit and
            // the carry moves down.
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            // Records each pair once; swapping it again at the other index would undo it.
            if (i < j)
                swaps.emplace_back(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
        }
        for (size_t len = 2; len <= n; len <<= 1) {
            // The negative angle makes this the forward transform.
            const double angle = -2 * M_PI / static_cast<double>(len);
            const double wr = std::cos(angle), wi = std::sin(angle);
            double kr = 1, ki = 0;
            for (size_t k = 0; k < len / 2; ++k) {
                real.push_back(kr);
                imag.push_back(ki);
                // The new real part waits in r because the line for ki still needs the old kr.
                const double r = kr * wr - ki * wi;
                ki = kr * wi + ki * wr;
                kr = r;
            }
        }
    }
};

// In-place radix-2 FFT by a plan of the buffer's size. The products are written out (std::complex's
// operator* calls a library routine for each one to handle infinities, which finite samples never
// need; the values are the same), on the real and imaginary parts side by side.
void fft(std::vector<std::complex<double>> &a, const FftPlan &plan) {
    const size_t n = a.size();
    // std::complex<double> is guaranteed to be laid out as real part then imaginary part, so
    // element i is at 2 * i and 2 * i + 1. The buffer must have the size the plan was made for.
    double *__restrict values = reinterpret_cast<double *>(a.data());
    for (const auto &[i, j] : plan.swaps) {
        std::swap(values[2 * i], values[2 * j]);
        std::swap(values[2 * i + 1], values[2 * j + 1]);
    }
    const double *__restrict wr = plan.real.data();
    const double *__restrict wi = plan.imag.data();
    for (size_t len = 2; len <= n; len <<= 1) {
        const size_t half = len / 2;
        for (size_t i = 0; i < n; i += len) {
            double *__restrict lo = values + 2 * i;
            double *__restrict hi = values + 2 * (i + half);
            for (size_t k = 0; k < half; ++k) {
                const double kr = wr[k], ki = wi[k];
                // Both inputs are copied out before the outputs overwrite them in place.
                const double ur = lo[2 * k], ui = lo[2 * k + 1];
                const double xr = hi[2 * k], xi = hi[2 * k + 1];
                const double vr = xr * kr - xi * ki, vi = xr * ki + xi * kr;
                lo[2 * k] = ur + vr;
                lo[2 * k + 1] = ui + vi;
                hi[2 * k] = ur - vr;
                hi[2 * k + 1] = ui - vi;
            }
        }
        // Moves on to the next stage's factors, which the plan stored in this same order; all
        // blocks of a stage share one set.
        wr += half;
        wi += half;
    }
}

// A 25 ms window at 22,050 Hz is 551 samples and gives 1,024. An n of 0 gives 1.
size_t powerOfTwoAtLeast(size_t n) {
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// On this scale 1,000 Hz is about 1,000 mel; melToHz is the exact inverse formula.
double hzToMel(double hz) {
    return 2595.0 * std::log10(1.0 + hz / 700.0);
}
double melToHz(double mel) {
    return 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0);
}

// Power spectra of Hamming-windowed frames starting at floor(k * hop).
struct Spectra {
    size_t fftSize = 0;
    std::vector<std::vector<double>> power;
};

Spectra frameSpectra(const std::vector<double> &x, int rate, double windowSec, double hopSec,
                     int frames) {
    Spectra s;
    const size_t win = static_cast<size_t>(std::lround(windowSec * rate));
    s.fftSize = powerOfTwoAtLeast(win);
    std::vector<double> hamming(win);
    // The window needs at least two samples, as its shape is divided by win - 1.
    for (size_t i = 0; i < win; ++i)
        hamming[i] = 0.54 - 0.46 * std::cos(2 * M_PI * static_cast<double>(i) /
                                            static_cast<double>(win - 1));
    std::vector<std::complex<double>> buffer(s.fftSize);
    const FftPlan plan(s.fftSize);
    s.power.resize(static_cast<size_t>(frames));
    for (int k = 0; k < frames; ++k) {
        // Computed from k each time, so rounding does not add up: a hop of 110.25 samples gives
        // the starts 0, 110, 220, 330, 441.
        const auto start = static_cast<size_t>(std::floor(k * hopSec * rate));
        // The transform leaves its result in the buffer, so it is cleared for each frame. This
        // also supplies the zeros after the window and past the end of the signal.
        std::fill(buffer.begin(), buffer.end(), 0.0);
        for (size_t i = 0; i < win && start + i < x.size(); ++i)
            buffer[i] = x[start + i] * hamming[i];
        fft(buffer, plan);
        std::vector<double> &p = s.power[static_cast<size_t>(k)];
        // The spectrum of a real signal is mirrored, so the bins from 0 to half the size are
        // enough: 513 for 1,024.
        p.resize(s.fftSize / 2 + 1);
        for (size_t b = 0; b < p.size(); ++b)
            p[b] = std::norm(buffer[b]);
    }
    return s;
}

int frameCount(size_t count, int rate, double windowSec, double hopSec) {
    const double duration = static_cast<double>(count) / rate;
    // Counts the windows that fit whole: 1.002 s with a 25 ms window and a 5 ms hop gives
    // floor(195.4) + 1 = 196. A signal shorter than the window still gets one frame, padded with
    // zeros.
    return std::max(1, static_cast<int>(std::floor((duration - windowSec) / hopSec)) + 1);
}

double percentile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    // The position is cut down to a whole index, with no interpolation: for 200 values and q =
    // 0.99, 197.01 gives index 197. The vector is taken by value because nth_element reorders it.
    const auto at = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at];
}

} // namespace

Features computeFeatures(const int16_t *samples, size_t count, int rate,
                         const FeatureOptions &options) {
    Features f;
    std::vector<double> x(count);
    // Pre-emphasis; the first sample has no predecessor and is kept as it is.
    for (size_t i = 0; i < count; ++i)
        x[i] = samples[i] - (i > 0 ? 0.97 * samples[i - 1] : 0.0);
    f.frames = frameCount(count, rate, Features::kWindow, Features::kHop);
    const Spectra s = frameSpectra(x, rate, Features::kWindow, Features::kHop, f.frames);

    // Triangular mel filters on the power spectrum.
    const int bands = Features::kBands;
    // The top edge is held to half the sample rate, above which there are no bins: 4,000 Hz for
    // 8,000 Hz audio.
    const double lowMel = hzToMel(80.0), highMel = hzToMel(std::min(7600.0, rate / 2.0));
    // Edges are evenly spaced in mel. Band b rises from edge b to a peak at b + 1 and falls to b +
    // 2, so neighbours overlap and 40 bands need 42 edges.
    std::vector<double> edges(bands + 2);
    for (int b = 0; b < bands + 2; ++b)
        edges[b] = melToHz(lowMel + (highMel - lowMel) * b / (bands + 1));
    const double binHz = static_cast<double>(rate) / static_cast<double>(s.fftSize);
    std::vector<double> bandEnergy(static_cast<size_t>(f.frames) * bands);
    for (int k = 0; k < f.frames; ++k) {
        const std::vector<double> &p = s.power[static_cast<size_t>(k)];
        for (int b = 0; b < bands; ++b) {
            double sum = 0;
            const double lo = edges[b], mid = edges[b + 1], hi = edges[b + 2];
            // Rounding down can start one bin below the band: with bins 21.5 Hz apart and an edge
            // at 80 Hz, bin 3 lies at 64.6 Hz. Its weight is negative and the test below drops it.
            for (size_t bin = static_cast<size_t>(lo / binHz); bin < p.size(); ++bin) {
                const double hz = static_cast<double>(bin) * binHz;
                if (hz >= hi)
                    break;
                const double w = hz < mid ? (hz - lo) / (mid - lo) : (hi - hz) / (hi - mid);
                if (w > 0)
                    sum += w * p[bin];
            }
            bandEnergy[static_cast<size_t>(k) * bands + b] = sum;
        }
        double total = 0;
        for (double v : p)
            total += v;
        // The energy covers all bins of the pre-emphasised frame, not just the mel range. The
        // small term keeps the log finite, so digital silence reads -30 dB.
        f.energyDb.push_back(10 * std::log10(total + 1e-3));
    }
    double floorValue = 1e-10;
    // The loud level is the 99th percentile over all frames and bands, which a few peaks hardly
    // move. At 50 dB it is multiplied by 0.00001, so a level of 1e9 floors at 1e4. The 1e-10 keeps
    // the log finite for silence or with the floor off.
    if (options.floor)
        floorValue =
            std::max(percentile(bandEnergy, 0.99) * std::pow(10.0, -options.floorDb / 10), 1e-10);

    f.values.assign(static_cast<size_t>(f.frames) * Features::kDims, 0.0f);
    for (int k = 0; k < f.frames; ++k)
        for (int b = 0; b < bands; ++b)
            f.values[static_cast<size_t>(k) * Features::kDims + b] = static_cast<float>(
                std::log(std::max(bandEnergy[static_cast<size_t>(k) * bands + b], floorValue)));
    for (int k = 0; k < f.frames; ++k) {
        // At either end the frame stands in for its missing neighbour, so frame 0 gets half its
        // difference to frame 1, and a single frame gets zeros.
        const float *prev = f.row(std::max(k - 1, 0)), *next = f.row(std::min(k + 1, f.frames - 1));
        float *out = f.values.data() + static_cast<size_t>(k) * Features::kDims + bands;
        for (int b = 0; b < bands; ++b)
            out[b] = 0.5f * (next[b] - prev[b]);
    }
    // Zero mean and unit variance per dimension over the utterance.
    for (int d = 0; d < Features::kDims; ++d) {
        double sum = 0, sq = 0;
        for (int k = 0; k < f.frames; ++k) {
            const double v = f.row(k)[d];
            sum += v;
            sq += v * v;
        }
        const double mean = sum / f.frames;
        // Rounding can push the variance of a constant dimension slightly below zero; the lower
        // limit keeps the root real and the division below finite.
        const double sd = std::sqrt(std::max(sq / f.frames - mean * mean, 1e-12));
        for (int k = 0; k < f.frames; ++k) {
            float &v = f.values[static_cast<size_t>(k) * Features::kDims + d];
            v = static_cast<float>((v - mean) / sd);
        }
    }
    return f;
}

std::vector<double> bandEnergyDb(const int16_t *samples, size_t count, int rate, double lowHz,
                                 double highHz, double windowMs, double hopMs) {
    return bandEnergiesDb(samples, count, rate, {{lowHz, highHz}}, windowMs, hopMs)[0];
}

std::vector<std::vector<double>> bandEnergiesDb(const int16_t *samples, size_t count, int rate,
                                                const std::vector<std::pair<double, double>> &bands,
                                                double windowMs, double hopMs) {
    // No pre-emphasis here, so these levels are not comparable with energyDb.
    std::vector<double> x(samples, samples + count);
    const double hop = hopMs / 1000, window = windowMs / 1000;
    // Frame k is centred at k * hop: shift the signal by half a window.
    const auto half = static_cast<size_t>(std::lround(window * rate / 2));
    // Frame k starts at k * hop in the shifted signal, which is half a window earlier in the
    // original. A 10 ms window at 22,050 Hz puts 110 zeros in front.
    x.insert(x.begin(), half, 0.0);
    // One frame for each hop from 0 up to the end: 1.002 s at 5 ms gives 201. The last ones reach
    // past the signal and are filled up with zeros.
    const int frames = std::max(1, static_cast<int>(static_cast<double>(count) / rate / hop) + 1);
    const Spectra s = frameSpectra(x, rate, window, hop, frames);
    const double binHz = static_cast<double>(rate) / static_cast<double>(s.fftSize);
    std::vector<std::vector<double>> out(bands.size());
    for (size_t b = 0; b < bands.size(); ++b) {
        const auto [lowHz, highHz] = bands[b];
        out[b].reserve(static_cast<size_t>(frames));
        for (const std::vector<double> &p : s.power) {
            double sum = 0;
            for (size_t bin = 0; bin < p.size(); ++bin) {
                const double hz = static_cast<double>(bin) * binHz;
                // A highHz of 0 or less takes every bin, whatever lowHz is. Both limits are
                // inclusive, so a bin exactly on the border of two adjoining bands counts in both.
                if (highHz <= 0 || (hz >= lowHz && hz <= highHz))
                    sum += p[bin];
            }
            out[b].push_back(10 * std::log10(sum + 1e-3));
        }
    }
    return out;
}

} // namespace tessivane::voicebuild
