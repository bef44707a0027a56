/*
 * Finds the pitch periods of 16-bit recordings and keeps them as text files of sample positions
 * with voicing flags. trackF0 estimates F0 frame by frame from normalised correlations; markPitch
 * uses that track to filter each voiced region around its own F0, steps from trough to trough, and
 * fills longer gaps with evenly spaced pseudo-marks. runMarks does this for every name of a prompt
 * list on several threads, and writeMarks and parseMarks agree on the text format, so they must
 * change together.
 */
#include "tools/voicebuild/pitchmarks.h"

#include "tools/voicebuild/corpus.h"
#include "tools/voicebuild/progress.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <thread>

namespace tessivane::voicebuild {

namespace {

// The F0 limits become lag limits in trackF0: at 16000 Hz, 500 Hz gives lag 32 and 70 Hz gives lag
// 229 (228.6 rounded up).
constexpr double kMinF0 = 70.0;
constexpr double kMaxF0 = 500.0;
// A frame needs a normalised correlation above this to count as voiced, and so does a lag that
// replaces an octave error.
constexpr double kVoicingPeak = 0.5;
constexpr double kLevelGateDb = 35.0;
constexpr double kOctaveCost = 0.02;      // per octave of lag: breaks ties of r(T) and r(2T)
constexpr double kCandidateMargin = 0.15; // coarse peaks refined below the best
constexpr double kUnvoicedStep = 0.005;   // seconds between pseudo-marks

// One second-order section, y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 (first order: b2 = a2 = 0).
struct Section {
    double b0, b1, b2, a1, a2;
};

using Filter = std::vector<Section>;

// Prewarped frequency for the bilinear transform, so that the digital filter's corner falls
// exactly on fc. The cap at 0.45 of the rate keeps the tangent finite and positive, as it runs to
// infinity at half the rate.
double warp(double fc, int rate) {
    return std::tan(std::numbers::pi * std::min(fc, 0.45 * rate) / rate);
}

// The low-pass has gain 1 at zero frequency, and the high-pass coefficients sum to 0 there, so a
// constant offset is removed.
Section firstOrder(double fc, int rate, bool high) {
    const double k = warp(fc, rate);
    const double a1 = (k - 1) / (k + 1);
    if (high)
        return {1 / (1 + k), -1 / (1 + k), 0, a1, 0};
    return {k / (1 + k), k / (1 + k), 0, a1, 0};
}

// As in firstOrder, the low-pass passes zero frequency with gain 1 and the high-pass blocks it.
// The gain at fc equals q, which is how butterworth shapes the corner of a cascade.
Section secondOrder(double fc, int rate, double q, bool high) {
    const double k = warp(fc, rate);
    const double norm = 1 / (1 + k / q + k * k);
    const double a1 = 2 * (k * k - 1) * norm;
    const double a2 = (1 - k / q + k * k) * norm;
    if (high)
        return {norm, -2 * norm, norm, a1, a2};
    return {k * k * norm, 2 * k * k * norm, k * k * norm, a1, a2};
}

// Butterworth sections of order 2, 3 or 4.
void butterworth(Filter &filter, int order, double fc, int rate, bool high) {
    // An order other than 2 or 3 ends in the fourth-order branch.
    if (order == 2) {
        filter.push_back(secondOrder(fc, rate, std::numbers::sqrt2 / 2, high));
    } else if (order == 3) {
        filter.push_back(firstOrder(fc, rate, high));
        filter.push_back(secondOrder(fc, rate, 1.0, high));
    } else {
        // The gains of the two sections at fc multiply to 0.5412 * 1.3066 = 0.707, the Butterworth
        // corner of -3 dB; neither section has that response alone.
        filter.push_back(secondOrder(fc, rate, 0.54119610, high));
        filter.push_back(secondOrder(fc, rate, 1.30656296, high));
    }
}

// Filters in place, each section over the whole signal before the next one starts. The state
// begins at zero, which causes the transient that filtfilt hides in its padding.
void runForward(std::vector<double> &x, const Filter &filter) {
    for (const Section &s : filter) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double &v : x) {
            const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
            // The input must be saved in x1 before v is overwritten with the output.
            x2 = x1, x1 = v, y2 = y1, y1 = y, v = y;
        }
    }
}

