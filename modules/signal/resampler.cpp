#include "modules/signal/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "modules/signal/signal_util.h"
#include <tessivane/io.h>

namespace tessivane {

namespace {

// The largest filter designed: 2^24 coefficients (64 MB) covers every ratio of the usual rates.
constexpr int64_t MAX_COEFFICIENTS = int64_t{1} << 24;
// The largest polyphase table (4 MB); filters beyond it are applied from h directly.
constexpr int64_t MAX_POLYPHASE = int64_t{1} << 20;
// Longest sample array of one SIG item; longer outputs are split.
constexpr int64_t MAX_ITEM_SAMPLES = (int64_t{1} << 30) - 1;
// The work buffer's capacity kept between blocks: a module's blocks and their margins.
constexpr size_t KEPT_WORK = 32768;

int64_t gcd(int64_t a, int64_t b) {
    while (b != 0) {
        int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// N = L·(K+1) for two positive rates, by the windowed-sinc design that every ratio may take.
int64_t filterLength(int64_t inputRate, int64_t outputRate) {
    int64_t g = gcd(inputRate, outputRate);
    int64_t M = inputRate / g, L = outputRate / g;
    int64_t K = L >= M ? 25 : M * 25 / L;
    return L * (K + 1);
}

// The ratios (L, M) the engine meets, converted through a Kaiser-windowed sinc: 16 to 24 kHz,
// doubling, tripling, 22.05 to 24 kHz and back.
constexpr int KAISER_RATIOS[][2] = {{3, 2}, {2, 1}, {3, 1}, {160, 147}, {147, 160}};

bool kaiserRatio(int L, int M) {
    for (const auto &r : KAISER_RATIOS)
        if (r[0] == L && r[1] == M)
            return true;
    return false;
}

// The zeroth-order modified Bessel function of the first kind, by its power series.
double besselI0(double x) {
    double sum = 1, term = 1;
    const double q = x * x / 4;
    for (int k = 1; k < 200 && term > sum * 1e-17; ++k) {
        term *= q / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

// The Kaiser design's stopband target, 3 dB beyond the 95 dB asked for.
constexpr double KAISER_ATTENUATION = 98.0;

// Sizes a Kaiser window after Kaiser's estimates (J. F. Kaiser, "Nonrecursive digital filter
// design using the I0-sinh window function", Proc. IEEE ISCAS 1974; A. V. Oppenheim and R. W.
// Schafer, Discrete-Time Signal Processing, 3rd ed., sec. 7.5.3): a filter spanning n taps with a
// transition of width dw (radians per sample) reaches A = 2.285·dw·n + 7.95 dB, and
// beta = 0.1102·(A - 8.7). The transition runs from 0.8 to 1 of the narrower Nyquist frequency,
// dw = 0.2·pi/D at the interpolated rate, around the fallback's cutoff of 0.9·pi/D. K is the
// smallest 4m - 1 that reaches the target, so that a phase's 2K + 1 taps and one zero fill 8m
// lanes.
struct KaiserSize {
    int64_t K;
    double beta;
};

KaiserSize kaiserSize(int L, int M) {
    const double pi = 3.14159265358979323846;
    const double dw = 0.2 * pi / std::max(L, M);
    for (int64_t m = 1;; ++m) {
        const int64_t K = 4 * m - 1;
        const double A = 2.285 * dw * static_cast<double>(2 * L * (K + 1)) + 7.95;
        if (A >= KAISER_ATTENUATION)
            return {K, 0.1102 * (A - 8.7)};
    }
}

} // namespace

void Resampler::init(int inputRate, int outputRate) {
    if (state != 0 || inputRate <= 0 || outputRate <= 0 ||
        filterLength(inputRate, outputRate) > MAX_COEFFICIENTS)
        throwError(ERR_MISUSE);
    const int64_t g = gcd(inputRate, outputRate);
    M = static_cast<int>(inputRate / g);
    L = static_cast<int>(outputRate / g);
    const bool kaiser = kaiserRatio(L, M);
    const KaiserSize size = kaiser ? kaiserSize(L, M) : KaiserSize{0, 0};
    K = kaiser ? size.K : L >= M ? 25 : static_cast<int64_t>(M) * 25 / L;
    const int D = std::max(L, M);
    const int64_t N = static_cast<int64_t>(L) * (K + 1);
    guardMemory([&] {
        h.assign(static_cast<size_t>(N), 0.0f);
        history.assign(static_cast<size_t>(K), 0);
    });
    if (kaiser) {
        // The same cutoff under a Kaiser window of half-length N, in double precision; the taps
        // are scaled so that the prototype's gain at 0 Hz is L (each phase's taps sum to about 1).
        const double pi = 3.14159265358979323846;
        const double wc = 0.9 * pi / D, i0Beta = besselI0(size.beta);
        std::vector<double> taps;
        guardMemory([&] { taps.assign(static_cast<size_t>(N), 0.0); });
        double sum = 0;
        for (int64_t d = 0; d < N; ++d) {
            const double x = wc * static_cast<double>(d), r = static_cast<double>(d) / N;
            const double sinc = d == 0 ? 1.0 : std::sin(x) / x;
            taps[static_cast<size_t>(d)] =
                sinc * besselI0(size.beta * std::sqrt(1 - r * r)) / i0Beta;
            sum += d == 0 ? taps[0] : 2 * taps[static_cast<size_t>(d)];
        }
        for (int64_t d = 0; d < N; ++d)
            h[static_cast<size_t>(d)] = static_cast<float>(taps[static_cast<size_t>(d)] * L / sum);
    } else {
        // A sinc of cutoff 0.9·pi/D under a Blackman window of half-length N, in single precision.
        const float pi = 3.14159265358979f;
        const float step = 2.8274333f / static_cast<float>(D);
        h[0] = 1.0f;
        for (int64_t d = 1; d < N; ++d) {
            float x = step * static_cast<float>(d);
            float a = static_cast<float>(d) * pi / static_cast<float>(N);
            h[d] = (std::sin(x) / x) * (0.42f + 0.5f * std::cos(a) + 0.08f * std::cos(2.0f * a));
        }
        float S = 0.0f;
        for (int64_t d = L; d < N; d += L)
            S += h[d];
        const float scale = 1.0f / (2.0f * S + h[0]);
        for (float &c : h)
            c *= scale;
    }
    // Each phase's 2K + 1 taps in the order of the input samples they weigh, x[-K] to x[K], padded
    // with zero taps to a multiple of 8: an output sample is one dot product over contiguous
    // arrays.
    const int64_t taps = 2 * K + 1;
    polyRow = (taps + 7) & ~int64_t{7};
    if (polyRow * L <= MAX_POLYPHASE) {
        guardMemory([&] { poly.assign(static_cast<size_t>(polyRow * L), 0.0f); });
        for (int p = 0; p < L; ++p)
            for (int64_t i = 0; i < taps; ++i) {
                const int64_t m = i - K;
                poly[static_cast<size_t>(p * polyRow + i)] =
                    m <= 0 ? h[static_cast<size_t>(-m * L + p)] : h[static_cast<size_t>(m * L - p)];
            }
    } else {
        poly.clear();
    }
    rows = rowKernel();
    position = 0;
    phase = 0;
    state = 1;
}

void Resampler::appendToHistory(const int16_t *samples, int64_t count) {
    if (K == 0)
        return;
    if (count >= K) {
        std::memcpy(history.data(), samples + (count - K), static_cast<size_t>(K) * 2);
        return;
    }
    std::memmove(history.data(), history.data() + count, static_cast<size_t>(K - count) * 2);
    std::memcpy(history.data() + (K - count), samples, static_cast<size_t>(count) * 2);
}

int64_t Resampler::takeBlock(const int16_t *samples, int64_t count) {
    if (state != 1 || count < 0 || (count > 0 && !samples))
        throwError(ERR_MISUSE);
    if (position >= count) {
        appendToHistory(samples, count);
        position -= count;
        return 0;
    }
    const int64_t span = (count - position) * L - phase;
    outputCount = (span + M - 1) / M;
    // History, block and lookahead slots as floats (exact for 16-bit samples), then 8 zeros that
    // the padding taps read. The buffer keeps its capacity from block to block.
    const size_t size = static_cast<size_t>(K + count + K + 8);
    guardMemory([&] { work.resize(size); });
    std::copy(history.begin(), history.end(), work.begin());
    std::copy(samples, samples + count, work.begin() + K);
    std::fill(work.begin() + K + count, work.end(), 0.0f);
    appendToHistory(samples, count);
    stillNeeded = K;
    blockLength = count;
    lookaheadFed = false;
    state = 2;
    return outputCount;
}

int64_t Resampler::feedLookahead(const int16_t *samples, int64_t count) {
    if (state != 2)
        throwError(ERR_MISUSE);
    if (!samples || count <= 0) {
        // The slots left are already zero.
        state = lookaheadFed ? 3 : 4;
        stillNeeded = 0;
        return 0;
    }
    const int64_t n = std::min(stillNeeded, count);
    std::copy(samples, samples + n, work.begin() + K + blockLength + (K - stillNeeded));
    stillNeeded -= n;
    lookaheadFed = true;
    if (stillNeeded == 0)
        state = 3;
    return stillNeeded;
}

namespace {

typedef float Lanes4 __attribute__((vector_size(16)));
typedef float Lanes8 __attribute__((vector_size(32)));

// Soft knee near full scale; what is still beyond 16 bits after it is clamped.
inline int16_t shapeSample(float y) {
    if (y > 29204.5f)
        y = y * 0.471f + 15449.1f;
    else if (y < -29204.5f)
        y = y * 0.471f - 15449.1f;
    return saturateSample(y);
}

// The block's output samples from the polyphase rows, four at a time, in vectors V of 4 or 8
// floats: for each output, lane k gathers the products of index k mod 8 of its phase's row (n taps,
// a multiple of 8) and the samples from its position, and the eight lanes are added in one fixed
// order. The four chains of additions overlap; each sum's order depends on n only, so an output
// sample is the same whichever block or group it falls in, and the same with either vector width
// (no fused multiply-add). A short last group repeats its last sample.
template <class V>
inline __attribute__((always_inline)) void rowsOf(const Resampler::RowJob &job, int16_t *out) {
    constexpr int W = sizeof(V) / sizeof(float), P = 8 / W;
    const float *x = job.samples, *rows = job.rows;
    const int64_t n = job.taps, count = job.count;
    const int L = job.L, stepQuotient = job.M / job.L, stepRemainder = job.M % job.L;
    int64_t position = *job.position;
    int phase = *job.phase;
    for (int64_t j = 0; j < count; j += 4) {
        const int real = static_cast<int>(std::min<int64_t>(4, count - j));
        const float *xs[4], *cs[4];
        for (int g = 0; g < 4; ++g) {
            if (g >= real) {
                xs[g] = xs[g - 1], cs[g] = cs[g - 1];
                continue;
            }
            xs[g] = x + position;
            cs[g] = rows + phase * n;
            // phase + M = (phase + M % L) + L * (M / L), without a division per sample.
            phase += stepRemainder;
            position += stepQuotient;
            if (phase >= L) {
                phase -= L;
                ++position;
            }
        }
        V a[4][P] = {};
        for (int64_t i = 0; i < n; i += 8)
            for (int g = 0; g < 4; ++g)
                for (int p = 0; p < P; ++p) {
                    V u, v;
                    std::memcpy(&u, xs[g] + i + p * W, sizeof u);
                    std::memcpy(&v, cs[g] + i + p * W, sizeof v);
                    a[g][p] += u * v;
                }
        for (int g = 0; g < real; ++g) {
            // ((l0 + l4) + (l1 + l5)) + ((l2 + l6) + (l3 + l7)).
            Lanes4 lo, hi;
            std::memcpy(&lo, a[g], sizeof lo);
            std::memcpy(&hi, reinterpret_cast<const float *>(a[g]) + 4, sizeof hi);
            const Lanes4 s = lo + hi;
            out[j + g] = shapeSample((s[0] + s[1]) + (s[2] + s[3]));
        }
    }
    *job.position = position;
    *job.phase = phase;
}

void rowsSse2(const Resampler::RowJob &job, int16_t *out) {
    rowsOf<Lanes4>(job, out);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void rowsAvx2(const Resampler::RowJob &job, int16_t *out) {
    rowsOf<Lanes8>(job, out);
}
#endif

} // namespace

Resampler::RowKernel Resampler::rowKernel() {
#if defined(__x86_64__) || defined(__i386__)
    static const RowKernel chosen = __builtin_cpu_supports("avx2") ? rowsAvx2 : rowsSse2;
    return chosen;
#else
    return rowsSse2;
#endif
}

void Resampler::produce(int16_t *out) {
    if (state != 3 && state != 4)
        throwError(ERR_MISUSE);
    if (!poly.empty()) {
        const RowJob job{work.data(), poly.data(), polyRow, outputCount, L, M, &position, &phase};
        rows(job, out);
    } else {
        const float *c = h.data();
        const int stepQuotient = M / L, stepRemainder = M % L;
        for (int64_t j = 0; j < outputCount; ++j) {
            const float *x = work.data() + K + position;
            float y = 0.0f;
            for (int64_t m = K; m >= 0; --m)
                y += x[-m] * c[m * L + phase];
            for (int64_t m = 1; m <= K; ++m)
                y += x[m] * c[m * L - phase];
            out[j] = shapeSample(y);
            phase += stepRemainder;
            position += stepQuotient;
            if (phase >= L) {
                phase -= L;
                ++position;
            }
        }
    }
    position -= blockLength;
    // A large block's buffer is not kept for the next.
    if (work.capacity() > KEPT_WORK)
        std::vector<float>().swap(work);
    if (state == 4) {
        std::fill(history.begin(), history.end(), 0);
        position = 0;
        phase = 0;
    }
    state = 1;
}

void Resampler::free() {
    h.clear();
    h.shrink_to_fit();
    poly.clear();
    poly.shrink_to_fit();
    history.clear();
    history.shrink_to_fit();
    work.clear();
    work.shrink_to_fit();
    state = 0;
}

ResamplerModule::ResamplerModule(const Reporter *owner) : ProcessingModule(owner) {}

ResamplerModule::~ResamplerModule() {
    purge();
}

void ResamplerModule::init() {
    constantRatio = getFloatParamDefault("constantratio", 1.0f);
    timbreFactor = 1.0f;
}

void ResamplerModule::processItem(Item *item) {
    if (!item)
        return;
    if (item->type == ITEM_SIG) {
        auto *sig = static_cast<SigItem *>(item);
        if (sig->frequency == 0)
            fail(this, ERR_MISUSE, "Received item sig with nul frequency");
        if (outputFrequency == 0)
            return;
        if (sig->coding != TESSIVANE_PCM) {
            drain();
            return;
        }
        if (converter && converterInputFrequency != sig->frequency)
            drain();
        if (timbreFactor * constantRatio == 1.0f && sig->frequency == outputFrequency)
            return;
        lockItem(sig);
        splitLong(sig);
        if (!converter)
            createConverter(sig->frequency);
        convert(false);
    } else if (item->type == ITEM_OUTPUT) {
        auto *output = static_cast<OutputItem *>(item);
        if (outputFrequency != 0 && outputFrequency != output->frequency)
            drain();
        outputFrequency = output->frequency;
    } else if (item->type == ITEM_TIMBRE) {
        auto *timbre = static_cast<TimbreItem *>(item);
        if (timbre->value != timbreFactor)
            drain();
        timbreFactor = timbre->value;
    }
}

void ResamplerModule::splitLong(SigItem *sig) {
    const int64_t count = sig->data ? sig->sampleCount : 0;
    if (count <= MAX_BLOCK_SAMPLES)
        return;
    // The pieces after the first, held like it; then the first keeps only its own samples.
    const Item *after = sig;
    for (int64_t at = MAX_BLOCK_SAMPLES; at < count; at += MAX_BLOCK_SAMPLES) {
        const int64_t n = std::min(MAX_BLOCK_SAMPLES, count - at);
        auto piece = makeOwned<SigItem>();
        auto samples = allocateArray<uint8_t>(static_cast<size_t>(n) * 2);
        std::memcpy(samples.get(), sig->data.get() + at * 2, static_cast<size_t>(n) * 2);
        piece->setSamples(std::move(samples), static_cast<int>(n), sig->coding);
        piece->frequency = sig->frequency;
        SigItem *raw = piece.get();
        insertItemAfter(after, std::move(piece), 1);
        after = raw;
    }
    auto first = allocateArray<uint8_t>(static_cast<size_t>(MAX_BLOCK_SAMPLES) * 2);
    std::memcpy(first.get(), sig->data.get(), static_cast<size_t>(MAX_BLOCK_SAMPLES) * 2);
    sig->data.reset();
    sig->sampleCount = 0;
    sig->byteCount = 0;
    sig->capacity = 0;
    sig->setSamples(std::move(first), static_cast<int>(MAX_BLOCK_SAMPLES), sig->coding);
}

void ResamplerModule::createConverter(int inputFrequency) {
    const float product = (timbreFactor * constantRatio) * static_cast<float>(outputFrequency);
    // The design divides by the output rate and grows with the ratio's terms: such rates are
    // refused rather than designed.
    if (inputFrequency <= 0 || !(product >= 1.0f) || product > 2147483647.0f ||
        filterLength(inputFrequency, static_cast<int64_t>(product)) > MAX_COEFFICIENTS)
        fail(this, ERR_MISUSE, "Cannot resample from %d Hz to %.2f Hz", inputFrequency,
             static_cast<double>(product));
    auto created = makeOwned<Resampler>();
    created->init(inputFrequency, static_cast<int>(product));
    converter = std::move(created);
    converterInputFrequency = inputFrequency;
}

SigItem *ResamplerModule::nextHeld(const SigItem *sig) const {
    for (Item *i = getNextItemOfType(sig, ITEM_SIG); i; i = getNextItemOfType(i, ITEM_SIG)) {
        auto *next = static_cast<SigItem *>(i);
        if (getLinkValue(next) && next->frequency == converterInputFrequency)
            return next;
    }
    return nullptr;
}

SigItem *ResamplerModule::firstHeld() const {
    for (Item *i = getFirstItemOfType(ITEM_SIG); i; i = getNextItemOfType(i, ITEM_SIG)) {
        auto *sig = static_cast<SigItem *>(i);
        if (getLinkValue(sig))
            return sig->frequency == converterInputFrequency ? sig : nullptr;
    }
    return nullptr;
}

void ResamplerModule::convert(bool draining) {
    if (!converter)
        return;
    while (SigItem *sig = firstHeld()) {
        if (!draining) {
            int64_t following = 0;
            for (SigItem *n = nextHeld(sig); n && following < converter->lookahead();
                 n = nextHeld(n))
                following += n->sampleCount;
            if (following < converter->lookahead())
                return;
        }
        const int64_t count = sig->data ? sig->sampleCount : 0;
        const int64_t produced =
            converter->takeBlock(reinterpret_cast<const int16_t *>(sig->data.get()), count);
        if (produced == 0) {
            removeItem(sig, true);
            continue;
        }
        int64_t needed = converter->lookahead();
        for (SigItem *n = nextHeld(sig); n && needed > 0; n = nextHeld(n))
            if (n->data && n->sampleCount > 0)
                needed = converter->feedLookahead(reinterpret_cast<const int16_t *>(n->data.get()),
                                                  n->sampleCount);
        if (needed > 0)
            converter->feedLookahead(nullptr, 0);
        std::unique_ptr<uint8_t[]> out;
        try {
            out.reset(new uint8_t[static_cast<size_t>(produced) * 2]);
        } catch (const std::bad_alloc &) {
            throwError(ERR_MEMORY);
        }
        converter->produce(reinterpret_cast<int16_t *>(out.get()));
        const int64_t kept = std::min(produced, MAX_ITEM_SAMPLES);
        sig->data.reset();
        sig->sampleCount = 0;
        sig->byteCount = 0;
        sig->capacity = 0;
        if (kept == produced) {
            sig->setSamples(std::move(out), static_cast<int>(produced), sig->coding);
        } else {
            // An output longer than one item can count goes on in further items after it.
            auto first = allocateArray<uint8_t>(static_cast<size_t>(kept) * 2);
            std::memcpy(first.get(), out.get(), static_cast<size_t>(kept) * 2);
            sig->setSamples(std::move(first), static_cast<int>(kept), sig->coding);
            const Item *after = sig;
            for (int64_t at = kept; at < produced; at += MAX_ITEM_SAMPLES) {
                const int64_t n = std::min(MAX_ITEM_SAMPLES, produced - at);
                auto piece = makeOwned<SigItem>();
                auto samples = allocateArray<uint8_t>(static_cast<size_t>(n) * 2);
                std::memcpy(samples.get(), out.get() + at * 2, static_cast<size_t>(n) * 2);
                piece->setSamples(std::move(samples), static_cast<int>(n), sig->coding);
                piece->frequency = outputFrequency;
                SigItem *raw = piece.get();
                insertItemAfter(after, std::move(piece), 1);
                unlockItem(raw);
                after = raw;
            }
        }
        sig->frequency = outputFrequency;
        unlockItem(sig);
    }
    if (draining) {
        converter.reset();
        converterInputFrequency = 0;
    }
}

void ResamplerModule::purge() {
    converter.reset();
    converterInputFrequency = 0;
    outputFrequency = 0;
}

ProcessingModule *ResamplerModule::create(const Reporter *owner) {
    return new (std::nothrow) ResamplerModule(owner);
}

ProcessingModule *createResamplerModule(const Reporter *owner) {
    return ResamplerModule::create(owner);
}

} // namespace tessivane
