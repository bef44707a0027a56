#pragma once
// The tds module: plays the unit frames made by rgl by pitch-synchronous overlap-add and emits,
// for every phoneme, its PHO item followed by one SIG item holding exactly its samples (a
// pause's zeros follow in several SIG items of bounded length).
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/files/mapped_file.h"
#include "kernel/items/items.h"
#include "kernel/voice/module.h"
#include "modules/select/dico.h"
#include "modules/signal/codecs/codec.h"
#include "modules/signal/ola.h"

namespace tessivane {

struct Phoneme;

// One unit being played: its frames item (owned) and its samples.
struct UnitSignal {
    std::unique_ptr<UacFacItem> frames;
    int32_t offSig = 0, lg = 0, offsigUt = 0;
    int nbTSg = 0, nbTSd = 0;
    const UacTarget *TSg = nullptr, *TSd = nullptr;
    int32_t previousNextUac = 0, nextUac = 0;
    std::vector<int16_t> decoded;
    OlaUnit unit;
    FilePart mapped;
    bool holdsMapped = false;
};

class TdsModule : public ProcessingModule {
public:
    // A pause (a PHO item without a label, its duration in ms) lasts at most MAX_PAUSE_MS, with a
    // warning beyond, and its zeros leave in SIG items of at most SILENCE_BLOCK_SAMPLES.
    static constexpr int32_t MAX_PAUSE_MS = 60000;
    static constexpr int64_t SILENCE_BLOCK_SAMPLES = 8192;

    explicit TdsModule(const Reporter *owner);
    ~TdsModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

    int getState() const { return state; }
    int getFrequency() const { return frequency; }
    const Codec *getCodec() const { return codec.get(); }
    WindowTable &getWindows() { return engine.windows; }
    // Frames decoded by the codec for the last unit fetched (the shared ones excluded).
    uint32_t getFramesDecoded() const { return framesDecoded; }

    // Fetches the samples of a unit record from the signal component (public for the tests).
    void getSig(UnitSignal &unit);

private:
    void runStateMachine(Item *item);
    void processUnit();
    void finishPhoneme();
    void releaseSignal();
    void newPlaceholderPho();
    void rotateUnits();
    void releaseSegment(UnitSignal &unit);
    void resetBuffers();
    void synthesizeHalf(bool right);
    void appendSamples(const int16_t *samples, int n);
    void decodeUnit(UnitSignal &unit, const uint8_t *bytes);

    int state = 0;
    std::unique_ptr<DicoSignal> dico;
    UnitSignal current, previous;
    OlaEngine engine;
    std::vector<OlaMark> firstMarks, secondMarks;
    size_t firstAllocated = 0;
    bool firstUnit = false;
    SigItem *currentSig = nullptr;
    int lastPlayed = -1;
    PhoItem *pendingPho = nullptr;
    int frequency = 24000;
    const Phoneme *lowSilence = nullptr;
    std::unique_ptr<Codec> codec;
    // Two frame buffers: a coded unit is decoded into the one the previous unit does not use, so
    // that the previous unit's samples can stay in place while the next one is fetched.
    std::vector<int16_t> frameBuffers[2];
    int heldBuffer = 0;         // the buffer holding the previous unit's frames
    uint32_t decodedFrames = 0; // frames of the previous unit held in that buffer
    uint32_t framesDecoded = 0;
};

ProcessingModule *createTdsModule(const Reporter *owner);

} // namespace tessivane
