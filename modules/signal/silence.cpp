/*
 * Fades speech out into a pause and back in after it over 40 ms, and in mode 2 adds noise coloured
 * like the speech on both sides. processItem follows PHO and SIG items through four states and
 * edits samples in place once enough of them have arrived. silenceStart treats the edge into the
 * pause and leaves its spectrum and level in first; silenceEnd analyses the other edge into second
 * and blends the two, so in mode 2 it builds on the earlier run. init must come before any item.
 */
#include "modules/signal/silence.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "modules/signal/signal_util.h"
#include <tessivane/io.h>

namespace tessivane {

namespace {

// Rates above this are not adopted: the windows would grow without use.
constexpr int MAX_RATE = 384000;

} // namespace

// filter omits the leading 1 of a and so is one element shorter. levinsonDurbin has a scratch row
// sized by LPC_ORDER, so order must not exceed that.
void initLpc(LpcState &state, int order) {
    guardMemory([&] {
        state.order = order;
        state.r.assign(static_cast<size_t>(order) + 1, 0.0);
        state.a.assign(static_cast<size_t>(order) + 1, 0.0);
        state.k.assign(static_cast<size_t>(order) + 1, 0.0);
        state.filter.assign(static_cast<size_t>(order), 0.0);
        state.error = 0;
    });
}

void autocorrelate(LpcState &state, int n, const double *x, int lags) {
    for (int k = 0; k < lags && k < static_cast<int>(state.r.size()); ++k) {
        double sum = 0;
        for (int j = 0; j + k < n; ++j)
            sum += x[j] * x[j + k];
        state.r[static_cast<size_t>(k)] = sum;
    }
}

// Raises the predictor one order at a time from the shorter solution and its remaining error. With
// r = {1, 0.5} and order 1, k[1] = a[1] = -0.5 and the error is 0.75. When r[0] is 0 the filter
// and the error are all zeros.
void levinsonDurbin(LpcState &state) {
    const int p = state.order;
    std::vector<double> &r = state.r, &a = state.a, &k = state.k;
    std::fill(a.begin(), a.end(), 0.0);
    std::fill(k.begin(), k.end(), 0.0);
    state.error = 0;
    if (r[0] > 0) {
        a[0] = 1;
        k[1] = a[1] = -r[1] / r[0];
        state.error = (1 - k[1] * k[1]) * r[0];
        double previous[SilenceModule::LPC_ORDER + 1];
        // Stopping once the error reaches 0 avoids dividing by it; the higher coefficients then
        // stay 0.
        for (int m = 2; m <= p && state.error > 0; ++m) {
            double acc = r[static_cast<size_t>(m)];
            for (int i = 1; i < m; ++i)
                acc += a[static_cast<size_t>(i)] * r[static_cast<size_t>(m - i)];
            const double km = -acc / state.error;
            // The update pairs a[i] with the old a[m - i]; done without a copy, later steps would
            // read values already changed.
            for (int i = 0; i < m; ++i)
                previous[i] = a[static_cast<size_t>(i)];
            for (int i = 1; i < m; ++i)
                a[static_cast<size_t>(i)] += km * previous[m - i];
            a[static_cast<size_t>(m)] = km;
            k[static_cast<size_t>(m)] = km;
            state.error *= 1 - km * km;
        }
        if (state.error < 0)
            state.error = 0;
    }
    for (int i = 1; i <= p; ++i)
        state.filter[static_cast<size_t>(i - 1)] = a[static_cast<size_t>(i)];
}

// All-pole filter with the latest output in history[0]. With the single coefficient -0.5 and a
// cleared history, the inputs 1, 0 give 1, 0.5.
double lpcFilterStep(double x, double *history, const double *a, int order) {
    double y = x;
    for (int i = 0; i < order; ++i)
        y -= a[i] * history[i];
    for (int i = order - 1; i > 0; --i)
        history[i] = history[i - 1];
    history[0] = y;
    return y;
}

// The samples of a run of SIG items, read and written by position.
class SilenceModule::Signal {
public:
    // The span keeps a bare pointer, so a Signal must not outlive its items' data. Items in
    // another coding still take up their length, which keeps later positions in step.
    void add(SigItem *sig) {
        const bool pcm = sig->coding == TESSIVANE_PCM && sig->data;
        spans.push_back({pcm ? reinterpret_cast<int16_t *>(sig->data.get()) : nullptr, length});
        items.push_back(sig);
        length += std::max<int32_t>(sig->sampleCount, 0);
    }
    void append(const Signal &other) {
        for (SigItem *sig : other.items)
            add(sig);
    }
    int64_t size() const { return length; }
    int16_t get(int64_t i) const {
        const Span &s = spanOf(i);
        return s.data ? s.data[i - s.start] : 0;
    }
    void set(int64_t i, double v) {
        const Span &s = spanOf(i);
        if (s.data)
            s.data[i - s.start] = saturateSample(v);
    }
    const SigItem *firstItem() const { return items.empty() ? nullptr : items.front(); }

private:
    struct Span {
        int16_t *data; // null for samples in another coding, read as 0 and left alone
        int64_t start;
    };
    // Needs 0 <= i < size(). An empty item shares its start with the next one, and the last span
    // starting at or before i is the one with samples: with starts 0, 100, 100, position 100 falls
    // in the third.
    const Span &spanOf(int64_t i) const {
        auto it = std::upper_bound(spans.begin(), spans.end(), i,
                                   [](int64_t v, const Span &s) { return v < s.start; });
        return *(it - 1);
    }
    std::vector<Span> spans;
    std::vector<SigItem *> items;
    int64_t length = 0;
};

SilenceModule::SilenceModule(const Reporter *owner) : ProcessingModule(owner) {}

SilenceModule::~SilenceModule() {
    purge();
}

void SilenceModule::init() {
    mode = getIntParam("mode");
    pmax = getFloatParam("pmax");
    pmin = getFloatParam("pmin");
    state = 0;
    samplesSinceSilence = samplesSinceTarget = 0;
    startPending = false;
    held = target = nullptr;
    // Mode 0 leaves all samples alone, mode 2 adds noise, and other values only fade.
    if (mode == 0)
        return;
    if (mode == 2) {
        initLpc(first, LPC_ORDER);
        initLpc(second, LPC_ORDER);
    }
    rate = 0;
    setRate(24000);
    clearHistories();
}

// N is 40 ms of samples, 960 at 24000 Hz. fade falls from 1 at index 0 to just above 0 at N - 1;
// read backwards it serves as the fade-in.
void SilenceModule::setRate(int frequency) {
    const int n = static_cast<int>(static_cast<int64_t>(frequency) * 40 / 1000);
    guardMemory([&] {
        fade.resize(static_cast<size_t>(n));
        if (mode == 2) {
            work1.assign(static_cast<size_t>(n), 0.0);
            work2.assign(static_cast<size_t>(n), 0.0);
        }
    });
    if (mode == 2)
        buildAnalysisWindow(n);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i)
        fade[static_cast<size_t>(i)] = 0.5 * std::cos(i * pi / n) + 0.5;
    rate = frequency;
    N = n;
}

