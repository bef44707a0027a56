/*
 * Time-scales PCM frame by frame, either by cutting stretches out of the caller's samples or by
 * passing them through a history buffer that can supply extra frames. process spreads the wanted
 * change over the frames and drives the Engine: shorten works in place without the history, while
 * passFrame and generateFrame take turns on ring, where start and fill mark the live samples. The
 * history has to be reset before the first frame is passed. Both directions choose their splice
 * with bestMatch and smooth it with crossfade.
 */
#include "modules/signal/wsola.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/signal/signal_util.h"

namespace tessivane {

Wsola::Engine::Engine(const Reporter *owner, int rate) : owner(owner) {
    // k is the number of samples per millisecond: at 16000 Hz it is 16, so a frame N is 400
    // samples, L 80, D 600 and the ring 2400. D equals maxLag, which keeps the search in lengthen
    // from reaching before the first sample of the ring.
    int k = rate / 1000;
    N = 25 * k;
    L = std::min(N, 5 * k);
    D = static_cast<int>(1.5 * N);
    minLag = static_cast<int>(0.5 * N);
    maxLag = static_cast<int>(1.5 * N);
    capacity = 150 * k;
    resizeOrThrow(ring, static_cast<size_t>(capacity));
    resizeOrThrow(overlap, static_cast<size_t>(L));
    resizeOrThrow(window, static_cast<size_t>(L));
    // window[i] and window[L - 1 - i] add up to slightly less than 1, so a crossfade of two 16-bit
    // samples cannot leave the 16-bit range.
    for (int i = 0; i < L; ++i)
        window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / (2.0 * L - 1.0)));
}

void Wsola::Engine::reset() {
    if (capacity < D + L)
        fail(owner, ERR_MISUSE, "Wsola: invalid operation on audio buffer");
    // The history starts as D + L zeros, so the first passed frame has enough behind it; it comes
    // out L samples late.
    start = 0;
    fill = D + L;
    std::fill(ring.begin(), ring.begin() + fill, 0);
    lags.clear();
}

void Wsola::Engine::pack() {
    if (start < 0 || start > capacity)
        fail(owner, ERR_MISUSE, "Wsola: failed while packing processing buffer");
    // Checked even when the content already starts the storage: it must lie wholly inside it.
    if (fill < 0 || fill > capacity - start)
        fail(owner, ERR_MISUSE, "Wsola: failed to pack processing buffer correctly");
    if (start == 0)
        return;
    std::memmove(ring.data(), ring.data() + start, static_cast<size_t>(fill) * sizeof(int16_t));
    start = 0;
}

void Wsola::Engine::append(const int16_t *samples, int n) {
    if (fill + n > capacity)
        fail(owner, ERR_MISUSE, "Wsola: failed to write to audio buffer");
    if (start + fill + n > capacity)
        pack();
    std::memcpy(ring.data() + start + fill, samples, static_cast<size_t>(n) * sizeof(int16_t));
    fill += n;
}

void Wsola::Engine::passFrame(int16_t *frame) {
    append(frame, N);
    if (fill < D + N)
        fail(owner, ERR_MISUSE, "Wsola: failed to copy from processing buffer");
    std::memcpy(frame, ring.data() + start + D, static_cast<size_t>(N) * sizeof(int16_t));
    if (fill <= N) {
        start = 0;
        fill = 0;
    } else {
        start += N;
        fill -= N;
    }
}

void Wsola::Engine::generateFrame(int16_t *out) {
    if (fill < D + L)
        fail(owner, ERR_MISUSE, "Wsola: insufficient data available to generate");
    // Tops up the samples past D to 2 * L + N, so that at least D + 2 * L remain after N are
    // taken, enough for the next call. At 16 kHz a fill of 680 lacks 480 samples here.
    if (fill - D < 2 * L + N)
        lengthen(2 * L + N + D - fill);
    std::memcpy(out, ring.data() + start + D, static_cast<size_t>(N) * sizeof(int16_t));
    start += N;
    fill -= N;
}

// Compares the sums of L samples, not the samples one by one: each step adds the sample entering
// the stretch and drops the one leaving it. last is exclusive, and base must hold L samples from
// last - 1 on. On a tie the first place wins unless latestWins is set.
int Wsola::Engine::bestMatch(const int16_t *templ, const int16_t *base, int first, int last,
                             bool latestWins) const {
    int32_t target = 0;
    for (int i = 0; i < L; ++i)
        target += templ[i];
    int32_t sum = 0;
    for (int i = 0; i < L; ++i)
        sum += base[first + i];
    int best = first;
    int32_t bestDistance = std::abs(target - sum);
    for (int p = first + 1; p < last; ++p) {
        sum += base[p + L - 1] - base[p - 1];
        int32_t m = std::abs(target - sum);
        if (m < bestDistance || (latestWins && m == bestDistance)) {
            bestDistance = m;
            best = p;
        }
    }
    return best;
}

void Wsola::Engine::crossfade(int16_t *out, const int16_t *a, const int16_t *b) const {
    for (int i = 0; i < L; ++i)
        out[i] = static_cast<int16_t>(b[i] * window[i] + a[i] * window[L - 1 - i]);
}