// Zero-phase filtering of x[begin, end): forward then backward over the stretch padded at both
// ends by its odd reflection, which keeps the start-up transients out of the result.
std::vector<double> filtfilt(const std::vector<double> &x, size_t begin, size_t end,
                             const Filter &filter, size_t pad) {
    const size_t n = end - begin;
    if (n == 0)
        return {};
    // The reflection reads up to `pad` samples beyond the edge sample, so a stretch of n samples
    // allows n - 1 at most; a single sample gets no padding.
    pad = std::min(pad, n - 1);
    std::vector<double> y(n + 2 * pad);
    for (size_t i = 0; i < pad; ++i) {
        // Mirrored through the edge value, the slope goes on: a stretch that starts 3, 5 gets 2 *
        // 3 - 5 = 1 before it.
        y[pad - 1 - i] = 2 * x[begin] - x[begin + i + 1];
        y[pad + n + i] = 2 * x[end - 1] - x[end - 2 - i];
    }
    std::copy(x.begin() + static_cast<std::ptrdiff_t>(begin),
              x.begin() + static_cast<std::ptrdiff_t>(end), y.begin() + static_cast<long>(pad));
    runForward(y, filter);
    std::reverse(y.begin(), y.end());
    // The second pass cancels the delay of the first, so troughs stay at their sample positions.
    // It also applies the gain twice: -3 dB at a corner becomes -6 dB.
    runForward(y, filter);
    std::reverse(y.begin(), y.end());
    return {y.begin() + static_cast<long>(pad), y.begin() + static_cast<long>(pad + n)};
}

// A signal with the prefix sums of its squares, for normalised correlations.
struct Signal {
    std::vector<double> x;
    std::vector<double> energy; // energy[i] = sum of x[0, i)^2

    // x must stay declared before energy, as members are initialised in that order and the size of
    // energy is read from x. The extra entry makes energy[0] = 0.
    explicit Signal(std::vector<double> values) : x(std::move(values)), energy(x.size() + 1) {
        for (size_t i = 0; i < x.size(); ++i)
            energy[i + 1] = energy[i] + x[i] * x[i];
    }
    long size() const { return static_cast<long>(x.size()); }
    // Needs 0 <= from <= to <= size(); an empty range gives 0.
    double sumSquares(long from, long to) const { return energy[to] - energy[from]; }

    // Normalised correlation of the window of `width` pairs centred on `centre` at `lag`.
    double correlation(long centre, long width, long lag) const {
        // Starting half a lag early centres the two windows together on `centre`: for centre 1000,
        // width 640 and lag 100 they cover 630 to 1270 and 730 to 1370.
        const long start = centre - width / 2 - lag / 2;
        const long lo = std::max(start, 0L);
        // Near the ends the window loses pairs rather than reading outside the signal; with no
        // pair left the result is 0.
        const long hi = std::min(start + width, size() - lag);
        if (hi <= lo)
            return 0;
        double sum = 0;
        const double *a = x.data() + lo;
        const double *b = a + lag;
        for (long i = 0, n = hi - lo; i < n; ++i)
            sum += a[i] * b[i];
        const double norm = sumSquares(lo, hi) * sumSquares(lo + lag, hi + lag);
        // Digital silence has no energy, and 0 stands for no periodicity instead of a division by
        // zero.
        return norm > 0 ? sum / std::sqrt(norm) : 0;
    }
};

// The vertex of the parabola through (-1, a), (0, b), (1, c), as an offset and a value.
std::pair<double, double> parabola(double a, double b, double c) {
    // A negative value means the points bend downwards, so there is a peak. For 0.6, 0.8, 0.7 it
    // is -0.3, the offset 0.167 and the value 0.804.
    const double den = a - 2 * b + c;
    if (den >= 0)
        return {0, b};
    const double offset = std::clamp(0.5 * (a - c) / den, -0.5, 0.5);
    return {offset, b - 0.25 * (a - c) * offset};
}

