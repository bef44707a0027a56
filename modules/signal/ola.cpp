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
    if (n <= 0 || entries.empty()) {
        usable = 0;
        static const int16_t none[1] = {0};
        return none;
    }
    if (n < minimum) {
        const Entry &first = entries.front();
        usable = n;
        return samples.data() + first.offset + first.longest - n;
    }
    if (n <= maximum) {
        const Entry &e = entries[entryOf[static_cast<size_t>(n - minimum)]];
        usable = (e.nominal + n) / 2;
        return samples.data() + e.offset;
    }
    usable = n;
    for (const auto &extra : extras)
        if (extra->length == n)
            return extra->samples.data();
    try {
        auto extra = std::make_unique<Extra>();
        extra->length = n;
        extra->samples.assign(static_cast<size_t>(n), 0);
        makeWindow(extra->samples.data(), 0, n, n);
        extras.push_back(std::move(extra));
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    return extras.back()->samples.data();
}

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
        const int16_t *wm = windows.get(static_cast<int>(std::min<int64_t>(fr.lg, n)), m);
        const int16_t *wo = windows.get(static_cast<int>(std::min<int64_t>(L, n)), o);
        int32_t *out = prepare(n);
        const int D = n - o;
        const int16_t *s = unit.samples;
        // The fast path reads in place once both ranges lie inside the unit, one range at a
        // time, in loops without branches; each sample is written once and added to at most once.
        const bool inside =
            T >= 0 && T + m <= unit.sampleCount && S + L - o >= 0 && S + L <= unit.sampleCount;
        if (inside) {
            const int fadeOut = std::min(m, n), first = std::max(D, 0);
            const int16_t *before = s + T;
            for (int j = 0; j < fadeOut; ++j)
                out[j] = faded(wm[m - 1 - j], before[j], gainBefore);
            std::fill(out + fadeOut, out + std::max(fadeOut, first), 0);
            const int64_t current = S + L - o - D; // current + j lies in the unit from j = D
            const int overlap = std::max(fadeOut, first);
            for (int j = first; j < overlap; ++j)
                out[j] += faded(wo[j - D], s[current + j], gain);
            for (int j = overlap; j < n; ++j)
                out[j] = faded(wo[j - D], s[current + j], gain);
        } else {
            for (int j = 0; j < n; ++j) {
                int32_t v = 0;
                if (j < m)
                    v += faded(wm[m - 1 - j], at(unit, T + j), gainBefore);
                if (j >= D)
                    v += faded(wo[j - D], at(unit, S + L - o + j - D), gain);
                out[j] = v;
            }
        }
        finishPeriod(n);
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
    const int16_t *wa = windows.get(static_cast<int>(std::min<int64_t>(Lp + d, n1)), la);
    const int16_t *wb = windows.get(static_cast<int>(std::min<int64_t>(M0 - d, n1)), lb);
    const int16_t *wc = windows.get(static_cast<int>(std::min<int64_t>(La, n1)), lc);
    const int64_t pa = Xp + std::max<int64_t>(0, Lp + d - la),
                  qb = Y0 + std::max<int64_t>(0, M0 - d - lb);
    int32_t *out = prepare(n1);
    for (int j = 0; j < n1; ++j) {
        int32_t v = 0;
        if (j >= n1 - la)
            v += faded(wa[j - (n1 - la)], at(up, pa + j - (n1 - la)), gainK);
        if (j >= n1 - lb)
            v += faded(wb[j - (n1 - lb)], at(uc, qb + j - (n1 - lb)), gainG);
        v >>= 1;
        if (j < lc)
            v += faded(wc[lc - 1 - j], at(up, Xa + j), gainBeforeK);
        out[j] = v;
    }
    finishPeriod(n1);
    first.push_back({phonemeCount, fa.voisement});
    flushSamples(n1);

    // Second period: ends on the end of the current unit's frame g.
    const int n2 = periodLength(Mg + d, pitchG);
    int ld, le, lf;
    const int16_t *wd = windows.get(static_cast<int>(std::min<int64_t>(Lk - d, n2)), ld);
    const int16_t *we = windows.get(static_cast<int>(std::min<int64_t>(M1 + d, n2)), le);
    const int16_t *wf = windows.get(static_cast<int>(std::min<int64_t>(Mg, n2)), lf);
    out = prepare(n2);
    for (int j = 0; j < n2; ++j) {
        int32_t v = 0;
        if (j < ld)
            v += faded(wd[ld - 1 - j], at(up, Xk + d + j), gainK);
        if (j < le)
            v += faded(we[le - 1 - j], at(uc, Y1 - d + j), gainG);
        v >>= 1;
        if (j >= n2 - lf)
            v += faded(wf[j - (n2 - lf)], at(uc, Yg + Mg - lf + j - (n2 - lf)), gainG);
        out[j] = v;
    }
    finishPeriod(n2);
    second.push_back({phonemeCount, fg.voisement});
    windows.freeExtra();
    flushSamples(n2);
}

} // namespace tessivane