void Wsola::Engine::lengthen(int n) {
    pack();
    int e = fill;
    int added = 0;
    while (added < n) {
        if (e < D + L)
            fail(owner, ERR_MISUSE, "Wsola: insufficient data available to expand");
        // The template is the newest L samples. The search stops short of t - minLag, so the lag
        // lies between minLag + 1 and maxLag; on silence, where all places tie, it is maxLag.
        int t = e - L;
        int first = t - maxLag;
        int last = t - minLag;
        if (first < 0 || last <= first)
            fail(owner, ERR_MISUSE, "Wsola: expand requested to overlap out-of-scope data");
        int q = bestMatch(ring.data() + t, ring.data(), first, last, false);
        int lag = t - q;
        crossfade(overlap.data(), ring.data() + t, ring.data() + q);
        if (e + lag > capacity)
            fail(owner, ERR_MISUSE, "Wsola: processing buffer size is too small");
        // The last period is repeated: what follows the match comes again after the template.
        std::memcpy(ring.data() + e, ring.data() + q + L, static_cast<size_t>(lag) * 2);
        // Written last, because the copy above still reads the unblended template as the end of
        // the repeated period.
        std::memcpy(ring.data() + t, overlap.data(), static_cast<size_t>(L) * 2);
        e += lag;
        added += lag;
        lags.push_back(lag);
    }
    fill = e;
}

int Wsola::Engine::shorten(int16_t *buf, int &a, int n) {
    int removed = 0;
    while (n + L < a) {
        // The search starts at n, so one cut removes enough: for n = 100 and N = 400, q lies
        // between 100 and 499 if a leaves room. Ties take the latest place, hence the longest cut.
        int first = n - removed;
        int last = std::min(first + N, a - L + 1);
        if (first < 1 || last <= first)
            fail(owner, ERR_MISUSE, "Wsola: requested to compress beyond end point");
        int q = bestMatch(buf, buf, first, last, true);
        crossfade(buf, buf, buf + q);
        std::memmove(buf + L, buf + q + L, static_cast<size_t>(a - q - L) * 2);
        removed += q;
        a -= q;
        if (removed >= n)
            return removed;
    }
    if (owner)
        owner->reportWarning("Wsola: insufficient samples to compress");
    return removed;
}

Wsola::Wsola(const Reporter *owner, float factor) : owner(owner), factor(factor) {}
Wsola::~Wsola() = default;

void Wsola::process(std::vector<int16_t> &samples, int rate) {
    if (samples.empty() || rate < 1000 || factor == 1.0f)
        return;
    if (!engine || engineRate != rate) {
        engine.reset();
        engine = makeOwned<Engine>(owner, rate);
        engineRate = rate;
    }
    Engine &g = *engine;
    g.reset();
    const int N = g.N;
    const int len = static_cast<int>(samples.size());
    const int frames = len / N;
    // A signal shorter than one frame has no per-frame amounts: it is left as it is.
    if (frames == 0)
        return;
    const int target = static_cast<int>(static_cast<float>(len) * factor);

    if (target < len) {
        const int per = (len - target) / frames;
        int count = len;
        int h = N, m = 0, g2 = 0;
        for (int f = 0; f < frames; ++f) {
            // m holds the samples cut beyond this frame's share. With per = 80, a cut of 250
            // leaves m = 170, and the next two frames stay untouched while m falls to 90 and then
            // 10.
            if (m < per) {
                // Near the end the cut moves back to the last place with three frames after it.
                int at = count - h >= 3 * N ? h : std::max(0, count - 3 * N);
                int part = count - at;
                int x = g.shorten(samples.data() + at, part, g2 + per);
                count -= x;
                h -= x;
                if (x < per) {
                    g2 = per - x;
                    m = 0;
                } else {
                    g2 = 0;
                    m = x - per;
                }
            } else {
                m -= per;
            }
            h += N;
        }
        samples.resize(static_cast<size_t>(count));
        return;
    }

    const int extra = target - len;
    // The length grows by whole frames: 4000 samples at 16 kHz with factor 1.25 want 1000 more,
    // which gives 2 frames of 400, and per = 100 places them after the fourth and eighth frames.
    int toInsert = extra / N;
    const int per = extra / frames;
    const int remainder = len - N * frames;
    std::vector<int16_t> out;
    resizeOrThrow(out, static_cast<size_t>(len) + static_cast<size_t>(N) * toInsert);
    size_t w = 0;
    int accumulator = 0;
    for (int f = 0; f < frames; ++f) {
        int16_t *frame = samples.data() + static_cast<size_t>(f) * N;
        g.passFrame(frame);
        std::memcpy(out.data() + w, frame, static_cast<size_t>(N) * 2);
        w += static_cast<size_t>(N);
        accumulator += per;
        if (accumulator >= N && toInsert > 0) {
            g.generateFrame(out.data() + w);
            w += static_cast<size_t>(N);
            accumulator -= N;
            --toInsert;
        }
    }
    // The rounding of the per-frame amount may leave frames to insert: they come last.
    for (; toInsert > 0; --toInsert) {
        g.generateFrame(out.data() + w);
        w += static_cast<size_t>(N);
    }
    std::memcpy(out.data() + w, samples.data() + static_cast<size_t>(frames) * N,
                static_cast<size_t>(remainder) * 2);
    samples.swap(out);
}

} // namespace tessivane