// The best full-rate lag near `guess` (searched `spread` lags either side), refined by parabolic
// interpolation: returns {lag, correlation}, lag 0 when out of range.
std::pair<double, double> refineLag(const Signal &s, long centre, long width, double guess,
                                    long spread, long minLag, long maxLag) {
    const long from = std::max(minLag, static_cast<long>(std::lround(guess)) - spread);
    const long to = std::min(maxLag, static_cast<long>(std::lround(guess)) + spread);
    if (from > to)
        return {0, 0};
    long best = from;
    // Below any correlation, so the first lag is always taken.
    double bestR = -2;
    for (long lag = from; lag <= to; ++lag) {
        const double r = s.correlation(centre, width, lag);
        if (r > bestR)
            bestR = r, best = lag;
    }
    // Interpolating here would need lag 0, where the signal is compared with itself.
    if (best <= 1)
        return {static_cast<double>(best), bestR};
    const auto [offset, value] = parabola(s.correlation(centre, width, best - 1), bestR,
                                          s.correlation(centre, width, best + 1));
    // The vertex can overshoot the samples it is drawn through, while a correlation cannot exceed
    // 1.
    return {best + offset, std::min(value, 1.0)};
}

// Needs at least one value. The argument is a copy, so sorting does not disturb the caller's
// order.
double median(std::vector<double> values) {
    const size_t n = values.size();
    std::sort(values.begin(), values.end());
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

} // namespace

