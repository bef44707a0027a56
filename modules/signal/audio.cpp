/*
 * Inserts audio files into the speech signal, mixes them with it, or replaces it by them, as audio
 * items in the stream direct. A stack of states decides how each item is treated, so nested starts
 * and ends pair up. During a mix or mask, signal items are locked and pass through the mixing
 * source, then the masking source, and are unlocked afterwards. Each source holds signal back
 * until enough follows it that a fade-out can still be placed when the end arrives. An envelope
 * shapes the fades of inserted clips and of both sources.
 */
#include "modules/signal/audio.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "kernel/net/uri_fetcher.h"
#include <tessivane/io.h>

namespace tessivane {

namespace {

enum AudioKind {
    START_AUDIO = 0,
    END_AUDIO = 1,
    START_MIX = 2,
    END_MIX = 3,
    START_MASK = 4,
    END_MASK = 5,
};

// GARBAGE drops the items between the start and end of an inserted audio, MIX adds a sound to the
// speech, and MASK puts a sound in its place.
enum State { NORMAL = 0, GARBAGE = 1, MIX = 2, MASK = 3 };

// Stands for an end not yet known: as the upper limit of the envelope's boundaries it cuts nothing
// off.
constexpr int64_t NO_END = std::numeric_limits<int64_t>::max();

// Milliseconds to samples at a rate, truncated.
int64_t msToSamples(double ms, int rate) {
    double v = std::trunc(ms * (rate / 1000.0));
    // Negative and NaN durations give 0, and the cap keeps the conversion to int64_t in range.
    return v > 0 ? static_cast<int64_t>(std::min(v, 1e15)) : 0;
}

int16_t *samplesOf(SigItem &item) {
    return reinterpret_cast<int16_t *>(item.data.get());
}

} // namespace

// Samples up to 23170 either way stay as they are, and the range from there to peak is squeezed to
// end near 32767. The slope a is in units of 1/32768. For peak 42364, a is 16384 (a half) and b is
// 11584, so 42364 becomes 21182 + 11584 = 32766. The peak must be above 23170, or the division
// fails or turns the slope negative; apply calls this only above 32767.
void softLimitMix(int32_t *sums, size_t n, int32_t peak) {
    const int64_t a = 314474496 / (peak - 23170);
    const int64_t b = ((32767 - a) * 23170) >> 15;
    for (size_t i = 0; i < n; ++i) {
        int64_t x = sums[i];
        if (x > 23170)
            sums[i] = static_cast<int32_t>(b + ((a * x) >> 15));
        else if (x < -23170)
            sums[i] = static_cast<int32_t>(((a * x) >> 15) - b);
    }
}

void AudioEnvelope::setup(const AudioItem *item, int newRate) {
    rate = newRate;
    *this = AudioEnvelope{};
    // Assigning a fresh envelope puts the fields back to their defaults, rate included, so it has
    // to be set again.
    rate = newRate;
    double defaultRamp = item && item->kind == START_MIX ? 480 : 20;
    double ramps[4] = {20, 20, 20, 20};
    double in = 0, out = 0;
    if (item) {
        // Decibels become a linear factor, 10 to the power dB/20: 0 gives 1 and -20 gives 0.1.
        gain = std::exp(item->gain / 20.0f * std::log(10.0f));
        level = std::exp(item->fadeLevel / 20.0f * std::log(10.0f));
        in = item->fadeIn;
        out = item->fadeOut;
        const int32_t given[4] = {item->fadeInAttack, item->fadeInRelease, item->fadeOutAttack,
                                  item->fadeOutRelease};
        // The first two ramps belong to the fade-in and the last two to the fade-out. -1 takes the
        // default; other values are held between 20 ms and the length of the fade. With a fade of
        // 1000, a given 3000 becomes 1000 and a given 5 becomes 20.
        for (int i = 0; i < 4; ++i) {
            double fade = i < 2 ? in : out;
            ramps[i] =
                given[i] == -1 ? defaultRamp : std::max(20.0, std::min(fade, 1.0 * given[i]));
        }
    }
    fadeIn = msToSamples(in, rate);
    fadeOut = msToSamples(out, rate);
    fadeInAttack = msToSamples(ramps[0], rate);
    fadeInRelease = msToSamples(ramps[1], rate);
    fadeOutAttack = msToSamples(ramps[2], rate);
    fadeOutRelease = msToSamples(ramps[3], rate);
}

// Shares a short sound between the two fade-in ramps: 501 samples give 250 and 251. It has to run
// after setup and before the first process call, which reads these lengths once.
void AudioEnvelope::fitFadeIn(int64_t total) {
    if (total < fadeInAttack + fadeInRelease) {
        fadeInAttack = total / 2;
        fadeInRelease = total - total / 2;
    }
}

// Works on positions counted from the start of the sound, from inclusive and to exclusive. The
// caller has already cut to at the end of the block; the start is cut here. A ramp of -1 means a
// constant level.
void AudioEnvelope::shapePiece(int16_t *samples, int64_t from, int64_t to, int64_t base,
                               float pieceLevel, int ramp, float startGain, float step) {
    // base is the position of samples[0]; the block is the caller's n samples.
    int64_t i0 = std::max(from, base);
    int64_t i1 = to;
    if (i1 <= i0)
        return;
    int16_t *p = samples + (i0 - base);
    size_t len = static_cast<size_t>(i1 - i0);
    GainLimiter limiter;
    if (pieceLevel != 1.0f) {
        limiter.setGain(pieceLevel, 0.0f);
        limiter.apply(p, len, rate);
    }
    if (ramp >= 0) {
        // A ramp can span several blocks, so its start gain is set once and rampGain carries on
        // from there. An attack of 480 samples met in blocks of 240 starts the second block at
        // 0.5. The ramps can share rampGain because they follow one another.
        if (!rampStarted[ramp]) {
            rampGain = startGain;
            rampStarted[ramp] = true;
        }
        limiter.setGain(rampGain, step);
        limiter.apply(p, len, rate);
        rampGain += static_cast<float>(len) * step;
    }
}

// Takes consecutive blocks of one sound. endAhead is the number of samples from the start of this
// block to the end of the sound, or negative while that is unknown; the first value that is not
// negative fixes the end and later ones are ignored.
void AudioEnvelope::process(int16_t *samples, size_t n, int64_t endAhead) {
    if (!started) {
        started = true;
        attackEnd = fadeInAttack;
        attackStep = fadeInAttack > 0 ? 1.0f / static_cast<float>(fadeInAttack) : 0.0f;
        if (fadeInAttack + fadeInRelease < fadeIn) {
            openingLevel = level;
            releaseStart = fadeIn - fadeInRelease;
            releaseEnd = fadeIn;
            // The ramp is multiplied onto a block already scaled by level, so it runs from 1 to
            // gain / level. With level 0.5, gain 1 and 100 samples, the step is 0.01 and the
            // factor reaches 2, which brings the result to 1.
            releaseStep = (gain - level) / level / static_cast<float>(fadeInRelease);
        } else {
            openingLevel = gain;
            // -1 marks a part that does not occur; the boundaries below fold it into an empty
            // piece.
            releaseStart = releaseEnd = -1;
        }
    }
    if (!endKnown && endAhead >= 0) {
        endKnown = true;
        const int64_t e = position + endAhead;
        end = e;
        finalReleaseStart = e - fadeOutRelease;
        finalStep = fadeOutRelease > 0 ? -1.0f / static_cast<float>(fadeOutRelease) : 0.0f;
        // The lower closing level is used only when the fade-out is longer than its two ramps and
        // the sound has room for both fades. Otherwise the sound stays at gain until the final
        // ramp to silence.
        if (fadeOutAttack + fadeOutRelease < fadeOut && e >= fadeOut + fadeIn) {
            closingLevel = level;
            closingStart = e - fadeOut;
            closingAttackEnd = closingStart + fadeOutAttack;
            closingStep = (level - gain) / level / static_cast<float>(fadeOutAttack);
        } else {
            closingLevel = gain;
            closingStart = closingAttackEnd = -1;
        }
        if (e < fadeOutAttack + fadeOutRelease) {
            // A very short sound: half attack, half release (at least one sample each way).
            int64_t h = e / 2;
            attackEnd = h;
            finalReleaseStart = e - h;
            float s = h > 0 ? 1.0f / static_cast<float>(h) : 1.0f;
            attackStep = s;
            finalStep = -s;
        }
    }
    const int64_t blockEnd = position + static_cast<int64_t>(n);
    const int64_t limit = endKnown ? end : NO_END;
    // Boundaries of up to seven pieces: attack, opening level, release, full gain, closing attack,
    // closing level and final release. clampTo keeps them in rising order and within the end, so
    // overlapping fades shrink a piece to nothing instead of shaping samples twice.
    int64_t b[7];
    int64_t prev = 0;
    auto clampTo = [&](int64_t v) {
        v = std::min(std::max(v, prev), limit);
        prev = v;
        return v;
    };
    b[0] = clampTo(attackEnd);
    b[1] = clampTo(releaseStart < 0 ? b[0] : releaseStart);
    b[2] = clampTo(releaseEnd < 0 ? b[1] : releaseEnd);
    b[3] = clampTo(!endKnown ? NO_END : closingStart < 0 ? finalReleaseStart : closingStart);
    b[4] = clampTo(closingAttackEnd < 0 ? b[3] : closingAttackEnd);
    b[5] = clampTo(finalReleaseStart < 0 ? b[4] : finalReleaseStart);
    b[6] = clampTo(limit);
    auto piece = [&](int64_t from, int64_t to, float pieceLevel, int ramp, float startGain,
                     float step) {
        shapePiece(samples, from, std::min(to, blockEnd), position, pieceLevel, ramp, startGain,
                   step);
    };
    piece(0, b[0], openingLevel, 0, 0.0f, attackStep);
    piece(b[0], b[1], openingLevel, -1, 0, 0);
    piece(b[1], b[2], openingLevel, 1, 1.0f, releaseStep);
    piece(b[2], b[3], gain, -1, 0, 0);
    // While the end is unknown the full-gain piece runs to the end of the block. The closing
    // values used here are set together with endKnown.
    if (endKnown) {
        piece(b[3], b[4], closingLevel, 2, gain / closingLevel, closingStep);
        piece(b[4], b[5], closingLevel, -1, 0, 0);
        piece(b[5], b[6], closingLevel, 3, 1.0f, finalStep);
    }
    position = blockEnd;
}

// pending counts the samples handed to this source and not yet processed, and current is the first
// signal item among them. Both are forgotten here, so held signal has to be finished first. An
// operation of 0 lets signal through untouched.
void AudioSource::reset(const AudioItem *item, int newRate, std::unique_ptr<AudioFile> newSound,
                        int newOperation) {
    rate = newRate;
    operation = newOperation;
    sound = std::move(newSound);
    pending = 0;
    current = nullptr;
    envelope.setup(item, newRate);
}

// Returns true when the current item is done; moving current to the next one is left to the
// caller.
bool AudioSource::step(AudioModule &module, Mode mode) {
    if (!current || pending == 0)
        return false;
    const int64_t n = current->sampleCount;
    if (operation == 0) {
        pending -= n;
        return true;
    }
    if (mode == WAITING) {
        const AudioEnvelope &e = envelope;
        // An item is processed only if at least one second plus the fade-out and all ramps stays
        // pending behind it. At 24000 Hz with no fade-out and four ramps of 480 samples the margin
        // is 25920, so an item of 2400 waits until 28320 are pending.
        int64_t margin = rate + e.fadeOut + e.fadeInAttack + e.fadeInRelease + e.fadeOutAttack +
                         e.fadeOutRelease;
        if (pending - margin < n)
            return false;
        apply(module, *current, -1);
    } else {
        // When ending, pending still includes this item and so is the distance from its start to
        // the end. Otherwise no end is given and no fade-out begins.
        apply(module, *current, mode == ENDING ? pending : -1);
    }
    pending -= n;
    return true;
}

void AudioSource::apply(AudioModule &module, SigItem &item, int64_t endAhead) {
    if (!sound)
        fail(&module, ERR_MISUSE, "Audio file not loaded for mixing or masking");
    const size_t n = static_cast<size_t>(item.sampleCount);
    if (n == 0)
        return;
    std::vector<int16_t> s = sound->readSamples(n);
    if (s.empty())
        fail(&module, ERR_MISUSE, "Cannot get audio data for mixing");
    envelope.process(s.data(), n, endAhead);
    int16_t *speech = samplesOf(item);
    if (operation == MIX) {
        // Two 16-bit samples can add up to more than 16 bits hold, so sums are kept in 32 bits
        // until they are limited. The peak is taken per signal item, and an item that stays within
        // range is not altered by the limiter.
        std::vector<int32_t> sums(n);
        int32_t peak = 0;
        for (size_t i = 0; i < n; ++i) {
            sums[i] = int32_t{s[i]} + speech[i];
            peak = std::max(peak, std::abs(sums[i]));
        }
        if (peak > 32767)
            softLimitMix(sums.data(), n, peak);
        for (size_t i = 0; i < n; ++i)
            speech[i] = static_cast<int16_t>(std::clamp(sums[i], -32768, 32767));
    } else if (operation == MASK) {
        std::memcpy(speech, s.data(), n * sizeof(int16_t));
    } else {
        fail(&module, ERR_MISUSE, "audio mix/mask failed to work correctly");
    }
}

AudioModule::AudioModule(const Reporter *owner) : ProcessingModule(owner) {}

AudioModule::~AudioModule() {
    states.clear();
}

void AudioModule::resetAll(int rate) {
    mixing.reset(nullptr, rate, nullptr, 0);
    masking.reset(nullptr, rate, nullptr, 0);
}

void AudioModule::init() {
    resetAll(24000);
    outputFrequency = 24000;
    tempo = getBoolParamDefault("tempo", 0) != 0;
    int32_t seconds = getIntParamDefault("max_clip_seconds", AUDIO_DEFAULT_MAX_SECONDS);
    maxClipSeconds = seconds > 0 ? seconds : AUDIO_DEFAULT_MAX_SECONDS;
    rateFactor = 1.0f;
    states.assign(1, NORMAL);
}

void AudioModule::purge() {
    states.assign(1, NORMAL);
    resetAll(24000);
    outputFrequency = 24000;
    rateFactor = 1.0f;
}

void AudioModule::flush() {
    int top = getTopState();
    // Held signal is processed without a fade-out and unlocked before the reset, which would lose
    // track of it.
    if (top == MIX || top == MASK)
        finishSources(AudioSource::CONTINUING, AudioSource::CONTINUING);
    states.assign(1, NORMAL);
    resetAll(outputFrequency);
}

void AudioModule::popState() {
    // The bottom NORMAL entry stays, so an end without a start cannot empty the stack.
    if (states.size() > 1)
        states.pop_back();
}

void AudioModule::closeHandle(AudioItem &item) {
    if (item.fetchHandle) {
        if (UriFetcher *fetcher = getUriFetcher())
            fetcher->closeUri(static_cast<UriFetch *>(item.fetchHandle));
        // Clearing the handle makes a second call harmless, as when an item's handle is closed and
        // the item then goes through removeAudio.
        item.fetchHandle = nullptr;
    }
}

void AudioModule::removeAudio(AudioItem &item) {
    closeHandle(item);
    removeItem(&item, true);
}

void AudioModule::processItem(Item *item) {
    if (!item)
        return;
    int top = getTopState();
    switch (top) {
    case NORMAL:
        processNormal(item);
        break;
    case GARBAGE:
        processGarbage(item);
        break;
    case MIX:
    case MASK:
        processMixOrMask(item, top);
        break;
    default:
        fail(this, ERR_MISUSE, "Unknown state found");
    }
}

void AudioModule::processNormal(Item *item) {
    if (item->type == ITEM_OUTPUT) {
        outputFrequency = static_cast<OutputItem *>(item)->frequency;
        return;
    }
    if (item->type == ITEM_RATE) {
        if (tempo)
            rateFactor = static_cast<RateItem *>(item)->value1;
        return;
    }
    if (item->type != ITEM_AUDIO)
        return;
    auto &audio = *static_cast<AudioItem *>(item);
    if (audio.kind == START_AUDIO) {
        std::vector<std::unique_ptr<SigItem>> clips;
        // If the clip cannot be inserted the state stays NORMAL: the content up to END_AUDIO is
        // kept in its place, and the unmatched END_AUDIO is removed by the last branch.
        if (!insertAudio(audio, clips)) {
            removeAudio(audio);
            return;
        }
        for (auto &clip : clips)
            pushItem(std::move(clip), 0);
        states.push_back(GARBAGE);
    } else if (audio.kind == START_MIX || audio.kind == START_MASK) {
        std::unique_ptr<AudioFile> sound = loadAudio(audio);
        if (!sound) {
            removeAudio(audio);
            return;
        }
        bool mix = audio.kind == START_MIX;
        (mix ? mixing : masking).reset(&audio, outputFrequency, std::move(sound), mix ? MIX : MASK);
        states.push_back(mix ? MIX : MASK);
    } else {
        removeAudio(audio);
    }
}

void AudioModule::processGarbage(Item *item) {
    if (item->type == ITEM_OUTPUT) {
        // OUTPUT and RATE items may be dropped here only when they repeat the values in force,
        // since a change would be lost with them.
        if (static_cast<OutputItem *>(item)->frequency != outputFrequency)
            fail(this, ERR_MISUSE,
                 "Received item OUTPUT in garbage state with new output frequency");
        removeItem(item, true);
        return;
    }
    if (item->type == ITEM_RATE) {
        if (tempo && static_cast<RateItem *>(item)->value1 != rateFactor)
            fail(this, ERR_MISUSE, "Received item RATE in garbage state with new rate factor");
        removeItem(item, true);
        return;
    }
    if (item->type == ITEM_AUDIO) {
        auto &audio = *static_cast<AudioItem *>(item);
        closeHandle(audio);
        if (audio.kind == START_AUDIO) {
            // Nested audio is not played, but it adds a level so that its own END_AUDIO does not
            // end the outer one. Only the outermost END_AUDIO stays in the stream, like the
            // START_AUDIO it belongs to.
            states.push_back(GARBAGE);
        } else if (audio.kind == END_AUDIO) {
            popState();
            if (getTopState() != GARBAGE)
                return;
        }
    }
    removeItem(item, true);
}

void AudioModule::processMixOrMask(Item *item, int state) {
    const char *name = state == MIX ? "mix" : "mask";
    switch (item->type) {
    case ITEM_OUTPUT:
        if (static_cast<OutputItem *>(item)->frequency != outputFrequency)
            fail(this, ERR_MISUSE, "Received item OUTPUT in %s state with new output frequency",
                 name);
        return;
    case ITEM_RATE:
        if (tempo && static_cast<RateItem *>(item)->value1 != rateFactor)
            fail(this, ERR_MISUSE, "Received item RATE in %s state with new rate factor", name);
        return;
    case ITEM_SIG: {
        auto *sig = static_cast<SigItem *>(item);
        // Mixing works sample by sample on 16-bit PCM at the rate the sound was loaded for, so
        // other signal passes unchanged and is not locked.
        if (sig->coding != TESSIVANE_PCM) {
            reportWarning("no audio %s: incompatible encoding found in signal", name);
            return;
        }
        if (sig->frequency != outputFrequency) {
            reportWarning("no audio %s: signal frequency (%d) is different from output "
                          "frequency (%d)",
                          name, sig->frequency, outputFrequency);
            return;
        }
        lockItem(sig);
        feedSources(sig);
        return;
    }
    case ITEM_AUDIO:
        break;
    default:
        return;
    }
    auto &audio = *static_cast<AudioItem *>(item);
    switch (audio.kind) {
    case START_AUDIO: {
        std::vector<std::unique_ptr<SigItem>> clips;
        if (!insertAudio(audio, clips)) {
            removeAudio(audio);
            return;
        }
        for (auto &clip : clips) {
            SigItem *raw = clip.get();
            // The clip must be in the stream, and held, before it is fed, because nextHeldSig
            // looks for held items there. raw is taken first because the move empties clip.
            pushItem(std::move(clip), 1);
            feedSources(raw);
        }
        states.push_back(GARBAGE);
        return;
    }
    case START_MIX:
        // The ignored start still adds a level, so that its end pops this one and the running mix
        // or mask goes on.
        states.push_back(state);
        if (state == MIX)
            reportWarning("ignoring start of audio mix encountered within an existing audio "
                          "mix/mask");
        removeAudio(audio);
        return;
    case START_MASK:
        if (state == MIX) {
            std::unique_ptr<AudioFile> sound = loadAudio(audio);
            if (!sound) {
                // The mask's end will still come, so MIX is pushed once more for it to pop.
                states.push_back(MIX);
                removeAudio(audio);
                return;
            }
            // Signal from before the mask is mixed and released first. The mix then keeps running
            // underneath, its samples replaced by the mask, and is heard again at its current
            // position when the mask ends.
            finishSources(AudioSource::CONTINUING, AudioSource::CONTINUING);
            masking.reset(&audio, outputFrequency, std::move(sound), MASK);
            states.push_back(MASK);
            return;
        }
        states.push_back(MASK);
        removeAudio(audio);
        return;
    case END_MIX:
    case END_MASK: {
        // The stack, not the kind of end marker, tells what ends. Back at NORMAL both sources fade
        // out; going from MASK to MIX fades out the mask alone; any other case closes an ignored
        // start.
        popState();
        int top = getTopState();
        if (top == NORMAL) {
            finishSources(AudioSource::ENDING, AudioSource::ENDING);
            resetAll(24000);
            return;
        }
        if (top == MIX && state == MASK) {
            finishSources(AudioSource::CONTINUING, AudioSource::ENDING);
            masking.reset(nullptr, 24000, nullptr, 0);
            return;
        }
        removeAudio(audio);
        return;
    }
    default:
        removeAudio(audio);
        return;
    }
}

std::unique_ptr<AudioFile> AudioModule::loadAudio(AudioItem &item) {
    auto file = makeOwned<AudioFile>(this, getUriFetcher(), maxClipSeconds);
    // An empty sound counts as a failure here, while insertAudio accepts it and inserts nothing.
    if (file->loadUri(item, outputFrequency, rateFactor) != 0 || file->getSampleCount() == 0)
        return nullptr;
    return file;
}

bool AudioModule::insertAudio(AudioItem &item, std::vector<std::unique_ptr<SigItem>> &clips) {
    AudioEnvelope envelope;
    envelope.setup(&item, outputFrequency);
    AudioFile file(this, getUriFetcher(), maxClipSeconds);
    if (file.loadUri(item, outputFrequency, rateFactor) != 0)
        return false;
    const size_t count = file.getSampleCount();
    if (count == 0)
        return true;
    if (count >= (size_t{1} << 31)) {
        reportWarning("audio file appears to contain too much data (assuming that it is "
                      "corrupted)");
        return false;
    }
    const int64_t perMs = outputFrequency / 1000;
    int64_t total;
    // A repeatDur of 0 or more, in milliseconds, takes precedence over repeatCount: 500 at 24000
    // Hz gives 12000 samples. Otherwise 24000 samples repeated 2.5 times give 60000. Both forms
    // stop at 300000 ms, and a count that is negative or NaN gives 0.
    if (item.repeatDur < 0) {
        total = static_cast<int64_t>(count);
        if (item.repeatCount != 1.0f) {
            float repeated = static_cast<float>(count) * item.repeatCount;
            int64_t cap = perMs * 300000;
            total = !(repeated > 0)                       ? 0
                    : repeated >= static_cast<float>(cap) ? cap
                                                          : static_cast<int64_t>(repeated);
        }
    } else {
        if (item.repeatDur > 300000)
            item.repeatDur = 300000;
        total = perMs * item.repeatDur;
    }
    envelope.fitFadeIn(total);
    try {
        while (total > 0) {
            const size_t n = static_cast<size_t>(std::min<int64_t>(total, 24000));
            std::vector<int16_t> s = file.readSamples(n);
            if (s.empty()) {
                reportWarning("Can't get audio data");
                clips.clear();
                return false;
            }
            // total still includes this block, so the envelope knows the end from the first block
            // on and can place the fade-out.
            envelope.process(s.data(), n, total);
            auto sig = makeOwned<SigItem>();
            sig->appendSamples(s.data(), static_cast<int>(n), TESSIVANE_PCM);
            sig->frequency = outputFrequency;
            clips.push_back(std::move(sig));
            total -= static_cast<int64_t>(n);
        }
    } catch (...) {
        clips.clear();
        throw;
    }
    return true;
}

SigItem *AudioModule::nextHeldSig(const Item *item) const {
    // Skips signal that was not locked or has already been released.
    for (Item *i = getNextItemOfType(item, ITEM_SIG); i; i = getNextItemOfType(i, ITEM_SIG))
        if (getLinkValue(i))
            return static_cast<SigItem *>(i);
    return nullptr;
}

void AudioModule::handOver(SigItem *item) {
    masking.pending += item->sampleCount;
    if (!masking.current)
        masking.current = item;
}

void AudioModule::feedSources(SigItem *item) {
    mixing.pending += item->sampleCount;
    if (!mixing.current)
        mixing.current = item;
    while (mixing.step(*this, AudioSource::WAITING)) {
        // The item goes to the masking source before mixing moves on, so masking sees signal in
        // order and already mixed.
        handOver(mixing.current);
        mixing.current = nextHeldSig(mixing.current);
    }
    while (masking.step(*this, AudioSource::WAITING)) {
        SigItem *done = masking.current;
        // The next item is looked up before unlocking, after which done may no longer be in the
        // stream.
        masking.current = nextHeldSig(done);
        unlockItem(done);
    }
}

void AudioModule::finishSources(AudioSource::Mode mixMode, AudioSource::Mode maskMode) {
    // Mixing is emptied first so that masking.pending is complete when ENDING takes it as the
    // distance to the end. The result of step is not needed: each pass moves on, even past an item
    // without samples.
    while (mixing.current) {
        mixing.step(*this, mixMode);
        handOver(mixing.current);
        mixing.current = nextHeldSig(mixing.current);
    }
    while (masking.current) {
        masking.step(*this, maskMode);
        SigItem *done = masking.current;
        masking.current = nextHeldSig(done);
        unlockItem(done);
    }
}

ProcessingModule *AudioModule::create(const Reporter *owner) {
    // Gives null when memory runs out, instead of throwing.
    return new (std::nothrow) AudioModule(owner);
}

ProcessingModule *createAudioModule(const Reporter *owner) {
    return AudioModule::create(owner);
}

} // namespace tessivane