// The divisor n + 1 keeps both ends of this Hann window above 0: n = 4 gives 0.345, 0.905, 0.905,
// 0.345. Dividing r[0] by N * windowMeanSquare later makes up for the window's loss of energy.
void SilenceModule::buildAnalysisWindow(int n) {
    guardMemory([&] { analysisWindow.assign(static_cast<size_t>(n), 0.0); });
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n / 2; ++i) {
        double w = 0.5 - 0.5 * std::cos(2 * pi * (i + 1) / (n + 1));
        analysisWindow[static_cast<size_t>(i)] = w;
        analysisWindow[static_cast<size_t>(n - 1 - i)] = w;
    }
    if (n % 2 == 1)
        analysisWindow[static_cast<size_t>(n / 2)] = 1;
    double sum = 0;
    for (double w : analysisWindow)
        sum += w * w;
    windowMeanSquare = n > 0 ? sum / n : 0;
}

void SilenceModule::clearHistories() {
    std::fill(std::begin(history1), std::end(history1), 0.0);
    std::fill(std::begin(history2), std::end(history2), 0.0);
}

// Polar method: a point inside the unit circle gives two normal values, one returned and one kept
// for the next call. s = 0 is redrawn because the logarithm and the division need it above 0.
double SilenceModule::gaussian() {
    if (cached) {
        cached = false;
        return cachedValue;
    }
    // The engine's own 15-bit source: the draws are the same on every platform and thread.
    double u, v, s;
    do {
        u = 2.0 * nextRandom() / 32767.0 - 1.0;
        v = 2.0 * nextRandom() / 32767.0 - 1.0;
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    cachedValue = u * f;
    cached = true;
    return v * f;
}

// Takes whole SIG items until they cover pho->samples or the next PHO item begins, so the size can
// differ from pho->samples: 1000 samples against two items of 600 give 1200.
SilenceModule::Signal SilenceModule::signalOf(const PhoItem *pho) const {
    Signal signal;
    int64_t sum = 0;
    for (Item *i = getNextItem(pho); i && sum < pho->samples && i->type != ITEM_PHO;
         i = getNextItem(i)) {
        if (i->type == ITEM_SIG) {
            signal.add(static_cast<SigItem *>(i));
            sum += std::max<int32_t>(static_cast<SigItem *>(i)->sampleCount, 0);
        }
    }
    return signal;
}

// Pauses under 70 ms are split 5 to 2, so decay and rise together never exceed a. At 24000 Hz, a =
// 2400 gives 1200 and 480, and a = 700 gives 500 and 200.
void SilenceModule::pauseShape(int64_t a, int64_t f, int64_t &decay, int64_t &rise) {
    if (a >= f * 70 / 1000) {
        decay = f * 50 / 1000;
        rise = f * 20 / 1000;
    } else {
        decay = a * 50 / 70;
        rise = a * 20 / 70;
    }
}

// The caller must check that N samples from the given position exist. On return lpc.error is no
// longer the error but a gain relative to the block's power, so callers scale the noise by the
// level separately.
void SilenceModule::analyse(LpcState &lpc, double *historyToClear, const Signal &signal,
                            int64_t from) {
    std::fill(historyToClear, historyToClear + LPC_ORDER, 0.0);
    std::vector<double> &buffer = &lpc == &first ? work1 : work2;
    for (int m = 0; m < N; ++m)
        buffer[static_cast<size_t>(m)] =
            signal.get(from + m) * analysisWindow[static_cast<size_t>(m)];
    autocorrelate(lpc, N, buffer.data(), LPC_ORDER + 1);
    levinsonDurbin(lpc);
    lpc.error = lpc.error > 0 ? std::sqrt(lpc.error / lpc.r[0]) : 0;
}

void SilenceModule::silenceStart() {
    auto *p0 = static_cast<PhoItem *>(getFirstItemOfType(ITEM_PHO));
    auto *p1 = static_cast<PhoItem *>(getLastItemOfType(ITEM_PHO));
    if (!p0 || p0 == p1 || N < 1)
        return;
    Signal window = signalOf(p0);
    const int64_t before = window.size();
    // Both signals refer to the same samples; pause merely counts from the start of the pause.
    Signal pause = signalOf(p1);
    window.append(pause);
    // E: just after the pause's last nonzero sample, or its start when it is all zeros.
    int64_t E = 0;
    if (p1->samples >= 1)
        for (int64_t i = pause.size() - 1; i >= 0 && E == 0; --i)
            if (pause.get(i) != 0)
                E = i + 1;
    const int64_t tail = before + E - N; // the tail window's first sample
    if (tail < 0)
        return;
    double A = 0;
    // Measured before the fade, which would lower the level. The level is a mean square capped at
    // pmax and A is its root: a steady 100 gives 10000, then 100.
    if (mode == 2) {
        analyse(first, history1, window, tail);
        const double v = std::min(pmax, first.r[0] / (N * windowMeanSquare));
        A = std::sqrt(std::max(v, 0.0));
    }
    for (int m = 0; m < N; ++m)
        window.set(tail + m, std::trunc(window.get(tail + m) * fade[static_cast<size_t>(m)]));
    if (mode != 2)
        return;
    const double gain = first.error;
    // The noise rises as the speech falls, and history1 runs on into the next loop so that the
    // noise has no break at E.
    for (int m = 0; m < N; ++m) {
        double y = lpcFilterStep(gaussian(), history1, first.filter.data(), LPC_ORDER);
        window.set(tail + m, window.get(tail + m) +
                                 std::trunc(gain * y * A * fade[static_cast<size_t>(N - 1 - m)]));
    }
    for (int64_t i = E; i < pause.size(); ++i) {
        double y = lpcFilterStep(gaussian(), history1, first.filter.data(), LPC_ORDER);
        pause.set(i, std::trunc(gain * y * A));
    }
}

void SilenceModule::silenceEnd() {
    auto *Q = static_cast<PhoItem *>(getLastItemOfType(ITEM_PHO));
    auto *R = static_cast<PhoItem *>(getFirstItemOfType(ITEM_PHO));
    if (!Q || N < 1)
        return;
    // When the items before Q have already moved on, Q's head is still faded in, as after a
    // pause that holds only zeros.
    PhoItem *S = nullptr;
    int64_t a = 0;
    if (R != Q) {
        S = static_cast<PhoItem *>(getPrevItemOfType(Q, ITEM_PHO));
        a = R == S ? 0 : std::max<int32_t>(R->samples, 0);
    }
    Signal head;
    if (S)
        head = signalOf(S);
    const int64_t sLength = head.size();
    head.append(signalOf(Q));
    // B is the first nonzero sample of S, where the fade-in begins; if S holds only zeros it is
    // Q's first sample.
    int64_t B = sLength;
    if (S && S->samples >= 1)
        for (int64_t i = 0; i < sLength && B == sLength; ++i)
            if (head.get(i) != 0)
                B = i;
    if (B + N > head.size())
        return;

    double h = 0, o = 0, q = 0;
    // Again analysed before the fade changes the samples. With a = 0 there is no stretch over
    // which the level could move, so o takes h.
    if (mode == 2) {
        analyse(second, history2, head, B);
        const double D = N * windowMeanSquare;
        h = std::min(pmax, first.r[0] / D);
        o = a > 0 ? std::min(pmax, second.r[0] / D) : h;
        q = 1.0 / static_cast<double>(a + N - 1);
    }
    for (int m = 0; m < N; ++m)
        head.set(B + m, std::trunc(head.get(B + m) * fade[static_cast<size_t>(N - 1 - m)]));
    if (mode != 2)
        return;

    double s = 0;
    // Both filters get the same random value while s moves the weight from first towards second.
    // The calls must stay in time order, as each advances s and both histories.
    auto noise = [&] {
        const double g = gaussian();
        const double y1 = lpcFilterStep(g, history1, first.filter.data(), LPC_ORDER);
        const double y2 = lpcFilterStep(g, history2, second.filter.data(), LPC_ORDER);
        const double value = (1 - s) * first.error * y1 + s * second.error * y2;
        s += q;
        return value;
    };
    if (a > 0) {
        Signal pause = signalOf(R);
        const SigItem *firstSig = pause.firstItem();
        const int64_t f = firstSig ? firstSig->frequency : rate;
        int64_t V, H;
        pauseShape(a, f, V, H);
        const double floorAmplitude = std::sqrt(std::max(pmin, 0.0));
        // lambda is the log of a power, so exp(lambda / 2) is an amplitude. With h = 10000 and
        // pmin = 1 it goes from 100 at i = 0 to 1 at i = V - 1.
        double lambda = h > 0 ? std::log(h) : 0;
        const double fall = h > 0 && V > 1 ? std::log(h / pmin) / static_cast<double>(V - 1) : 0;
        for (int64_t i = 0; i < a && i < pause.size(); ++i) {
            double amplitude;
            if (i < V) {
                amplitude = std::exp(lambda / 2);
                lambda -= fall;
            } else if (i < a - H) {
                amplitude = floorAmplitude;
            } else {
                // The rise restarts from pmin and reaches o at i = a - 1. With a = 2400, V = 1200
                // and H = 480 it covers 1920 to 2399.
                if (i == std::max(V, a - H))
                    lambda = o > 0 ? std::log(pmin) : 0;
                amplitude = std::exp(lambda / 2);
                if (o > 0 && H > 1)
                    lambda += std::log(o / pmin) / static_cast<double>(H - 1);
            }
            pause.set(i, std::trunc(noise() * amplitude));
        }
    }
    const double level = std::sqrt(std::max(o, 0.0));
    for (int64_t i = 0; i < B && i < sLength; ++i)
        head.set(i, std::trunc(noise() * level));
    for (int m = 0; m < N; ++m)
        head.set(B + m,
                 head.get(B + m) + std::trunc(noise() * level * fade[static_cast<size_t>(m)]));
}

// State 0 waits for a first phoneme, 1 follows a sounding one, 2 is inside a pause, and 3 collects
// the samples of the sounding phoneme after it.
void SilenceModule::processItem(Item *item) {
    if (mode == 0 || !item)
        return;
    if (item->type == ITEM_PHO) {
        auto *pho = static_cast<PhoItem *>(item);
        const bool silent = pho->phonemeClass == 0;
        switch (state) {
        case 0:
            lockItem(pho);
            held = pho;
            if (silent) {
                state = 2;
                samplesSinceSilence = 0;
            } else {
                state = 1;
            }
            break;
        case 1:
            // The sounding item before the pause stays locked until silenceStart has run, since
            // the fade can reach back into its samples.
            if (silent) {
                target = pho;
                samplesSinceSilence = 0;
                startPending = true;
                state = 2;
            } else {
                if (held)
                    unlockItem(held);
                lockItem(pho);
                held = pho;
            }
            break;
        case 2:
            if (!held) {
                lockItem(pho);
                held = pho;
            }
            if (!silent) {
                target = pho;
                samplesSinceTarget = 0;
                state = 3;
            }
            break;
        // State 3 lands here too: no further PHO item may come before the target's samples are
        // complete.
        default:
            fail(this, ERR_MISUSE, "silence:unknown state %d", state);
        }
        return;
    }
    if (item->type != ITEM_SIG)
        return;
    auto *sig = static_cast<SigItem *>(item);
    // A window of at least 2 samples keeps a + N - 1 in silenceEnd above 0. Other rates leave the
    // current windows in use.
    if (sig->frequency != rate && sig->frequency > 0 && sig->frequency <= MAX_RATE &&
        sig->frequency * 40 / 1000 >= 2)
        setRate(sig->frequency);
    const int64_t n = std::max<int32_t>(sig->sampleCount, 0);
    if (state == 2 && startPending) {
        samplesSinceSilence += n;
        if (target && samplesSinceSilence >= target->samples) {
            guardMemory([&] { silenceStart(); });
            startPending = false;
            if (held)
                unlockItem(held);
            held = nullptr;
        }
    } else if (state == 3) {
        samplesSinceTarget += n;
        if (target && samplesSinceTarget >= target->samples) {
            guardMemory([&] { silenceEnd(); });
            lockItem(target);
            if (held && held != target)
                unlockItem(held);
            held = target;
            state = 1;
        }
    }
}

// Unlike flush, forgets the held item without unlocking it and drops a pending fade-out.
void SilenceModule::purge() {
    state = 0;
    samplesSinceSilence = samplesSinceTarget = 0;
    startPending = false;
    held = target = nullptr;
    if (mode == 2)
        clearHistories();
}

void SilenceModule::flush() {
    if (mode == 0)
        return;
    // A fade-out still waiting for samples is done with those that have arrived.
    if (state == 2 && startPending)
        guardMemory([&] { silenceStart(); });
    startPending = false;
    if (held)
        unlockItem(held);
    held = target = nullptr;
    state = 0;
    samplesSinceSilence = samplesSinceTarget = 0;
    if (mode == 2)
        clearHistories();
}

ProcessingModule *SilenceModule::create(const Reporter *owner) {
    return new (std::nothrow) SilenceModule(owner);
}

ProcessingModule *createSilenceModule(const Reporter *owner) {
    return SilenceModule::create(owner);
}

} // namespace tessivane