F0Track trackF0(const std::vector<int16_t> &samples, int rate) {
    F0Track track;
    track.rate = rate;
    // 5 ms between frames, 80 samples at 16000 Hz. It is set before the early return because
    // markPitch reads it.
    track.hop = std::max(1, static_cast<int>(std::lround(0.005 * rate)));
    const long n = static_cast<long>(samples.size());
    if (n == 0 || rate < 2000)
        return track;
    const long hop = track.hop;
    // Frame f is centred on sample f * hop, and the last centre still lies inside the signal:
    // 16000 samples at hop 80 give 200 frames, the last at 15920.
    const long frames = (n - 1) / hop + 1;
    track.f0.assign(frames, 0);
    track.peak.assign(frames, 0);
    track.octave.assign(frames, 0);
    track.octaveFix.assign(frames, 0);

    // The 50-1000 Hz band, and a copy decimated to about 4 kHz for the coarse lag search.
    Filter band;
    butterworth(band, 2, 50, rate, true);
    butterworth(band, 4, 1000, rate, false);
    std::vector<double> x(samples.begin(), samples.end());
    const Signal full(filtfilt(x, 0, x.size(), band, static_cast<size_t>(rate / 20)));
    // At 16000 Hz every fourth sample is kept. The band has already been cut at 1000 Hz, well
    // below half the coarse rate, so no further low-pass is needed against aliasing.
    const long step = std::max(1, rate / 4000);
    std::vector<double> decimated;
    for (long i = 0; i < n; i += step)
        decimated.push_back(full.x[i]);
    const Signal coarse(std::move(decimated));
    const double coarseRate = static_cast<double>(rate) / step;

    const long width = std::lround(0.040 * rate);
    const long minLag = static_cast<long>(std::floor(rate / kMaxF0));
    const long maxLag = static_cast<long>(std::ceil(rate / kMinF0));
    const long coarseWidth = width / step;
    const long coarseMin = static_cast<long>(std::floor(coarseRate / kMaxF0));
    const long coarseMax = static_cast<long>(std::ceil(coarseRate / kMinF0));

    // r is indexed by the lag itself and needs room for coarseMax + 1, the neighbour that the peak
    // test reads.
    std::vector<double> lags(frames, 0), level(frames, 0), r(coarseMax + 2);
    std::vector<std::pair<double, double>> candidates;
    for (long f = 0; f < frames; ++f) {
        const long centre = f * hop;
        // Energy of the 40 ms around the centre, clipped at the signal's ends, where frames
        // therefore measure lower.
        level[f] = full.sumSquares(std::clamp(centre - width / 2, 0L, n),
                                   std::clamp(centre + width / 2, 0L, n));
        const long coarseCentre = centre / step;
        // One lag more on each side, so that the first and last allowed lags can be tested as
        // peaks too.
        for (long lag = coarseMin - 1; lag <= coarseMax + 1; ++lag)
            r[lag] = coarse.correlation(coarseCentre, coarseWidth, lag);
        // Coarse peaks close to the best are refined at the full rate before choosing, as the
        // coarse grid favours lags that fall on it (a multiple of a short period).
        double bestCoarse = -2;
        candidates.clear();
        for (long lag = coarseMin; lag <= coarseMax; ++lag) {
            // Equal neighbours pass, so a flat top yields several candidates instead of none.
            if (r[lag] < r[lag - 1] || r[lag] < r[lag + 1] || r[lag] <= 0)
                continue;
            const auto [offset, value] = parabola(r[lag - 1], r[lag], r[lag + 1]);
            candidates.emplace_back(lag + offset, value);
            bestCoarse = std::max(bestCoarse, value);
        }
        double bestScore = -2, lag = 0, peak = 0;
        for (const auto &[coarseLag, value] : candidates) {
            if (value < bestCoarse - kCandidateMargin)
                continue;
            // A coarse lag is multiplied by step to get a full-rate one; searching step + 1 lags
            // either side covers the whole coarse grid interval.
            const auto [fullLag, fullPeak] =
                refineLag(full, centre, width, coarseLag * step, step + 1, minLag, maxLag);
            if (fullLag <= 0)
                continue;
            // At 16000 Hz, lags 80 and 160 cost 0.026 and 0.046, so the doubled period wins only
            // if its correlation is more than 0.02 higher.
            const double score = fullPeak - kOctaveCost * std::log2(fullLag / minLag);
            if (score > bestScore)
                bestScore = score, lag = fullLag, peak = fullPeak;
        }
        if (lag == 0)
            continue;
        // Kept for unvoiced frames as well; f0 alone tells whether a frame is voiced.
        lags[f] = lag;
        track.peak[f] = static_cast<float>(peak);
    }

    // Voiced: a clear periodicity and a level within the gate of the loud frames.
    std::vector<double> sorted(level);
    std::sort(sorted.begin(), sorted.end());
    // The 99th percentile instead of the maximum: of 200 frames index 197 is taken, so the two
    // loudest, a click perhaps, cannot raise the gate.
    const double loud = sorted[static_cast<size_t>(0.99 * static_cast<double>(frames - 1))];
    // The levels are energies, hence the division by 10: 35 dB below means a factor of about
    // 0.0003.
    const double gate = loud * std::pow(10.0, -kLevelGateDb / 10);
    // In an all-silent recording the gate is 0 and every level passes it, so the level is also
    // tested against 0.
    for (long f = 0; f < frames; ++f)
        if (lags[f] > 0 && track.peak[f] > kVoicingPeak && level[f] > 0 && level[f] >= gate)
            track.f0[f] = static_cast<float>(rate / lags[f]);

    // Octave check against the median of the voiced frames within 75 ms; a flagged frame takes
    // the doubled or halved lag when that lag is periodic enough and fits, else turns unvoiced.
    const std::vector<float> raw = track.f0;
    // Counted in frames: 15 either side at 16000 Hz. The medians are taken from the uncorrected
    // copy, so one frame's correction does not influence the next one's check.
    const long radius = std::lround(0.075 * rate / hop);
    std::vector<double> around;
    for (long f = 0; f < frames; ++f) {
        if (raw[f] <= 0)
            continue;
        around.clear();
        for (long g = std::max(0L, f - radius); g <= std::min(frames - 1, f + radius); ++g)
            if (raw[g] > 0)
                around.push_back(raw[g]);
        // The frame itself is voiced and lies in its own window, so the median has at least one
        // value.
        const double local = median(around);
        const double ratio = raw[f] / local;
        if (ratio >= 0.6 && ratio <= 1.7)
            continue;
        track.octave[f] = 1;
        // An F0 far too low means that the lag spans two periods. At 16000 Hz a frame at 80 Hz
        // among 160 Hz neighbours has lag 200 and ratio 0.5; the search runs around lag 100, which
        // gives 160 Hz.
        const double guess = ratio < 0.6 ? lags[f] / 2 : lags[f] * 2;
        const auto [lag, peak] = refineLag(full, f * hop, width, guess, 2, minLag, maxLag);
        const double fixed = lag > 0 ? rate / lag : 0;
        if (lag > 0 && peak > kVoicingPeak && fixed / local >= 0.6 && fixed / local <= 1.7) {
            track.f0[f] = static_cast<float>(fixed);
            track.peak[f] = static_cast<float>(peak);
            track.octaveFix[f] = 1;
        } else {
            // The octave flag stays set without octaveFix, which tells a rejected frame from one
            // that was unvoiced from the start.
            track.f0[f] = 0;
        }
    }
    return track;
}

