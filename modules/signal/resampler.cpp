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

int64_t gcd(int64_t a, int64_t b) {
    while (b != 0) {
        int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// N = L·(K+1) for two positive rates.
int64_t filterLength(int64_t inputRate, int64_t outputRate) {
    int64_t g = gcd(inputRate, outputRate);
    int64_t M = inputRate / g, L = outputRate / g;
    int64_t K = L >= M ? 25 : M * 25 / L;
    return L * (K + 1);
}

} // namespace

void Resampler::init(int inputRate, int outputRate) {
    if (state != 0 || inputRate <= 0 || outputRate <= 0 ||
        filterLength(inputRate, outputRate) > MAX_COEFFICIENTS)
        throwError(ERR_MISUSE);
    const int64_t g = gcd(inputRate, outputRate);
    M = static_cast<int>(inputRate / g);
    L = static_cast<int>(outputRate / g);
    K = L >= M ? 25 : static_cast<int64_t>(M) * 25 / L;
    const int D = std::max(L, M);
    const int64_t N = static_cast<int64_t>(L) * (K + 1);
    guardMemory([&] {
        h.assign(static_cast<size_t>(N), 0.0f);
        history.assign(static_cast<size_t>(K), 0);
    });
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
    guardMemory([&] { work.assign(static_cast<size_t>(K + count + K), 0); });
    std::memcpy(work.data(), history.data(), static_cast<size_t>(K) * 2);
    std::memcpy(work.data() + K, samples, static_cast<size_t>(count) * 2);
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
    std::memcpy(work.data() + K + blockLength + (K - stillNeeded), samples,
                static_cast<size_t>(n) * 2);
    stillNeeded -= n;
    lookaheadFed = true;
    if (stillNeeded == 0)
        state = 3;
    return stillNeeded;
}

// The dot products of n samples and taps (n a multiple of 8) for two output samples at once, each
// in eight running sums the compiler keeps in vector registers: the two chains of additions
// overlap. Each sum's order depends on n only, so that an output sample is the same whichever
// block, or which of the pair, it falls in.
void Resampler::dot2(const float *x0, const float *c0, const float *x1, const float *c1, int64_t n,
                     float &y0, float &y1) {
    // Four lanes of four floats each: sums k and k + 4 of both products.
    typedef float Lanes __attribute__((vector_size(16)));
    auto load = [](const float *p) {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    Lanes a0 = {0, 0, 0, 0}, a1 = a0, b0 = a0, b1 = a0;
    for (int64_t i = 0; i < n; i += 8) {
        a0 += load(x0 + i) * load(c0 + i);
        a1 += load(x0 + i + 4) * load(c0 + i + 4);
        b0 += load(x1 + i) * load(c1 + i);
        b1 += load(x1 + i + 4) * load(c1 + i + 4);
    }
    const Lanes a = a0 + a1, b = b0 + b1;
    y0 = (a[0] + a[1]) + (a[2] + a[3]);
    y1 = (b[0] + b[1]) + (b[2] + b[3]);
}

void Resampler::produce(int16_t *out) {
    if (state != 3 && state != 4)
        throwError(ERR_MISUSE);
    const float *c = h.data();
    const int stepQuotient = M / L, stepRemainder = M % L;
    // phase + M = (phase + M % L) + L * (M / L), without a division per sample.
    auto advance = [&] {
        phase += stepRemainder;
        position += stepQuotient;
        if (phase >= L) {
            phase -= L;
            ++position;
        }
    };
    // Soft knee near full scale; what is still beyond 16 bits after it is clamped.
    auto shape = [](float y) {
        if (y > 29204.5f)
            y = y * 0.471f + 15449.1f;
        else if (y < -29204.5f)
            y = y * 0.471f - 15449.1f;
        return saturateSample(y);
    };
    if (!poly.empty()) {
        guardMemory([&] {
            // The padding taps read up to 7 samples past the block: zeros.
            floatWork.assign(work.size() + 8, 0.0f);
            std::copy(work.begin(), work.end(), floatWork.begin());
        });
        const float *x = floatWork.data(), *rows = poly.data();
        for (int64_t j = 0; j < outputCount; j += 2) {
            const float *x0 = x + position, *c0 = rows + phase * polyRow;
            advance();
            // An odd last sample is paired with a copy of itself.
            const bool pair = j + 1 < outputCount;
            const float *x1 = pair ? x + position : x0, *c1 = pair ? rows + phase * polyRow : c0;
            if (pair)
                advance();
            float y0, y1;
            dot2(x0, c0, x1, c1, polyRow, y0, y1);
            out[j] = shape(y0);
            if (pair)
                out[j + 1] = shape(y1);
        }
    } else {
        for (int64_t j = 0; j < outputCount; ++j) {
            const int16_t *x = work.data() + K + position;
            float y = 0.0f;
            for (int64_t m = K; m >= 0; --m)
                y += static_cast<float>(x[-m]) * c[m * L + phase];
            for (int64_t m = 1; m <= K; ++m)
                y += static_cast<float>(x[m]) * c[m * L - phase];
            out[j] = shape(y);
            advance();
        }
    }
    position -= blockLength;
    work.clear();
    work.shrink_to_fit();
    floatWork.clear();
    floatWork.shrink_to_fit();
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
