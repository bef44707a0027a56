#pragma once
#include <cstdint>

#include "kernel/core/reporter.h"
#include "kernel/items/item_fifo.h"

namespace tessivane {

class PhonemeList;
class UriFetcher;
class VoiceConfigSet;

// The engine's own pseudo-random numbers, 0 to 32767: a linear congruential generator with the
// 15-bit output of the classic C library one, but with one state per engine, so that engines on
// different threads neither share nor disturb each other's draws.
class EngineRandom {
public:
    static constexpr int32_t MAX = 32767;

    EngineRandom() = default;
    explicit EngineRandom(uint32_t seed) : state(seed) {}
    void seed(uint32_t value) { state = value; }
    int32_t next() {
        state = state * 1103515245u + 12345u;
        return static_cast<int32_t>((state >> 16) & MAX);
    }
    // A seed that differs from run to run and from engine to engine.
    static uint32_t freshSeed(int engineNumber);

private:
    uint32_t state = 1;
};

// What a module reaches of its engine: the loaded voices, the URI fetcher and the random source.
struct EngineContext {
    const VoiceConfigSet *voices = nullptr;
    UriFetcher *uriFetcher = nullptr;
    mutable EngineRandom random{};
    // Whether the running utterance's chain plays audio clips: without, nobody downloads them.
    bool playsAudio = true;
};

class ModuleConfig;

// A module's place in the engine: its configuration element, its own item fifo and the voice's
// phoneme list. It reports with the engine's sink, number and user data; the links the module
// creates are owned by it.
class ModuleNode : public Reporter {
public:
    ModuleNode(const Reporter *owner, const char *name, const EngineContext *context,
               ModuleConfig *config, const PhonemeList *phonemeList)
        : Reporter(owner, name), context(context), config(config), fifo(this),
          phonemeList(phonemeList) {}
    ModuleNode(const ModuleNode &) = delete;
    ModuleNode &operator=(const ModuleNode &) = delete;

    const EngineContext *context;
    ModuleConfig *config;
    ItemFifo fifo;
    const PhonemeList *phonemeList; // null when the voice has none
    int32_t errorFlag = 0;
};

} // namespace tessivane