PitchMarks markPitch(const std::vector<int16_t> &samples, int rate) {
    PitchMarks result;
    result.f0 = trackF0(samples, rate);
    const F0Track &track = result.f0;
    const long n = static_cast<long>(samples.size());
    if (n == 0)
        return result;
    const long hop = track.hop;
    const long frames = static_cast<long>(track.f0.size());
    const std::vector<double> x(samples.begin(), samples.end());

    std::vector<int64_t> voicedMarks;
    // Each pass handles one unbroken run of voiced frames, first to last, and continues behind it.
    for (long first = 0; first < frames;) {
        if (track.f0[first] <= 0) {
            ++first;
            continue;
        }
        long last = first;
        while (last + 1 < frames && track.f0[last + 1] > 0)
            ++last;
        // The region reaches half a hop beyond the outer frame centres: frames 10 to 12 at hop 80
        // give samples 760 up to 1000. Runs are separated by an unvoiced frame, so regions do not
        // overlap.
        const long begin = std::max(0L, first * hop - hop / 2);
        const long end = std::min(n, last * hop + (hop + 1) / 2);
        if (end - begin < 2) {
            first = last + 1;
            continue;
        }

        // The region's F0 band: a zero-phase band-pass around its median F0.
        const double centre =
            median(std::vector<double>(track.f0.begin() + first, track.f0.begin() + last + 1));
        // Six periods of real signal on each side, where the recording has them, let the narrow
        // filter settle before the region starts.
        const long margin = std::lround(6 * rate / centre);
        const long padded = std::max(0L, begin - margin);
        Filter filter;
        // For a median of 120 Hz the band is 60 to 156 Hz, which leaves the second harmonic at 240
        // Hz outside; y is then close to a sine with one trough a period.
        butterworth(filter, 3, 0.5 * centre, rate, true);
        butterworth(filter, 3, 1.3 * centre, rate, false);
        std::vector<double> y =
            filtfilt(x, static_cast<size_t>(padded), static_cast<size_t>(std::min(n, end + margin)),
                     filter, static_cast<size_t>(margin));
        // Cuts the margin in front, and the resize drops the one behind, so that y[0] is sample
        // `begin`; strongest relies on this shift.
        y.erase(y.begin(), y.begin() + (begin - padded));
        y.resize(end - begin);

        // The local period from the F0 track, interpolated between frame centres.
        const auto period = [&](long t) {
            // Beyond the outer frame centres the edge frame's F0 holds. Both frames used lie in
            // the voiced run, so the interpolated F0 is above 0 and the division is sound.
            const double pos =
                std::clamp(static_cast<double>(t) / hop, double(first), double(last));
            const long f = std::min(static_cast<long>(pos), last);
            const long g = std::min(f + 1, last);
            const double frac = pos - f;
            return rate / ((1 - frac) * track.f0[f] + frac * track.f0[g]);
        };
        const auto strongest = [&](long from, long to) { // the minimum of y over [from, to]
            long best = from;
            // Of equal minima the earliest wins.
            for (long t = from + 1; t <= to; ++t)
                if (y[t - begin] < y[best - begin])
                    best = t;
            return best;
        };
        // The first mark is the deepest trough within one period of the region's start; the marks
        // after it are placed relative to it.
        long mark = strongest(begin, std::min(end - 1, begin + std::lround(period(begin)) - 1));
        voicedMarks.push_back(mark);
        for (;;) {
            const double p = period(mark);
            // The next trough is sought 0.85 to 1.15 periods on: at a period of 160 samples, 136
            // to 184 after the mark. The lower limit is always past the mark, so marks strictly
            // increase and the loop ends.
            const long from = mark + static_cast<long>(std::ceil(0.85 * p));
            const long to = std::min(end - 1, mark + static_cast<long>(std::floor(1.15 * p)));
            // Less than 0.85 of a period is left in the region.
            if (from > to)
                break;
            mark = strongest(from, to);
            voicedMarks.push_back(mark);
        }
        first = last + 1;
    }

    // Pseudo-marks fill every gap longer than the unvoiced step, evenly, from 0 to the end.
    const long unvoicedStep = std::max(1L, std::lround(kUnvoicedStep * rate));
    auto &marks = result.marks;
    auto &voiced = result.voiced;
    const auto fill = [&](int64_t from, int64_t to) {
        const int64_t gap = to - from;
        // Rounded up, so no part exceeds the step. At step 80 a gap of 200 makes 3 parts with
        // marks at 67 and 133; a gap of 80 makes one part and no mark. The caller adds the end
        // point itself.
        const int64_t parts = (gap + unvoicedStep - 1) / unvoicedStep;
        for (int64_t k = 1; k < parts; ++k) {
            marks.push_back(from + (k * gap + parts / 2) / parts);
            voiced.push_back(0);
        }
    };
    // The marks start at sample 0 in any case, so fill has a previous mark to count from.
    marks.push_back(0);
    voiced.push_back(0);
    for (const int64_t mark : voicedMarks) {
        // Only possible at sample 0, as voiced marks strictly increase: the mark already there
        // turns voiced instead of being doubled.
        if (mark == marks.back()) {
            voiced.back() = 1;
            continue;
        }
        fill(marks.back(), mark);
        marks.push_back(mark);
        voiced.push_back(1);
    }
    // The last sample closes the list, unless a voiced mark is there already or the signal is a
    // single sample.
    if (marks.back() != n - 1) {
        fill(marks.back(), n - 1);
        marks.push_back(n - 1);
        voiced.push_back(0);
    }
    return result;
}

