#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"
#include "modules/signal/audio_file.h"
#include "modules/signal/volume.h"

namespace tessivane {

// Maps the sums of a mix whose peak exceeds 32767 from 23170..peak linearly onto 23170..32767.
void softLimitMix(int32_t *sums, size_t n, int32_t peak);

// The gain shape of a mixed, masked or inserted sound: a fade-in over an attack to an opening
// level, a release to the gain, and the mirror image before the end once the end is known.
class AudioEnvelope {
public:
    // From an AUDIO item (or defaults without one), lengths converted at rate.
    void setup(const AudioItem *item, int rate);
    // Shapes the next n samples of the sound; endAhead is the number of samples from the first
    // of them to the end, or negative while the end is unknown.
    void process(int16_t *samples, size_t n, int64_t endAhead);
    // Lowers the fade-in of a sound shorter than it.
    void fitFadeIn(int64_t total);

    int rate = 24000;
    int64_t fadeIn = 0, fadeOut = 0;
    int64_t fadeInAttack = 0, fadeInRelease = 0, fadeOutAttack = 0, fadeOutRelease = 0;
    float gain = 1.0f, level = 1.0f;

private:
    void shapePiece(int16_t *samples, int64_t from, int64_t to, int64_t base, float pieceLevel,
                    int ramp, float startGain, float step);

    float openingLevel = 1.0f, closingLevel = 1.0f;
    int64_t position = 0;
    bool started = false, endKnown = false;
    float rampGain = 0.0f;
    bool rampStarted[4] = {};
    float attackStep = 0, releaseStep = 0, closingStep = 0, finalStep = 0;
    int64_t attackEnd = 0, releaseStart = -1, releaseEnd = -1, closingStart = -1,
            closingAttackEnd = -1, finalReleaseStart = -1, end = -1;
};

class AudioModule;

// One stage of the two-stage pipeline through which held SIG items pass (mixing, then masking).
class AudioSource {
public:
    enum Mode { WAITING, CONTINUING, ENDING };
    void reset(const AudioItem *item, int newRate, std::unique_ptr<AudioFile> newSound,
               int newOperation);
    // Processes the current item when the mode allows; true when a step was done.
    bool step(AudioModule &module, Mode mode);

    int rate = 24000;
    int operation = 0; // 0 none, 2 mix, 3 mask
    std::unique_ptr<AudioFile> sound;
    int64_t pending = 0;
    SigItem *current = nullptr;
    AudioEnvelope envelope;

private:
    void apply(AudioModule &module, SigItem &item, int64_t endAhead);
};

// Plays AUDIO items: clips in place of the speech they enclose, sounds mixed with the speech,
// and sounds that mask it.
class AudioModule : public ProcessingModule {
public:
    explicit AudioModule(const Reporter *owner);
    ~AudioModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

    int getTopState() const { return states.empty() ? -1 : states.back(); }
    size_t getStateDepth() const { return states.size(); }

private:
    friend class AudioSource;
    void processNormal(Item *item);
    void processGarbage(Item *item);
    void processMixOrMask(Item *item, int state);
    bool insertAudio(AudioItem &item, std::vector<std::unique_ptr<SigItem>> &clips);
    std::unique_ptr<AudioFile> loadAudio(AudioItem &item);
    void feedSources(SigItem *item);
    void finishSources(AudioSource::Mode mixMode, AudioSource::Mode maskMode);
    void handOver(SigItem *item);
    SigItem *nextHeldSig(const Item *item) const;
    void closeHandle(AudioItem &item);
    void removeAudio(AudioItem &item);
    void popState();
    void resetAll(int rate);

    AudioSource mixing;
    AudioSource masking;
    int outputFrequency = 24000;
    bool tempo = false;
    float rateFactor = 1.0f;
    int maxClipSeconds = AUDIO_DEFAULT_MAX_SECONDS;
    std::vector<int> states; // top last
};

ProcessingModule *createAudioModule(const Reporter *owner);

} // namespace tessivane
