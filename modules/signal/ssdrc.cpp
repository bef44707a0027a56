/*
 * Reshapes the spectrum and evens out the level of voiced stretches in a stream of PHO and SIG
 * items, putting the result back into the same SIG items. SsdrcModule follows the arrival order of
 * the items with a state number and collects a stretch in one buffer, with up to half a window of
 * lead-in. SpectralShaper treats overlapping windows in place, steered by the voiced share read
 * from the PHO timeline. When the stretch ends or is flushed, LevelCompressor works on the whole
 * buffer, and the segment list tells where each sample returns.
 */
#include "modules/signal/ssdrc.h"

#include <algorithm>
#include <cmath>
#include <fftw3.h>
#include <mutex>
#include <new>

#include "kernel/core/reporter.h"
#include "modules/signal/signal_util.h"
#include <tessivane/io.h>

namespace tessivane {

namespace {

bool isPowerOfTwo(int n) {
    // n & (n - 1) clears the lowest set bit, so only a single-bit number gives zero: 12 & 11 is 8,
    // but 8 & 7 is 0. The test n > 0 keeps zero out.
    return n > 0 && (n & (n - 1)) == 0;
}

// The frequency weighting breakpoints (Hz, magnitude gain) of the two variants.
constexpr float BREAK_HZ[2][6] = {{0, 500, 1000, 4000, 6000, 8000},
                                  {0, 1000, 2000, 4000, 6000, 8000}};
constexpr float BREAK_GAIN[2][6] = {{0.2f, 1, 4, 4, 2, 1}, {0.2f, 1, 1, 1, 2, 1}};

// Input and output levels in decibels at the knots of the compression curve. The first piece has
// slope 1 and leaves quiet sound unchanged; the last is flat, so louder input is held at 0 dB.
constexpr float CURVE_IN[6] = {-40, -30, -25, -15, -10, 0};
constexpr float CURVE_OUT[6] = {-40, -30, -10, -2, 0, 0};

// fastLog2 and fastExp2 work in base 2; these two factors convert to and from natural logarithms.
constexpr float LN2 = 0.693147181f;
constexpr float LOG2E = 1.44269504f;

} // namespace

// Rounds up and keeps exact powers, so 512 stays 512 and 513 gives 1024. One gives 2, not 1, zero
// or less gives 1, and the result stops growing at 2^30.
int nextPowerOfTwo(int n) {
    if (n <= 0)
        return 1;
    if (n == 1)
        return 2;
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

int16_t floatToQ15(float x) {
    return saturateSample(x * 32768.0f);
}

// Both ends of the range are included, so values[to] must exist. The comparison uses magnitudes
// but peak receives the signed value, and among equal magnitudes the first one wins.
int findPeak(const float *values, int from, int to, float &peak) {
    int best = from;
    float bestAbs = std::fabs(values[from]);
    peak = values[from];
    for (int i = from + 1; i <= to; ++i) {
        if (std::fabs(values[i]) > bestAbs) {
            bestAbs = std::fabs(values[i]);
            best = i;
            peak = values[i];
        }
    }
    return best;
}

// Walks the knots and the queries together in one pass, which is why both must rise. Queries
// outside the knots are extrapolated along the first or last segment instead of being clamped to
// the end values.
void interpolateLinear(int n, const float *xs, const float *ys, int count, const float *queries,
                       float *out) {
    if (n <= 0)
        return;
    if (n == 1) {
        std::fill(out, out + count, ys[0]);
        return;
    }
    // The queries rise: each pair j, j+1 takes those up to xs[j+1], the last pair the rest.
    int q = 0;
    for (int j = 0; j < n - 1 && q < count; ++j) {
        int end = q;
        if (j == n - 2)
            end = count;
        else
            while (end < count && queries[end] <= xs[j + 1])
                ++end;
        const float x0 = xs[j], y0 = ys[j];
        // Two knots at the same x would divide by zero; a flat slope gives y0 instead.
        const float slope = xs[j + 1] == x0 ? 0.0f : (ys[j + 1] - y0) / (xs[j + 1] - x0);
        for (int k = q; k < end; ++k)
            out[k] = y0 + slope * (queries[k] - x0);
        q = end;
    }
}

// The same interpolation with the sample indexes 0 to count-1 as queries, so the end of each
// segment follows from its knot without a search.
void interpolateLinearInt(int n, const int *xs, const float *ys, int count, float *out) {
    if (n <= 0)
        return;
    if (n == 1) {
        std::fill(out, out + count, ys[0]);
        return;
    }
    int q = 0;
    for (int j = 0; j < n - 1 && q < count; ++j) {
        // The knot itself belongs to the segment on its left, hence the + 1. The clamp keeps the
        // range from running backwards or past the output when knots coincide or exceed count.
        const int end = j == n - 2 ? count : std::clamp(xs[j + 1] + 1, q, count);
        const float x0 = static_cast<float>(xs[j]), y0 = ys[j];
        const float x1 = static_cast<float>(xs[j + 1]);
        const float slope = x1 == x0 ? 0.0f : (ys[j + 1] - y0) / (x1 - x0);
        for (int k = q; k < end; ++k)
            out[k] = y0 + slope * (static_cast<float>(k) - x0);
        q = end;
    }
}

Fft::Fft(int size) : n(size) {
    if (!isPowerOfTwo(n))
        throwError(ERR_MISUSE);
    resizeOrThrow(reversed, static_cast<size_t>(n));
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    // reversed[i] is i with its low bits in opposite order; for n = 8, index 1 (001) maps to 4
    // (100). This is the input order that the in-place butterflies need.
    for (int i = 0; i < n; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (1 << b))
                r |= 1 << (bits - 1 - b);
        reversed[i] = r;
    }
    // One half turn of twiddle factors is enough, since a butterfly of any length uses only angles
    // below pi. The sine is stored negated, which gives the forward direction.
    resizeOrThrow(cosTable, static_cast<size_t>(n / 2 + 1));
    resizeOrThrow(sinTable, static_cast<size_t>(n / 2 + 1));
    for (int k = 0; k <= n / 2; ++k) {
        cosTable[k] = static_cast<float>(std::cos(2.0 * M_PI * k / n));
        sinTable[k] = static_cast<float>(-std::sin(2.0 * M_PI * k / n));
    }
}

void Fft::forward(float *re, float *im) const {
    for (int i = 0; i < n; ++i) {
        int r = reversed[i];
        // Each pair is met twice, at i and at r; swapping only when r > i prevents the second
        // visit from undoing the first.
        if (r > i) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }
    // Merges transforms of length / 2 into transforms of the given length until one of size n
    // remains. The stride picks the twiddles for that length from the single table: with n = 8 and
    // length 4, k = 1 reads entry 2, a quarter turn.
    for (int length = 2; length <= n; length <<= 1) {
        int halfLength = length / 2;
        int stride = n / length;
        for (int start = 0; start < n; start += length) {
            for (int k = 0; k < halfLength; ++k) {
                float wr = cosTable[k * stride], wi = sinTable[k * stride];
                int a = start + k, b = a + halfLength;
                float tr = re[b] * wr - im[b] * wi;
                float ti = re[b] * wi + im[b] * wr;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
}

// Reuses the forward transform by conjugating before and after it. The last loop joins the second
// conjugation with the division by n, so forward followed by inverse restores the input.
void Fft::inverse(float *re, float *im) const {
    const float scale = 1.0f / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
        im[i] = -im[i];
    forward(re, im);
    for (int i = 0; i < n; ++i) {
        re[i] *= scale;
        im[i] *= -scale;
    }
}

namespace {

// The FFTW planner keeps global state and is not thread-safe, so plans are created and destroyed
// under this one lock. Executing a plan needs no lock.
std::mutex &plannerLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

// REAL uses separate buffers, n samples and n / 2 + 1 complex bins, while COMPLEX transforms a
// single buffer of n interleaved pairs in place and leaves spectrum unset. The plans are bound to
// these buffers, so callers must fill and read them here.
FftwPlan::FftwPlan(int size, Kind kind) : n(size) {
    if (!isPowerOfTwo(n))
        throwError(ERR_MISUSE);
    std::lock_guard<std::mutex> guard(plannerLock());
    if (kind == REAL) {
        samples = fftwf_alloc_real(static_cast<size_t>(n));
        spectrum = reinterpret_cast<float *>(fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1)));
        if (samples && spectrum) {
            auto *bins = reinterpret_cast<fftwf_complex *>(spectrum);
            forwardPlan = fftwf_plan_dft_r2c_1d(n, samples, bins, FFTW_ESTIMATE);
            inversePlan = fftwf_plan_dft_c2r_1d(n, bins, samples, FFTW_ESTIMATE);
        }
    } else {
        samples = reinterpret_cast<float *>(fftwf_alloc_complex(static_cast<size_t>(n)));
        if (samples) {
            auto *data = reinterpret_cast<fftwf_complex *>(samples);
            forwardPlan = fftwf_plan_dft_1d(n, data, data, FFTW_FORWARD, FFTW_ESTIMATE);
            inversePlan = fftwf_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
        }
    }
    if (!forwardPlan || !inversePlan) {
        this->~FftwPlan();
        throwError(ERR_MEMORY);
    }
}

FftwPlan::~FftwPlan() {
    std::lock_guard<std::mutex> guard(plannerLock());
    if (forwardPlan)
        fftwf_destroy_plan(static_cast<fftwf_plan>(forwardPlan));
    if (inversePlan)
        fftwf_destroy_plan(static_cast<fftwf_plan>(inversePlan));
    fftwf_free(samples);
    fftwf_free(spectrum);
    forwardPlan = inversePlan = nullptr;
    samples = spectrum = nullptr;
}

void FftwPlan::forward() {
    fftwf_execute(static_cast<fftwf_plan>(forwardPlan));
}

// FFTW does not normalise: forward then inverse multiplies the data by n, and the callers divide
// it out. In the REAL kind this transform may also overwrite the bins.
void FftwPlan::inverse() {
    fftwf_execute(static_cast<fftwf_plan>(inversePlan));
}

// The forward direction takes a real signal and clears im before use, whereas the inverse reads
// both arrays. Sizes below 2 are left untouched, and the tables are rebuilt on each call.
void fftInPlace(const Reporter *owner, int n, float *re, float *im, bool inverse) {
    if (n < 2)
        return;
    if (n % 2 != 0 || !isPowerOfTwo(n))
        fail(owner, ERR_MISUSE, "FFT of size %d refused", n);
    Fft fft(n);
    if (inverse) {
        fft.inverse(re, im);
    } else {
        std::fill(im, im + n, 0.0f);
        fft.forward(re, im);
    }
}

// The transform is at least twice the window, leaving room for the shaping filter to ring past the
// frame: a window of 512 gives F = 1024 and K = 513. The angles run from 0 to pi over the K bins.
SpectralShaper::SpectralShaper(int windowLength, int shaperVariant, int r)
    : W(windowLength), variant(shaperVariant), F(2 * nextPowerOfTwo(windowLength)), K(F / 2 + 1),
      rate(r), nyquist(0), tiltStart(0), fft(2 * nextPowerOfTwo(windowLength), FftwPlan::REAL) {
    resizeOrThrow(angles, static_cast<size_t>(K));
    resizeOrThrow(cosAngles, static_cast<size_t>(K));
    for (int i = 0; i < K; ++i) {
        angles[i] = static_cast<float>(i * M_PI / (K - 1));
        cosAngles[i] = std::cos(angles[i]);
    }
    // Only the rising half of a Hann window is stored; processFrame reads it backwards for the
    // falling half. With a hop of W / 2, the overlapping weights window[i] and window[W / 2 - i]
    // add up to 1.
    resizeOrThrow(window, static_cast<size_t>(W / 2 + 1));
    for (int i = 0; i <= W / 2; ++i)
        window[i] = static_cast<float>((1.0 - std::cos(i * M_PI / (W / 2))) / 2.0);
    resizeOrThrow(magnitude, static_cast<size_t>(K));
    resizeOrThrow(logEnvelope, static_cast<size_t>(K));
    setRate(r);
}

// Recomputes what depends on the sample rate; the window and the transform size stay. At 24000 Hz
// with K = 513 there are 0.0427 bins per Hz, so peakStep is 3 and peakSpan is 9 + 1 - 3 = 7.
void SpectralShaper::setRate(int r) {
    rate = r;
    nyquist = static_cast<float>(r) / 2.0f;
    // An angle in radians per sample, inversely proportional to the rate so that the tilt starts
    // at the same frequency, about 1100 Hz, whatever the rate.
    tiltStart = 6911.504f / static_cast<float>(r);
    float binsPerHz = static_cast<float>(K - 1) / nyquist;
    int low = static_cast<int>(std::floor(binsPerHz * 75.0f));
    peakStep = low == 0 ? 1 : low;
    peakSpan = static_cast<int>(std::floor(binsPerHz * 225.0f)) + 1 - low;
    // Each peak search moves on by at least peakStep bins, which bounds the number of peaks by K /
    // peakStep; the two extra places take the end points at 0 and pi.
    resizeOrThrow(peakAngles, static_cast<size_t>(K / peakStep + 2));
    resizeOrThrow(peakLogs, static_cast<size_t>(K / peakStep + 2));
    float xs[6], ys[6];
    int kept = 0;
    for (int i = 0; i < 6 && BREAK_HZ[variant][i] <= nyquist; ++i) {
        xs[kept] = static_cast<float>(M_PI) * BREAK_HZ[variant][i] / nyquist;
        ys[kept] = BREAK_GAIN[variant][i];
        ++kept;
    }
    // The last breakpoint kept is moved to pi so that the weighting reaches the top bin. At 24000
    // Hz the 8000 Hz point lands on 12000 Hz; at 11025 Hz the 4000 Hz point is the last and moves
    // to 5512.5 Hz.
    xs[kept - 1] = static_cast<float>(M_PI);
    resizeOrThrow(weighting, static_cast<size_t>(K));
    interpolateLinear(kept, xs, ys, K, angles.data(), weighting.data());
}

// x is the voiced share of the frame, from 0 to 1, and sets the strength of the sharpening and the
// tilt; at 0 only the fixed weighting applies. The output is already windowed, so the caller just
// overlaps and adds.
void SpectralShaper::processFrame(const float *input, float x, float *output) {
    const int halfW = W / 2;
    bool silent = true;
    for (int i = 0; i < halfW; ++i) {
        output[i] = input[i] * window[i];
        output[W - 1 - i] = input[W - 1 - i] * window[i + 1];
    }
    for (int i = 0; i < W && silent; ++i)
        silent = input[i] == 0.0f;
    // The output already holds the windowed zeros, so a silent frame can skip both transforms.
    if (silent)
        return;
    float *samples = fft.real();
    std::copy(output, output + W, samples);
    std::fill(samples + W, samples + F, 0.0f);
    fft.forward();
    float *bins = fft.bins();
    for (int i = 0; i < K; ++i)
        magnitude[i] = std::sqrt(bins[2 * i] * bins[2 * i] + bins[2 * i + 1] * bins[2 * i + 1]);

    // Shaping gains of bins 0 to K-1; the phase of every bin is kept, so a bin is scaled as a
    // whole and its mirror bin by the same gain.
    float *gains = logEnvelope.data();
    if (x == 0.0f) {
        std::copy(weighting.begin(), weighting.end(), gains);
    } else {
        int points = 1;
        // Collects the strongest bin of each span as a point of the spectral envelope. The next
        // search starts peakStep bins after the peak found, not after the span, so the points rise
        // strictly as interpolateLinear needs.
        for (int bin = peakStep; bin + peakSpan < K;) {
            float peak;
            int p = findPeak(magnitude.data(), bin, bin + peakSpan, peak);
            peakAngles[points] = angles[p];
            // The floor keeps the logarithm finite when a bin is exactly zero.
            peakLogs[points] = LN2 * fastLog2(std::max(magnitude[p], 1e-30f));
            ++points;
            bin = p + peakStep;
        }
        if (points == 1) {
            std::copy(weighting.begin(), weighting.end(), gains);
        } else {
            // The envelope is extended flat to 0 and pi. A peak found on the top bin gives two
            // points at pi, which the interpolation accepts.
            peakAngles[0] = 0.0f;
            peakLogs[0] = peakLogs[1];
            peakAngles[points] = static_cast<float>(M_PI);
            peakLogs[points] = peakLogs[points - 1];
            ++points;
            interpolateLinear(points, peakAngles.data(), peakLogs.data(), K, angles.data(), gains);
            // c0 is the mean of the log envelope and c1 its first cosine term. Together they
            // describe overall level and broad slope, and the gains depend on what the envelope
            // has beyond these.
            double c0 = 0, c1 = 0;
            for (int i = 0; i < K; ++i) {
                c0 += gains[i];
                c1 += cosAngles[i] * gains[i];
            }
            c0 /= K;
            c1 /= K;
            // e^y as 2^(y log2 e), in a loop that vectorises.
            const float power = sharpening * x * LOG2E;
            const float f0 = static_cast<float>(c0), f1 = static_cast<float>(2 * c1);
            for (int i = 0; i < K; ++i) {
                const float smoothed = f0 + f1 * cosAngles[i];
                // gains holds the log envelope until this line replaces it, so each entry must be
                // read before it is written. Where the envelope equals its smooth part the
                // exponent is 0 and the weighting alone remains.
                gains[i] = fastExp2(power * (gains[i] - smoothed)) * weighting[i];
            }
        }
        for (int i = 0; i < K; ++i)
            gains[i] *= angles[i] >= tiltStart ? 1.0f + (angles[i] - tiltStart) * tilt * x : 1.0f;
    }
    // The bins above K mirror these (a real signal), as the inverse real transform takes them.
    for (int i = 0; i < K; ++i) {
        bins[2 * i] *= gains[i];
        bins[2 * i + 1] *= gains[i];
    }
    fft.inverse();
    const float scale = 1.0f / static_cast<float>(F);
    // Only the first W samples are kept; the filter's ringing in the padded part is dropped. The
    // scale removes the factor F left by the inverse transform.
    for (int i = 0; i < W; ++i)
        output[i] = samples[i] * scale;
}

// Turns two time constants, 2 ms and 0.02 ms, into smoothing factors per frame of windowLength
// samples. The transform is complex because normalise needs the analytic signal.
LevelCompressor::LevelCompressor(int windowLength, int r, float targetLevel)
    : W(windowLength), P(nextPowerOfTwo(windowLength)), rate(r),
      falling(std::exp(-windowLength / (r * 0.002f))),
      rising(std::exp(-windowLength / (r * 0.00002f))), level(targetLevel),
      fft(nextPowerOfTwo(windowLength), FftwPlan::COMPLEX) {}

// Works in three steps: a level per whole frame, a gain per sample from the interpolated levels,
// then one scale for the whole signal. Input shorter than W skips compression and is only scaled.
// The return value is the mean square before that scale.
float LevelCompressor::normalise(float *samples, int n) {
    if (n <= 0)
        return 0.0f;
    const int frames = n / W;
    if (frames > 0) {
        std::vector<float> levels, envelope;
        std::vector<int> centres;
        resizeOrThrow(levels, static_cast<size_t>(frames + 2));
        resizeOrThrow(centres, static_cast<size_t>(frames + 2));
        resizeOrThrow(envelope, static_cast<size_t>(n));
        centres[0] = 0;
        for (int i = 1; i <= frames; ++i)
            centres[i] = (i - 1) * W + W / 2;
        // The first and last samples get points of their own, so the envelope spans the whole
        // signal, including samples after the last whole frame.
        centres[frames + 1] = n - 1;
        for (int i = 1; i <= frames; ++i) {
            const float *frame = samples + static_cast<size_t>(i - 1) * W;
            // The analytic signal: positive frequencies doubled, negative ones cleared.
            float *c = fft.real();
            std::fill(c, c + 2 * P, 0.0f);
            for (int k = 0; k < W; ++k)
                c[2 * k] = frame[k];
            fft.forward();
            // c interleaves real and imaginary parts, so indexes 2 to P - 1 are bins 1 to P / 2 -
            // 1. Bin 0 and bin P / 2 have no separate mirror and stay single; with P = 512 the
            // clearing starts at index 514, bin 257.
            for (int k = 2; k < P; ++k)
                c[k] *= 2;
            std::fill(c + P + 2, c + 2 * P, 0.0f);
            fft.inverse();
            double sum = 0;
            for (int k = 0; k < W; ++k)
                sum += c[2 * k] * c[2 * k] + c[2 * k + 1] * c[2 * k + 1];
            // The root mean square of the analytic magnitude, with the factor P of the unscaled
            // transforms divided out.
            levels[i] = static_cast<float>(std::sqrt(sum / W) / P);
        }
        // Starts at 2 because the first frame has no predecessor, and uses the already smoothed
        // previous level. A falling level keeps more of the past than a rising one.
        for (int i = 2; i <= frames; ++i) {
            float prev = levels[i - 1];
            float k = prev > levels[i] ? falling : rising;
            levels[i] = (1 - k) * levels[i] + k * prev;
        }
        levels[0] = levels[1];
        levels[frames + 1] = levels[frames];
        float peak;
        findPeak(levels.data(), 0, frames + 1, peak);
        interpolateLinearInt(frames + 2, centres.data(), levels.data(), n, envelope.data());
        peak = std::fabs(peak);
        if (peak > 0) {
            // Decibels through base-2 logarithms: 20 log10(x) = DB_PER_OCTAVE log2(x).
            constexpr float DB_PER_OCTAVE = 6.0205999f;
            // Places 0 dB at 30 % of the loudest level, so that level itself sits at about +10.5
            // dB and is brought down to 0.
            const float ref = 20.0f * std::log10(0.3f * peak);
            // The curve's piece j maps in to CURVE_OUT[j] + slope (in - CURVE_IN[j]); the gain
            // 2^((out - in) / DB_PER_OCTAVE) is then 2^(a_j + b_j in). Selects instead of a
            // search keep the loop vectorisable.
            float a[5], b[5];
            // For example, an input of -20 dB falls in the piece from -25 to -15 with slope 0.8:
            // the output is -10 + 0.8 * 5 = -6 dB, a gain of 14 dB.
            for (int j = 0; j < 5; ++j) {
                const float slope =
                    (CURVE_OUT[j + 1] - CURVE_OUT[j]) / (CURVE_IN[j + 1] - CURVE_IN[j]);
                a[j] = (CURVE_OUT[j] - slope * CURVE_IN[j]) / DB_PER_OCTAVE;
                b[j] = (slope - 1.0f) / DB_PER_OCTAVE;
            }
            for (int i = 0; i < n; ++i) {
                const float e = envelope[i];
                // Where the envelope is practically zero the logarithm is taken of 1 instead and
                // the sample keeps its value.
                const bool live = e > 1e-20f;
                const float in = DB_PER_OCTAVE * fastLog2(live ? e : 1.0f) - ref;
                float aj = a[0], bj = b[0];
                for (int j = 1; j < 5; ++j) {
                    const bool above = in > CURVE_IN[j];
                    aj = above ? a[j] : aj;
                    bj = above ? b[j] : bj;
                }
                const float gain = fastExp2(aj + bj * in);
                samples[i] *= live ? gain : 1.0f;
            }
        }
    }
    double m = 0;
    for (int i = 0; i < n; ++i)
        m += static_cast<double>(samples[i]) * samples[i];
    m /= n;
    // level is a mean square, hence the square root for the amplitude scale. A negative level asks
    // for no scaling, and an all-zero signal is left alone to avoid dividing by zero.
    if (level >= 0 && m > 0) {
        const float scale = static_cast<float>(std::sqrt(level / m));
        for (int i = 0; i < n; ++i)
            samples[i] *= scale;
    }
    return static_cast<float>(m);
}

SsdrcModule::SsdrcModule(const Reporter *owner) : ProcessingModule(owner) {}

SsdrcModule::~SsdrcModule() {
    held = nullptr;
}

void SsdrcModule::init() {
    int32_t active = getIntParam("active");
    int32_t requested = getIntParam("mode");
    mode = active != 0 && (requested == 1 || requested == 2) ? requested : 0;
    float outputLevel = getFloatParamDefault("output_level", 0.0f);
    // Zero becomes -1, which makes writeBack restore the input's own energy; a positive value
    // becomes -2, no scaling; a negative value is read as decibels of power, so -20 gives a mean
    // square of 0.01.
    level = outputLevel == 0 ? -1.0f : outputLevel > 0 ? -2.0f : std::pow(10.0f, outputLevel / 10);
    int32_t w = getIntParamDefault("win_len", 512);
    // The window must be even because frames advance by exactly half of it: 511 becomes 512.
    w += w % 2;
    if (w <= 0)
        w = 512;
    half = w / 2;
    rate = 24000;
    state = 0;
    // Shaper, compressor and buffers do not exist in mode 0, so processItem and flush test the
    // mode first.
    if (mode == 0)
        return;
    shaper = makeOwned<SpectralShaper>(w, mode - 1, rate);
    compressor = makeOwned<LevelCompressor>(w, rate, level);
    buffer.clear();
    resizeOrThrow(buffer, static_cast<size_t>(rate));
    resizeOrThrow(frameOutput, static_cast<size_t>(w));
    tail.assign(static_cast<size_t>(half), 0.0f);
    clearStretch();
}

// Resets the bookkeeping of a stretch but neither unlocks held nor clears tail; callers release
// held, and the overlap is zeroed when a stretch starts.
void SsdrcModule::clearStretch() {
    count = 0;
    pending = 0;
    inputEnergy = 0;
    counter = 0;
    cursor = nullptr;
    cursorOffset = 0;
    segments.clear();
}

// Locks the new item before unlocking the old one and puts the voicing cursor at its start. The
// sample counter is left to the caller.
void SsdrcModule::setHeld(PhoItem *pho) {
    lockItem(pho);
    if (held && held != pho)
        unlockItem(held);
    held = pho;
    cursor = pho;
    cursorOffset = 0;
}

void SsdrcModule::purge() {
    if (held && held->link)
        unlockItem(held);
    held = nullptr;
    clearStretch();
    state = 0;
}

void SsdrcModule::flush() {
    // Samples collected so far are written out even though no unvoiced item closed the stretch.
    // With no SIG item left in the list, purge drops them without touching the segments' item
    // pointers.
    if (mode != 0 && count > 0 && !segments.empty() && getLastItemOfType(ITEM_SIG)) {
        writeBack();
        state = 0;
        return;
    }
    purge();
}

void SsdrcModule::processItem(Item *item) {
    if (mode == 0 || !item)
        return;
    if (item->type == ITEM_PHO)
        processPho(static_cast<PhoItem *>(item));
    else if (item->type == ITEM_SIG)
        processSig(static_cast<SigItem *>(item));
}

// Removes the PHO item before pho when no signal came between them. cursor and held must move to
// pho first, or they would point to a removed item.
void SsdrcModule::dropPrevious(PhoItem *pho) {
    Item *prev = getPrevItemOfType(pho, ITEM_PHO);
    if (!prev)
        return;
    if (prev == cursor) {
        cursor = pho;
        cursorOffset = 0;
    }
    if (prev == held) {
        lockItem(pho);
        held = pho;
    }
    removeItem(prev, true);
}

void SsdrcModule::processPho(PhoItem *pho) {
    const bool voiced = isVoiced(pho);
    // States 1, 3 and 5 mean that a PHO item came last, and 2, 4 and 6 that its signal followed. 1
    // and 2 are unvoiced before a stretch, 3 and 4 voiced, 5 and 6 unvoiced after a stretch that
    // is still open; 0 is idle.
    switch (state) {
    case 0:
        setHeld(pho);
        counter = 0;
        state = voiced ? 3 : 1;
        break;
    case 1:
        dropPrevious(pho);
        state = voiced ? 3 : 1;
        break;
    case 2:
        if (voiced) {
            startStretch(pho);
            state = 3;
        } else {
            state = 1;
        }
        break;
    case 3:
        dropPrevious(pho);
        // Voicing ended: with samples collected the stretch must still be closed, otherwise it
        // counts as unvoiced waiting.
        state = voiced ? 3 : count > 0 ? 5 : 1;
        break;
    case 4:
        state = voiced ? 3 : 5;
        break;
    case 5:
        dropPrevious(pho);
        state = voiced ? 3 : 5;
        break;
    case 6:
        // A voiced item arriving before the stretch is closed continues it, so a short unvoiced
        // gap stays inside one stretch.
        state = voiced ? 3 : 5;
        break;
    default:
        fail(this, ERR_MISUSE, "ssdrc: unknown state %d", state);
    }
}

void SsdrcModule::processSig(SigItem *sig) {
    if (sig->frequency > 0 && sig->frequency != rate) {
        rate = sig->frequency;
        shaper->setRate(rate);
    }
    switch (state) {
    case 0:
        return;
    case 1:
    case 2: {
        counter += sig->sampleCount;
        // Moves held forward while at least half a window of signal remains after it for the
        // lead-in. With half = 256, a held item of 1000 samples and counter = 1300, 300 samples
        // remain, so held advances and counter becomes 300.
        while (held && counter - held->samples >= half) {
            auto *next = static_cast<PhoItem *>(getNextItemOfType(held, ITEM_PHO));
            if (!next)
                break;
            counter -= held->samples;
            setHeld(next);
        }
        state = 2;
        return;
    }
    case 3:
    case 4:
        if (count == 0)
            std::fill(tail.begin(), tail.end(), 0.0f);
        // The samples are read and rewritten as 16-bit integers, so the item has to be PCM before
        // it is appended.
        sig->setCoding(TESSIVANE_PCM);
        appendSamples(sig, 0, sig->sampleCount);
        processFrames();
        state = 4;
        return;
    case 5:
    case 6: {
        sig->setCoding(TESSIVANE_PCM);
        // The samples still needed to bring pending to three half windows, enough for two more
        // frames. With half = 256 and pending = 300, e is 468; a shorter item is taken whole and
        // the rest is awaited in state 6.
        const int e = 3 * half - pending;
        if (sig->sampleCount < e) {
            appendSamples(sig, 0, sig->sampleCount);
            state = 6;
        } else {
            appendSamples(sig, 0, e);
            processFrames();
            writeBack();
            state = 0;
        }
        return;
    }
    default:
        fail(this, ERR_MISUSE, "ssdrc: unknown state %d", state);
    }
}

// Collects the lead-in, at most the last half window of signal before the voiced item. With
// counter = 1000 and half = 256, the first 744 samples after held are skipped. The cursor gets the
// same offset so that it matches the first buffered sample.
void SsdrcModule::startStretch(PhoItem *pho) {
    if (counter > half) {
        counter -= half;
        cursor = held;
        cursorOffset = static_cast<int>(counter);
    } else {
        counter = 0;
        cursor = held;
        cursorOffset = 0;
    }
    // A stretch starts from silence: nothing of an earlier stretch is overlapped into it.
    std::fill(tail.begin(), tail.end(), 0.0f);
    int64_t skip = counter;
    for (Item *i = getNextItemOfTypeUntil(held, ITEM_SIG, pho); i;
         i = getNextItemOfTypeUntil(i, ITEM_SIG, pho)) {
        auto *sig = static_cast<SigItem *>(i);
        if (skip >= sig->sampleCount) {
            skip -= sig->sampleCount;
            continue;
        }
        sig->setCoding(TESSIVANE_PCM);
        appendSamples(sig, static_cast<int>(skip), sig->sampleCount - static_cast<int>(skip));
        skip = 0;
    }
}

// Copies samples into the buffer as floats and notes in a segment where they came from, so that
// writeBack can return them. The energy is summed here because processFrames later overwrites the
// buffer.
void SsdrcModule::appendSamples(SigItem *sig, int from, int n) {
    if (from < 0 || n < 0 || from > sig->sampleCount || n > sig->sampleCount - from ||
        (n > 0 && !sig->data))
        fail(this, ERR_MISUSE, "ssdrc: samples %d to %d lie outside the signal item", from,
             from + n);
    if (n == 0)
        return;
    if (static_cast<size_t>(count) + n > buffer.size()) {
        // Grows by one second of samples at a time to keep reallocations rare; the minimum of 1
        // guarantees that the loop ends.
        size_t grown = buffer.size();
        while (grown < static_cast<size_t>(count) + n)
            grown += static_cast<size_t>(std::max(rate, 1));
        resizeOrThrow(buffer, grown);
    }
    const auto *s = reinterpret_cast<const int16_t *>(sig->data.get()) + from;
    float *out = buffer.data() + count;
    double energy = 0;
    for (int i = 0; i < n; ++i) {
        out[i] = q15ToFloat(s[i]);
        energy += static_cast<double>(out[i]) * out[i];
    }
    inputEnergy += energy;
    count += n;
    pending += n;
    segments.push_back({sig, from, n});
}

// Measures how much of the next window lies in voiced pitch intervals, then advances the cursor by
// half a window. It must therefore be called exactly once per frame. With 384 of 512 samples
// voiced it returns 0.75.
float SsdrcModule::voicedFraction() {
    const int W = 2 * half;
    int remaining = W;
    int voiced = 0;
    PhoItem *pho = cursor;
    int pos = cursorOffset;
    while (pho && remaining > 0) {
        if (pos >= pho->samples) {
            pos -= pho->samples;
            pho = static_cast<PhoItem *>(getNextItemOfType(pho, ITEM_PHO));
            continue;
        }
        int end = pho->samples;
        bool isVoicedInterval = false;
        if (pho->pitchCount >= 2 && pho->pitchs && pho->voisement) {
            const int32_t *marks = pho->pitchs.get();
            for (int i = 0; i + 1 < pho->pitchCount; ++i) {
                // Interval i runs from marks[i] up to but not including marks[i + 1], and
                // voisement[i] tells whether it is voiced. The step stops at the interval's end so
                // that each piece is judged by itself.
                if (marks[i] <= pos && pos < marks[i + 1]) {
                    end = std::min(end, static_cast<int>(marks[i + 1]));
                    isVoicedInterval = pho->voisement[i] != 0;
                    break;
                }
            }
        }
        int take = std::min(end - pos, remaining);
        if (take <= 0)
            take = std::min(pho->samples - pos, remaining);
        if (isVoicedInterval)
            voiced += take;
        remaining -= take;
        pos += take;
    }
    // The next window begins half a window later on the phoneme timeline.
    int offset = cursorOffset + half;
    while (cursor && offset >= cursor->samples) {
        auto *next = static_cast<PhoItem *>(getNextItemOfType(cursor, ITEM_PHO));
        // With no later PHO item yet, the offset may stay beyond the end of the cursor's item; the
        // next call steps on from there.
        if (!next)
            break;
        offset -= cursor->samples;
        cursor = next;
    }
    cursorOffset = offset;
    // Dividing by the full window makes any part beyond the known timeline count as unvoiced.
    return static_cast<float>(voiced) / static_cast<float>(W);
}

// Overlap-add in place: the first half of each output, plus the saved tail, replaces the input at
// current, and the second half waits in tail. The next frame starts half a window later, where the
// buffer still holds original samples.
void SsdrcModule::processFrames() {
    const int W = 2 * half;
    while (pending >= W) {
        const int current = count - pending;
        float x = voicedFraction();
        shaper->processFrame(buffer.data() + current, x, frameOutput.data());
        for (int i = 0; i < half; ++i) {
            buffer[current + i] = tail[i] + frameOutput[i];
            tail[i] = frameOutput[half + i];
        }
        pending -= half;
    }
}

// Compresses the whole stretch and returns it to the SIG items, in the order in which they were
// appended. Their pointers must still be valid. The state is not changed, so callers set it to 0
// afterwards.
void SsdrcModule::writeBack() {
    const float saved = compressor->level;
    // Lends the compressor the mean square of the untreated input as its target, so the stretch
    // keeps its original energy; the configured value is put back after the call.
    if (level == -1.0f && count > 0)
        compressor->level = static_cast<float>(inputEnergy / count);
    compressor->normalise(buffer.data(), count);
    compressor->level = saved;
    size_t at = 0;
    for (const Segment &s : segments) {
        auto *out = reinterpret_cast<int16_t *>(s.item->data.get()) + s.from;
        for (int i = 0; i < s.count; ++i)
            out[i] = floatToQ15(buffer[at + i]);
        at += static_cast<size_t>(s.count);
    }
    if (held && held->link)
        unlockItem(held);
    held = nullptr;
    clearStretch();
}

// Returns null instead of throwing when the allocation fails, so the caller has to test the
// result.
ProcessingModule *SsdrcModule::create(const Reporter *owner) {
    return new (std::nothrow) SsdrcModule(owner);
}

ProcessingModule *createSsdrcModule(const Reporter *owner) {
    return SsdrcModule::create(owner);
}

} // namespace tessivane