std::vector<int64_t> pitchMarks(const std::vector<int16_t> &samples, int rate,
                                std::vector<uint8_t> *voiced) {
    PitchMarks result = markPitch(samples, rate);
    if (voiced)
        *voiced = std::move(result.voiced);
    // A member of a local is not moved on return by itself; without std::move the marks would be
    // copied.
    return std::move(result.marks);
}

bool writeMarks(const std::string &path, const std::vector<int64_t> &marks,
                const std::vector<uint8_t> &voiced, std::string &error) {
    // Checked before the file is opened, so a mismatch does not truncate an existing one.
    if (marks.size() != voiced.size())
        return error = path + ": " + std::to_string(marks.size()) + " marks but " +
                       std::to_string(voiced.size()) + " voicing flags",
               false;
    std::string text;
    for (size_t i = 0; i < marks.size(); ++i)
        text += std::to_string(marks[i]) + (voiced[i] ? " 1\n" : " 0\n");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Pushes buffered data out now, so that a full disk shows in the stream state tested next
    // rather than being lost in the destructor.
    out.flush();
    if (!out)
        return error = "cannot write '" + path + "': " + std::strerror(errno), false;
    return true;
}

// Reads what writeMarks writes, one "160 1" a line. On failure the lines accepted before the bad
// one stay in the vectors, so use them only after true.
bool parseMarks(const std::string &text, std::vector<int64_t> &marks, std::vector<uint8_t> &voiced,
                std::string &error) {
    marks.clear();
    voiced.clear();
    const char *p = text.data();
    const char *const stop = p + text.size();
    for (int line = 1; p < stop; ++line) {
        const char *eol = static_cast<const char *>(std::memchr(p, '\n', stop - p));
        if (!eol)
            eol = stop;
        int64_t mark = -1;
        const auto [rest, ec] = std::from_chars(p, eol, mark);
        // The order of the tests matters: p < eol guards the read of *p, and the length of 2
        // guards rest[0] and rest[1]. That exact length also rejects a carriage return or trailing
        // blanks, and an empty line fails as well.
        const bool ok = ec == std::errc() && p < eol && *p != '-' && eol - rest == 2 &&
                        rest[0] == ' ' && (rest[1] == '0' || rest[1] == '1') &&
                        (marks.empty() || mark > marks.back());
        if (!ok)
            return error = "marks line " + std::to_string(line) + ": expected \"SAMPLE VOICED\" " +
                           "with increasing samples and VOICED 0 or 1",
                   false;
        marks.push_back(mark);
        voiced.push_back(rest[1] == '1');
        // Steps over the newline, but not past the end when the last line has none.
        p = eol + (eol < stop);
    }
    return true;
}

