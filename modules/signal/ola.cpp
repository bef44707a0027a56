#include "modules/signal/ola.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "kernel/core/reporter.h"

namespace tessivane {

namespace {

// A sample of the unit, 0 outside it (joins and correlation may reach past a unit's ends).
inline int32_t at(const OlaUnit &unit, int64_t i) {
    return i >= 0 && i < unit.sampleCount ? unit.samples[i] : 0;
}

inline int32_t faded(int32_t window, int32_t sample, int32_t gain) {
    return ((window * sample) >> 15) * gain >> 12;
}

inline int16_t clampSample(int32_t v) {
    return static_cast<int16_t>(std::min<int32_t>(std::max<int32_t>(v, -32768), 32767));
}

// An output length lg x 4096 / pitch, at most 65535.
int periodLength(int64_t lg, int pitch) {
    if (pitch < 1)
        pitch = 1;
    int64_t n = lg * 4096 / pitch;
    return static_cast<int>(std::clamp<int64_t>(n, 0, 65535));
}

} // namespace

int makeWindow(int16_t *buffer, int position, int a, int b) {
    for (int k = 0; k < a; ++k) {
        float x = 0.5f + 0.5f * std::cos(3.1415927f * static_cast<float>(a - 1 - k) /
                                         static_cast<float>(a));
        buffer[position++] = x == 1.0f ? 32767 : static_cast<int16_t>(32768.0f * x);
    }
    for (int k = a; k < b; ++k)
        buffer[position++] = 32767;
    return position;
}

void limitPeak(int32_t *values, int n, int32_t peak) {
    if (peak <= 32767)
        return;
    const int64_t a = 314474496 / (static_cast<int64_t>(peak) - 23170);
    const int64_t b0 = ((32767 - a) * 23170) >> 15;
    for (int i = 0; i < n; ++i) {
        int64_t v = values[i];
        if (v > 23170)
            values[i] = static_cast<int32_t>(((v * a) >> 15) + b0);
        else if (v < -23170)
            values[i] = static_cast<int32_t>(((v * a) >> 15) - b0);
    }
}

void WindowTable::build(const Reporter *owner, int minimum_, int maximum_) {
    if (maximum_ < minimum_)
        fail(owner, ERR_MISUSE, "tds:bad window range [%d;%d]", minimum_, maximum_);
    try {
        minimum = std::max(minimum_, 1);
        maximum = std::max(maximum_, minimum);
        std::vector<int> nominal;
        for (int f = minimum; f <= maximum;) {
            nominal.push_back(f);
            int next = static_cast<int>(static_cast<float>(f) * 1.23f);
            f = next > f ? next : f + 1;
        }
        entries.clear();
        samples.clear();
        int32_t offset = 0;
        for (size_t i = 0; i < nominal.size(); ++i) {
            int f = nominal[i];
            int l = i + 1 < nominal.size() ? nominal[i + 1] - 1 : maximum;
            entries.push_back({static_cast<int16_t>(f), static_cast<int16_t>(l), offset});
            offset += l;
        }
        samples.assign(static_cast<size_t>(offset), 0);
        for (const Entry &e : entries)
            makeWindow(samples.data(), e.offset, e.nominal, e.longest);
        falling.assign(samples.size(), 0);
        for (const Entry &e : entries)
            std::reverse_copy(samples.begin() + e.offset, samples.begin() + e.offset + e.longest,
                              falling.begin() + e.offset);
        // Each length from minimum to maximum to the first entry that serves it.
        entryOf.assign(static_cast<size_t>(maximum - minimum + 1), 0);
        for (size_t i = 0, e = 0; i < entryOf.size(); ++i) {
            while (minimum + static_cast<int>(i) > entries[e].longest)
                ++e;
            entryOf[i] = static_cast<uint16_t>(e);
        }
        extras.clear();
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
}

const int16_t *WindowTable::get(int n, int &usable) {
    const int16_t *unused;
    return get(n, usable, unused);
}

const int16_t *WindowTable::get(int n, int &usable, const int16_t *&backwards) {
    if (n <= 0 || entries.empty()) {
        usable = 0;
        static const int16_t none[1] = {0};
        backwards = none;
        return none;
    }
    if (n < minimum) {
        const Entry &first = entries.front();
        usable = n;
        backwards = falling.data() + first.offset;
        return samples.data() + first.offset + first.longest - n;
    }
    if (n <= maximum) {
        const Entry &e = entries[entryOf[static_cast<size_t>(n - minimum)]];
        usable = (e.nominal + n) / 2;
        backwards = falling.data() + e.offset + e.longest - usable;
        return samples.data() + e.offset;
    }
    usable = n;
    for (const auto &extra : extras)
        if (extra->length == n) {
            backwards = extra->falling.data();
            return extra->samples.data();
        }
    try {
        auto extra = std::make_unique<Extra>();
        extra->length = n;
        extra->samples.assign(static_cast<size_t>(n), 0);
        makeWindow(extra->samples.data(), 0, n, n);
        extra->falling.assign(extra->samples.rbegin(), extra->samples.rend());
        extras.push_back(std::move(extra));
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    backwards = extras.back()->falling.data();
    return extras.back()->samples.data();
}

namespace {

// A re-pitched period whose samples lie inside its unit, in one pass: out[j] is the fade-out
// term fall[j]·before[j] for j below fadeOut plus the fade-in term rise[k]·current[k], k = j -
// first, from first on. Each sum is written as it is (for the limiter) and clamped to 16 bits into
// pcm; the result is the largest magnitude. Plain loops over arrays, one per range, that the
// compiler vectorises.
struct FadeRanges {
    const int16_t *fall, *before;
    int fadeOut;
    int32_t gainBefore;
    const int16_t *rise, *current;
    int first;
    int32_t gain;
};

inline __attribute__((always_inline)) int32_t fadePassOf(const FadeRanges &r, int n, int32_t *out,
                                                         int16_t *pcm) {
    int32_t peak = 0;
    const int16_t *fall = r.fall, *before = r.before, *rise = r.rise, *current = r.current;
    const int32_t gainBefore = r.gainBefore, gain = r.gain;
    const int first = r.first, fadeOut = r.fadeOut;
    const int alone = std::min(fadeOut, first), overlap = std::max(fadeOut, first);
#define TESSIVANE_PUT(j, value)                                                                    \
    do {                                                                                           \
        const int32_t v = (value), magnitude = v < 0 ? -v : v;                                     \
        out[j] = v;                                                                                \
        pcm[j] = clampSample(v);                                                                   \
        peak = peak > magnitude ? peak : magnitude;                                                \
    } while (0)
    for (int j = 0; j < alone; ++j)
        TESSIVANE_PUT(j, faded(fall[j], before[j], gainBefore));
    for (int j = fadeOut; j < first; ++j)
        TESSIVANE_PUT(j, 0);
    for (int j = first; j < fadeOut; ++j)
        TESSIVANE_PUT(j, faded(fall[j], before[j], gainBefore) +
                             faded(rise[j - first], current[j - first], gain));
    for (int j = overlap; j < n; ++j)
        TESSIVANE_PUT(j, faded(rise[j - first], current[j - first], gain));
#undef TESSIVANE_PUT
    return peak;
}

using FadePass = int32_t (*)(const FadeRanges &, int, int32_t *, int16_t *);

int32_t fadePassSse2(const FadeRanges &r, int n, int32_t *out, int16_t *pcm) {
    return fadePassOf(r, n, out, pcm);
}

#if defined(__x86_64__) || defined(__i386__)
// The same integer arithmetic in wider vectors with 32-bit multiplies: the same samples.
__attribute__((target("avx2"))) int32_t fadePassAvx2(const FadeRanges &r, int n, int32_t *out,
                                                     int16_t *pcm) {
    return fadePassOf(r, n, out, pcm);
}
#endif

FadePass fadePass() {
#if defined(__x86_64__) || defined(__i386__)
    static const FadePass chosen = __builtin_cpu_supports("avx2") ? fadePassAvx2 : fadePassSse2;
    return chosen;
#else
    return fadePassSse2;
#endif
}

} // namespace

// One term of a join's period: for j from lo to hi, the window's sample j - lo times the unit's
// sample base + j - lo, scaled by gain; the unit's samples outside it read 0.
struct JoinTerm {
    const int16_t *window;
    int64_t lo, hi;
    const OlaUnit *unit;
    int64_t base;
    int32_t gain;
};

namespace {

// Where the term's window and the unit's samples both hold: [lo, hi) within [0, n), empty when
// lo >= hi.
inline void liveRange(const JoinTerm &t, int n, int64_t &lo, int64_t &hi) {
    lo = std::max<int64_t>({t.lo, t.lo - t.base, 0});
    hi = std::min<int64_t>({t.hi, t.lo + t.unit->sampleCount - t.base, n});
}

template <bool A, bool B, bool C>
inline __attribute__((always_inline)) void joinSegment(int count, const int16_t *const *w,
                                                       const int16_t *const *x, const int32_t *g,
                                                       int32_t *out, int16_t *pcm, int32_t &peak) {
    int32_t top = peak;
    for (int k = 0; k < count; ++k) {
        int32_t v = 0;
        if (A)
            v += faded(w[0][k], x[0][k], g[0]);
        if (B)
            v += faded(w[1][k], x[1][k], g[1]);
        v >>= 1;
        if (C)
            v += faded(w[2][k], x[2][k], g[2]);
        const int32_t magnitude = v < 0 ? -v : v;
        out[k] = v;
        pcm[k] = clampSample(v);
        top = top > magnitude ? top : magnitude;
    }
    peak = top;
}

// A join's period of n samples: ((t[0] + t[1]) >> 1) + t[2], in one pass over the stretches where
// the same terms hold, each a plain loop over arrays; written as 32-bit sums and as clamped
// 16-bit samples. Returns the largest magnitude.
inline __attribute__((always_inline)) int32_t joinPassOf(const JoinTerm *t, int n, int32_t *out,
                                                         int16_t *pcm) {
    int64_t lo[3], hi[3], cuts[8];
    int cutCount = 0;
    cuts[cutCount++] = 0;
    cuts[cutCount++] = n;
    for (int i = 0; i < 3; ++i) {
        liveRange(t[i], n, lo[i], hi[i]);
        if (lo[i] < hi[i]) {
            cuts[cutCount++] = lo[i];
            cuts[cutCount++] = hi[i];
        }
    }
    // At most eight cuts: an insertion sort (std::sort's unrolled paths trip GCC's bounds
    // warning on so small an array).
    for (int i = 1; i < cutCount; ++i)
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j)
            std::swap(cuts[j - 1], cuts[j]);
    int32_t peak = 0;
    for (int c = 0; c + 1 < cutCount; ++c) {
        const int64_t p = cuts[c], q = cuts[c + 1];
        if (p == q)
            continue;
        const int16_t *w[3] = {nullptr, nullptr, nullptr}, *x[3] = {nullptr, nullptr, nullptr};
        int32_t g[3] = {0, 0, 0};
        int live = 0;
        for (int i = 0; i < 3; ++i)
            if (lo[i] <= p && q <= hi[i]) {
                w[i] = t[i].window + (p - t[i].lo);
                x[i] = t[i].unit->samples + (t[i].base + p - t[i].lo);
                g[i] = t[i].gain;
                live |= 1 << i;
            }
        const int count = static_cast<int>(q - p);
        int32_t *o = out + p;
        int16_t *s = pcm + p;
        switch (live) {
        case 0:
            joinSegment<false, false, false>(count, w, x, g, o, s, peak);
            break;
        case 1:
            joinSegment<true, false, false>(count, w, x, g, o, s, peak);
            break;
        case 2:
            joinSegment<false, true, false>(count, w, x, g, o, s, peak);
            break;
        case 3:
            joinSegment<true, true, false>(count, w, x, g, o, s, peak);
            break;
        case 4:
            joinSegment<false, false, true>(count, w, x, g, o, s, peak);
            break;
        case 5:
            joinSegment<true, false, true>(count, w, x, g, o, s, peak);
            break;
        case 6:
            joinSegment<false, true, true>(count, w, x, g, o, s, peak);
            break;
        default:
            joinSegment<true, true, true>(count, w, x, g, o, s, peak);
            break;
        }
    }
    return peak;
}

using JoinPass = int32_t (*)(const JoinTerm *, int, int32_t *, int16_t *);

int32_t joinPassSse2(const JoinTerm *t, int n, int32_t *out, int16_t *pcm) {
    return joinPassOf(t, n, out, pcm);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) int32_t joinPassAvx2(const JoinTerm *t, int n, int32_t *out,
                                                     int16_t *pcm) {
    return joinPassOf(t, n, out, pcm);
}
#endif

JoinPass joinPass() {
#if defined(__x86_64__) || defined(__i386__)
    static const JoinPass chosen = __builtin_cpu_supports("avx2") ? joinPassAvx2 : joinPassSse2;
    return chosen;
#else
    return joinPassSse2;
#endif
}

} // namespace

const UacMark &OlaEngine::frame(const OlaUnit &unit, int index) const {
    if (index < 0 || index >= unit.nbTA)
        fail(owner, ERR_MISUSE, "tds: frame %d outside the unit's %d frames", index, unit.nbTA);
    return unit.frames[index];
}

int32_t *OlaEngine::prepare(int n) {
    const size_t size = static_cast<size_t>(std::max(n, 4000));
    try {
        if (accumulator.size() < size)
            accumulator.resize(size);
        if (output.size() < size)
            output.resize(size);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    return accumulator.data();
}

void OlaEngine::finishPeriod(int n) {
    // One pass finds the peak and writes the 16-bit samples; the limiter, when the peak passes
    // 16 bits, changes the sums and they are written again.
    int32_t peak = 0;
    const int32_t *sums = accumulator.data();
    int16_t *samples = output.data();
    for (int j = 0; j < n; ++j) {
        const int32_t v = sums[j], magnitude = v < 0 ? -v : v;
        peak = peak > magnitude ? peak : magnitude;
        samples[j] = clampSample(v);
    }
    limited = peak > 32767;
    if (limited)
        limitPeak(accumulator.data(), n, peak);
    phonemeCount += n;
}

void OlaEngine::flushSamples(int n) {
    if (n <= 0) {
        owner->reportWarning("tds:no signal to process");
        return;
    }
    // The period's pass wrote the 16-bit samples already, unless the limiter changed them since.
    if (limited)
        for (int j = 0; j < n; ++j)
            output[static_cast<size_t>(j)] = clampSample(accumulator[static_cast<size_t>(j)]);
    if (sink)
        sink(output.data(), n);
}

void OlaEngine::finishJoinPeriod(const JoinTerm *terms, int n) {
    int32_t *out = prepare(n);
    const int32_t peak = joinPass()(terms, n, out, output.data());
    limited = peak > 32767;
    if (limited)
        limitPeak(out, n, peak);
    phonemeCount += n;
}

void OlaEngine::playPeriod(const OlaUnit &unit, int last, int b, int pitch, int gainBefore,
                           int gain, std::vector<OlaMark> &marks) {
    const int r = last + 1 >= unit.nbTA ? b : last + 1;
    const UacMark &fb = frame(unit, b);
    const UacMark &fr = frame(unit, r);
    const int64_t S = fb.pos, L = fb.lg, T = fr.pos;
    int n;
    if (r == b && pitch == 4096 && gainBefore == 4096 && gain == 4096) {
        n = static_cast<int>(std::clamp<int64_t>(L, 0, 65535));
        prepare(n);
        for (int j = 0; j < n; ++j)
            output[static_cast<size_t>(j)] = static_cast<int16_t>(at(unit, S + j));
        limited = false;
        phonemeCount += n;
    } else {
        n = periodLength(L, pitch);
        int m, o;
        const int16_t *fall;
        const int16_t *wm = windows.get(static_cast<int>(std::min<int64_t>(fr.lg, n)), m, fall);
        const int16_t *wo = windows.get(static_cast<int>(std::min<int64_t>(L, n)), o);
        int32_t *out = prepare(n);
        const int D = n - o;
        const int16_t *s = unit.samples;
        // The fast path reads in place once both ranges lie inside the unit, and fills, fades,
        // clamps and finds the peak in one pass.
        const bool inside =
            T >= 0 && T + m <= unit.sampleCount && S + L - o >= 0 && S + L <= unit.sampleCount;
        if (inside) {
            const int first = std::max(D, 0);
            // The fade-in's window and samples from j = first: current + j lies in the unit from
            // j = D.
            const FadeRanges ranges{fall,           s + T,
                                    std::min(m, n), gainBefore,
                                    wo + first - D, s + (S + L - o - D) + first,
                                    first,          gain};
            const int32_t peak = fadePass()(ranges, n, out, output.data());
            limited = peak > 32767;
            if (limited)
                limitPeak(out, n, peak);
            phonemeCount += n;
        } else {
            for (int j = 0; j < n; ++j) {
                int32_t v = 0;
                if (j < m)
                    v += faded(wm[m - 1 - j], at(unit, T + j), gainBefore);
                if (j >= D)
                    v += faded(wo[j - D], at(unit, S + L - o + j - D), gain);
                out[j] = v;
            }
            finishPeriod(n);
        }
    }
    marks.push_back({phonemeCount, fb.voisement});
    windows.freeExtra();
    flushSamples(n);
}

int OlaEngine::correlationShift(const OlaUnit &up, const OlaUnit &uc, int k) const {
    const UacMark &fk = frame(up, k);
    const int64_t Xk = fk.pos, Lk = fk.lg;
    const int64_t M0 = frame(uc, 0).lg;
    const int64_t Y1 = uc.nbTA > 1 ? frame(uc, 1).pos : frame(uc, 0).pos + M0;
    const int64_t N = std::min(M0, Lk), R = N / 4, W = 3 * N / 4;
    // The two stretches the search reads, copied once with zeros outside the units, so that the
    // products below run over plain arrays: score(t) sums c[R - t + i] * p[R + t + i].
    const int64_t span = 2 * W + 2 * R;
    if (span <= 0)
        return 0; // a period of one sample or none: no lag to search
    correlationCurrent.resize(static_cast<size_t>(span));
    correlationPrevious.resize(static_cast<size_t>(span));
    for (int64_t j = 0; j < span; ++j) {
        correlationCurrent[static_cast<size_t>(j)] = static_cast<int16_t>(at(uc, Y1 - W - R + j));
        correlationPrevious[static_cast<size_t>(j)] = static_cast<int16_t>(at(up, Xk - W - R + j));
    }
    const int16_t *c = correlationCurrent.data(), *p = correlationPrevious.data();
    int64_t best = 0;
    int64_t bestT = -R;
    bool first = true;
    for (int64_t t = -R; t <= R; ++t) {
        const int16_t *ct = c + (R - t), *pt = p + (R + t);
        int64_t score = 0;
        // Each term lies in [-32768, 32768]: 65535 of them always fit a 32-bit sum, which the
        // compiler turns into vector code.
        for (int64_t i0 = 0; i0 < 2 * W; i0 += 65535) {
            const int64_t end = std::min<int64_t>(2 * W, i0 + 65535);
            int32_t sum = 0;
            for (int64_t i = i0; i < end; ++i)
                sum += (int32_t{ct[i]} * pt[i]) >> 15;
            score += sum;
        }
        if (first || score > best) {
            best = score;
            bestT = t;
            first = false;
        }
    }
    return bestT == 0 || bestT == R || bestT == -R ? 0 : static_cast<int>(bestT);
}

void OlaEngine::overlapAdd(const OlaUnit &up, const OlaUnit &uc, bool correlate, int last, int k,
                           int pitchK, int gainBeforeK, int gainK, int g, int pitchG, int gainG,
                           std::vector<OlaMark> &first, std::vector<OlaMark> &second) {
    const int a = last + 1 >= up.nbTA ? last : last + 1;
    int before = k - 1;
    if (k == 0) {
        owner->reportWarning("tds:TA[%d] missing", -1);
        before = 0;
    }
    const UacMark &fk = frame(up, k), &fp = frame(up, before), &fa = frame(up, a);
    const UacMark &f0 = frame(uc, 0), &fg = frame(uc, g);
    const UacMark &f1 = uc.nbTA > 1 ? frame(uc, 1) : f0;
    const int64_t Xk = fk.pos, Lk = fk.lg, Xp = fp.pos, Lp = fp.lg, Xa = fa.pos, La = fa.lg;
    const int64_t Y0 = f0.pos, M0 = f0.lg, Y1 = f1.pos, M1 = f1.lg, Yg = fg.pos, Mg = fg.lg;
    const int64_t d = correlate ? correlationShift(up, uc, k) : 0;

    // First period: ends on the aligned join marks.
    const int n1 = periodLength(Lk + d, pitchK);
    int la, lb, lc;
    const int16_t *wc;
    const int16_t *wa = windows.get(static_cast<int>(std::min<int64_t>(Lp + d, n1)), la);
    const int16_t *wb = windows.get(static_cast<int>(std::min<int64_t>(M0 - d, n1)), lb);
    windows.get(static_cast<int>(std::min<int64_t>(La, n1)), lc, wc);
    const int64_t pa = Xp + std::max<int64_t>(0, Lp + d - la),
                  qb = Y0 + std::max<int64_t>(0, M0 - d - lb);
    // The previous unit and the current one fading in to the period's end, halved, and the frame
    // after last fading out from its start.
    const JoinTerm firstTerms[3] = {{wa, n1 - la, n1, &up, pa, gainK},
                                    {wb, n1 - lb, n1, &uc, qb, gainG},
                                    {wc, 0, lc, &up, Xa, gainBeforeK}};
    finishJoinPeriod(firstTerms, n1);
    first.push_back({phonemeCount, fa.voisement});
    flushSamples(n1);

    // Second period: ends on the end of the current unit's frame g.
    const int n2 = periodLength(Mg + d, pitchG);
    int ld, le, lf;
    const int16_t *wd, *we;
    windows.get(static_cast<int>(std::min<int64_t>(Lk - d, n2)), ld, wd);
    windows.get(static_cast<int>(std::min<int64_t>(M1 + d, n2)), le, we);
    const int16_t *wf = windows.get(static_cast<int>(std::min<int64_t>(Mg, n2)), lf);
    // Both units fading out from the period's start, halved, and the current unit's frame g
    // fading in to its end.
    const JoinTerm secondTerms[3] = {{wd, 0, ld, &up, Xk + d, gainK},
                                     {we, 0, le, &uc, Y1 - d, gainG},
                                     {wf, n2 - lf, n2, &uc, Yg + Mg - lf, gainG}};
    finishJoinPeriod(secondTerms, n2);
    second.push_back({phonemeCount, fg.voisement});
    windows.freeExtra();
    flushSamples(n2);
}

} // namespace tessivane