bool readMarks(const std::string &path, std::vector<int64_t> &marks, std::vector<uint8_t> &voiced,
               std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return error = "cannot read '" + path + "': " + std::strerror(errno), false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!parseMarks(text, marks, voiced, error))
        return error = path + ": " + error, false;
    return true;
}

// Returns 2 for bad arguments, 1 when a file or folder fails and 0 when every name got its marks.
int runMarks(const std::vector<std::string> &args) {
    std::string work;
    // hardware_concurrency may return 0 when the count is unknown.
    unsigned jobs = std::max(1U, std::thread::hardware_concurrency());
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--jobs" && i + 1 < args.size()) {
            const std::string &value = args[++i];
            unsigned parsed = 0;
            const auto [end, ec] =
                std::from_chars(value.data(), value.data() + value.size(), parsed);
            // The whole value must be a number: "4x" is refused, and so is 0.
            if (ec != std::errc() || end != value.data() + value.size() || parsed == 0)
                return std::fprintf(stderr, "marks: bad job count '%s'\n", value.c_str()), 2;
            jobs = parsed;
        } else if (work.empty()) {
            work = args[i];
        } else {
            return std::fprintf(stderr, "usage: marks WORK [--jobs N]\n"), 2;
        }
    }
    if (work.empty())
        return std::fprintf(stderr, "usage: marks WORK [--jobs N]\n"), 2;

    const std::string listPath = work + "/prompts.tsv";
    std::ifstream list(listPath, std::ios::binary);
    if (!list)
        return std::fprintf(stderr, "marks: cannot read '%s': %s\n", listPath.c_str(),
                            std::strerror(errno)),
               1;
    std::vector<std::string> names;
    std::string line;
    for (int number = 1; std::getline(list, line); ++number) {
        // Blank lines are skipped but still counted, so the number in an error message matches the
        // file.
        if (line.empty())
            continue;
        const size_t tab = line.find('\t');
        const std::string name = line.substr(0, tab);
        // Names are relative paths of the corpus ("digits/1"), never leaving the work folder.
        if (tab == std::string::npos || name.empty() || name[0] == '/' ||
            ("/" + name + "/").find("/../") != std::string::npos ||
            ("/" + name + "/").find("/./") != std::string::npos)
            return std::fprintf(stderr, "marks: %s (%d): bad prompt line\n", listPath.c_str(),
                                number),
                   1;
        names.push_back(name);
    }
    std::error_code ec;
    for (const std::string &name : names) {
        // For the name "digits/1" this is WORK/marks/digits. All folders exist before the threads
        // start, so a worker has only files to write.
        const std::string folder =
            (std::filesystem::path(work + "/marks/" + name)).parent_path().string();
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return std::fprintf(stderr, "marks: cannot create '%s': %s\n", folder.c_str(),
                                ec.message().c_str()),
                   1;
    }

    // One slot a name: a worker writes only to the slot of the index it took, so the vector needs
    // no lock.
    std::vector<std::string> errors(names.size());
    std::atomic<size_t> next{0};
    Progress progress("marks:", names.size());
    const auto worker = [&] {
        // The atomic increment hands each index to a single worker. Progress advances in the loop
        // header, so a name skipped by `continue` counts too.
        for (size_t i; (i = next++) < names.size(); progress.advance()) {
            std::vector<int16_t> samples;
            std::string &error = errors[i];
            if (!readSamples(work + "/audio/" + names[i] + ".raw", samples, error))
                continue;
            const PitchMarks marks = markPitch(samples, 16000);
            // The result can be ignored, as a failure leaves its text in the name's error slot.
            writeMarks(work + "/marks/" + names[i] + ".pm", marks.marks, marks.voiced, error);
        }
    };
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread works too. With no names no thread starts, and the
    // direct call returns at once.
    for (unsigned t = 1; t < std::min<size_t>(jobs, names.size()); ++t)
        threads.emplace_back(worker);
    worker();
    // All threads must have ended before the error slots are read below.
    for (std::thread &thread : threads)
        thread.join();
    progress.finish();
    int status = 0;
    // A failed name does not stop the others; the messages come out in the order of the list,
    // whichever thread met them.
    for (const std::string &error : errors)
        if (!error.empty())
            std::fprintf(stderr, "marks: %s\n", error.c_str()), status = 1;
    return status;
}

} // namespace tessivane::voicebuild
